// Renders lines of text, black on white, into a PNG file.
//
//   ovix-ocr-fixture [--size WIDTHxHEIGHT] [--font "DejaVu Sans 22"] [--columns N] OUT.png [LINE ...]
//
// Lines are laid out top to bottom from the top-left corner; with --columns N they are dealt
// into N columns of equal width (as on a record card or a web page). No line gives an empty
// (white) image of the given size.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int usage() {
  std::fprintf(stderr, "usage: ovix-ocr-fixture [--size WxH] [--font DESC] [--columns N] OUT.png [LINE ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 640;
  int height = 120;
  int columns = 1;
  std::string font = "DejaVu Sans 22";
  int i = 1;
  for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
    if (std::strcmp(argv[i], "--size") == 0) {
      if (std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) return usage();
    } else if (std::strcmp(argv[i], "--font") == 0) {
      font = argv[i + 1];
    } else if (std::strcmp(argv[i], "--columns") == 0) {
      columns = std::atoi(argv[i + 1]);
      if (columns <= 0) return usage();
    } else {
      return usage();
    }
  }
  if (i >= argc) return usage();
  const char* out = argv[i++];
  std::vector<std::string> lines(argv + i, argv + argc);

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);

  PangoFontDescription* desc = pango_font_description_from_string(font.c_str());
  const int margin = 24;
  const int column_width = (width - margin * (columns + 1)) / columns;
  const std::size_t per_column = (lines.size() + columns - 1) / static_cast<std::size_t>(columns);
  for (int c = 0; c < columns && per_column > 0; ++c) {
    std::string text;
    for (std::size_t k = c * per_column; k < lines.size() && k < (c + 1) * per_column; ++k) {
      if (!text.empty()) text += '\n';
      text += lines[k];
    }
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_width(layout, column_width * PANGO_SCALE);
    pango_layout_set_spacing(layout, 8 * PANGO_SCALE);
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_move_to(cr, margin + c * (column_width + margin), margin);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
  }
  pango_font_description_free(desc);
  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(surface, out);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "ovix-ocr-fixture: %s: %s\n", out, cairo_status_to_string(status));
    return 1;
  }
  return 0;
}
