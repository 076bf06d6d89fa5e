// The product mark at window-icon size: three rounded cards, each turned 14 degrees to the left,
// outlined in ink on a paper-coloured square; the front card carries a small green, white and
// red band near its upper right corner.
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "config/app_config.hpp"

namespace ovix::config {
namespace {

struct Rgb {
  double r, g, b;
};
constexpr Rgb rgb(unsigned hex) {
  return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}
constexpr Rgb kPaper = rgb(0xF5F2EB);
constexpr Rgb kInk = rgb(0x1A1C20);
constexpr Rgb kCard = rgb(0xFFFFFF);
constexpr Rgb kGreen = rgb(0x009246);
constexpr Rgb kWhite = rgb(0xFFFFFF);
constexpr Rgb kRed = rgb(0xCE2B37);

void set(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

}  // namespace

WindowIcon draw_window_icon() {
  constexpr int n = WindowIcon::kSize;
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, n, n), cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), cairo_destroy);
  cairo_t* cr = context.get();
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();

  set(cr, kPaper);
  cairo_paint(cr);

  // Card geometry in the card's own frame, centred on the origin.
  constexpr double w = 14, h = 18, radius = 2.5;
  cairo_set_line_width(cr, 1.4);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const struct {
    double dx, dy;
  } offsets[] = {{5.0, -3.4}, {2.5, -1.7}, {0, 0}};  // back to front
  for (const auto& offset : offsets) {
    cairo_save(cr);
    cairo_translate(cr, 13.5 + offset.dx, 18.0 + offset.dy);
    cairo_rotate(cr, -14.0 * M_PI / 180.0);
    rounded_rect(cr, -w / 2, -h / 2, w, h, radius);
    set(cr, kCard);
    cairo_fill_preserve(cr);
    set(cr, kInk);
    cairo_stroke(cr);
    cairo_restore(cr);
  }

  // The band on the front card, near its upper right corner.
  cairo_save(cr);
  cairo_translate(cr, 13.5, 18.0);
  cairo_rotate(cr, -14.0 * M_PI / 180.0);
  const Rgb band[] = {kGreen, kWhite, kRed};
  for (int i = 0; i < 3; ++i) {
    cairo_rectangle(cr, w / 2 - 7.5 + 1.8 * i, -h / 2 + 2.2, 1.8, 2.6);
    set(cr, band[i]);
    cairo_fill(cr);
  }
  cairo_rectangle(cr, w / 2 - 7.5, -h / 2 + 2.2, 5.4, 2.6);
  cairo_set_line_width(cr, 0.6);
  set(cr, kInk);
  cairo_stroke(cr);
  cairo_restore(cr);

  cairo_surface_flush(surface.get());
  WindowIcon icon;
  icon.rgba.resize(static_cast<std::size_t>(n) * n * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      std::uint32_t pixel;  // 0x??RRGGBB in native order
      std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x) * 4, 4);
      std::uint8_t* out = &icon.rgba[(static_cast<std::size_t>(y) * n + x) * 4];
      out[0] = (pixel >> 16) & 0xFF;
      out[1] = (pixel >> 8) & 0xFF;
      out[2] = pixel & 0xFF;
      out[3] = 0xFF;
    }
  }
  return icon;
}

}  // namespace ovix::config
