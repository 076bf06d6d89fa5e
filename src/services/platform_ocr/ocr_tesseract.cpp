// The Linux text-recognition backend: Tesseract through its C interface, images decoded by
// Leptonica; both loaded with the first image (ocr_libraries.hpp).
#include <algorithm>
#include <array>
#include <cstdlib>
#include <fmt/format.h>
#include <memory>
#include <mutex>
#include <optional>

#include "checks/checks.hpp"
#include "services/platform_ocr/ocr_engine.hpp"
#include "services/platform_ocr/ocr_image_size.hpp"
#include "services/platform_ocr/ocr_libraries.hpp"
#include "text.hpp"

namespace ovix::services {
namespace {

struct PixDeleter {
  const OcrLibraries* libraries;
  void operator()(Pix* pix) const { libraries->pix_destroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

struct ApiDeleter {
  const OcrLibraries* libraries;
  void operator()(TessBaseAPI* api) const { libraries->api_delete(api); }
};
using ApiPtr = std::unique_ptr<TessBaseAPI, ApiDeleter>;

struct IteratorDeleter {
  const OcrLibraries* libraries;
  void operator()(TessResultIterator* it) const { libraries->iterator_delete(it); }
};
using IteratorPtr = std::unique_ptr<TessResultIterator, IteratorDeleter>;

struct TextDeleter {
  const OcrLibraries* libraries;
  void operator()(char* text) const { libraries->delete_text(text); }
};
using TextPtr = std::unique_ptr<char, TextDeleter>;

// Tesseract keeps page coordinates in 16 bits and refuses a wider or taller image outright.
constexpr std::uint32_t kMaxImageSide = 32767;

// Regional English ("en-US", "en-GB") shares the one English data set, so English is tried once.
constexpr std::string_view kEnglishLabel = "en";
constexpr const char* kEnglishData = "eng";

// Language subtags of the user's locale and the Tesseract data that reads them.
constexpr std::array<std::pair<std::string_view, const char*>, 14> kLocaleLanguages = {{
    {"it", "ita"},
    {"en", "eng"},
    {"es", "spa"},
    {"pt", "por"},
    {"fr", "fra"},
    {"de", "deu"},
    {"nl", "nld"},
    {"pl", "pol"},
    {"ro", "ron"},
    {"hr", "hrv"},
    {"sl", "slv"},
    {"sq", "sqi"},
    {"el", "ell"},
    {"ca", "cat"},
}};

// Tesseract and Leptonica report on standard error by default; this program writes no log.
void quiet_libraries(const OcrLibraries& libraries) {
  static std::once_flag once;
  std::call_once(once, [&libraries] {
    libraries.set_msg_severity(L_SEVERITY_NONE);
    // debug_file is process-wide; set once, before any recognition
    const ApiPtr api(libraries.api_create(), ApiDeleter{&libraries});
    libraries.api_set_variable(api.get(), "debug_file", "/dev/null");
  });
}

// The Tesseract data for the languages of the user's locale, most preferred first (LANGUAGE,
// then LC_ALL, LC_MESSAGES, LANG, as the C library orders them).
std::vector<const char*> user_profile_data() {
  std::vector<const char*> data;
  const auto add = [&data](std::string_view locale) {
    const std::size_t end = locale.find_first_of("_.@-");
    const std::string_view language = locale.substr(0, end);
    for (const auto& [subtag, code] : kLocaleLanguages) {
      if (subtag == language && std::find(data.begin(), data.end(), code) == data.end()) data.push_back(code);
    }
  };
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = checks::env_text(name);
    if (!value) continue;
    std::string_view rest = *value;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      add(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return data;
}

bool init_engine(const OcrLibraries& libraries, TessBaseAPI* api, const char* data) {
  return libraries.api_init(api, nullptr, data, tesseract::OEM_DEFAULT) == 0;
}

// English first; else the first of the user's languages whose data is installed.
std::expected<std::string, OcrError> create_ocr_engine(const OcrLibraries& libraries, TessBaseAPI* api) {
  if (init_engine(libraries, api, kEnglishData)) return std::string(kEnglishLabel);
  for (const char* data : user_profile_data()) {
    if (std::string_view(data) != kEnglishData && init_engine(libraries, api, data))
      return std::string(kOcrUserProfileLabel);
  }
  return std::unexpected(
      OcrError{OcrError::Kind::no_language, 0, "no Tesseract language data for English or the user's languages"});
}

// Pictures and rules found by the layout analysis hold no text lines, as in Tesseract's own
// text output.
bool is_text_block(TessPolyBlockType type) {
  switch (type) {
    case tesseract::PT_FLOWING_IMAGE:
    case tesseract::PT_HEADING_IMAGE:
    case tesseract::PT_PULLOUT_IMAGE:
    case tesseract::PT_HORZ_LINE:
    case tesseract::PT_VERT_LINE:
    case tesseract::PT_NOISE: return false;
    default: return true;
  }
}

OcrError engine_error(std::string message) { return OcrError{OcrError::Kind::engine, 0, std::move(message)}; }

}  // namespace

std::mutex& ocr_recognition_lock() {
  static std::mutex lock;
  return lock;
}

std::expected<OcrLines, OcrError> recognize_image_file(const std::string& path) {
  std::lock_guard one_at_a_time(ocr_recognition_lock());
  const auto loaded = ocr_libraries();
  if (!loaded) return std::unexpected(OcrError{OcrError::Kind::no_library, 0, loaded.error()});
  const OcrLibraries& libraries = **loaded;
  quiet_libraries(libraries);
  const auto size = read_image_size(path);
  if (!size) return std::unexpected(engine_error(size.error()));
  if (size->pixels > kMaxOcrImagePixels) {
    return std::unexpected(
        OcrError{OcrError::Kind::image_too_large, 0,
                 fmt::format("image too large for on-device OCR: {} pixels, more than {} (try a smaller crop)",
                             size->pixels, kMaxOcrImagePixels)});
  }
  if (size->width > kMaxImageSide || size->height > kMaxImageSide) {
    return std::unexpected(OcrError{
        OcrError::Kind::image_too_large, 0,
        fmt::format("image too large for on-device OCR: {} x {} pixels, more than {} on a side (try a smaller crop)",
                    size->width, size->height, kMaxImageSide)});
  }
  if (size->decoded_bytes > kMaxOcrDecodedBytes) {
    return std::unexpected(
        OcrError{OcrError::Kind::image_too_large, 0,
                 fmt::format("image too large for on-device OCR: {} bytes decoded, more than {} (try a smaller crop)",
                             size->decoded_bytes, kMaxOcrDecodedBytes)});
  }
  PixPtr pix(libraries.pix_read(path.c_str()), PixDeleter{&libraries});
  if (!pix) return std::unexpected(engine_error("cannot decode image"));

  // The image is decoded before any language is looked at, so an unreadable image fails first.
  const ApiPtr api(libraries.api_create(), ApiDeleter{&libraries});
  auto label = create_ocr_engine(libraries, api.get());
  if (!label) return std::unexpected(std::move(label.error()));
  // Whole-page layout analysis, as the tesseract program does by default: screenshots hold
  // columns, labels and values side by side.
  libraries.api_set_page_seg_mode(api.get(), tesseract::PSM_AUTO);
  libraries.api_set_image(api.get(), pix.get());
  if (libraries.api_recognize(api.get(), nullptr) != 0) return std::unexpected(engine_error("recognition failed"));

  OcrLines result;
  result.label = std::move(*label);
  // The iterator walks results that `api` owns; declared after it, it is destroyed before it.
  const IteratorPtr it(libraries.api_get_iterator(api.get()), IteratorDeleter{&libraries});
  if (it) {
    do {
      // An empty line (an image block, or the end) has no text.
      const TextPtr raw(libraries.iterator_text(it.get(), tesseract::RIL_TEXTLINE), TextDeleter{&libraries});
      if (!raw || !is_text_block(libraries.page_block_type(libraries.iterator_page(it.get())))) continue;
      std::string_view line(raw.get());
      // Tesseract ends each line with a line separator, and the last of a paragraph with a
      // paragraph separator too; neither belongs to the line.
      while (line.ends_with('\n')) line.remove_suffix(1);
      if (line.empty()) continue;
      if (!result.lines.empty()) result.text += '\n';
      result.lines.push_back(utf8_lossy(line));
      result.text += result.lines.back();
    } while (libraries.iterator_next(it.get(), tesseract::RIL_TEXTLINE));
  }
  return result;
}

std::string_view ocr_provider() { return "tesseract"; }

std::vector<std::string> ocr_failure_notes(const OcrError& error) {
  const auto libraries = ocr_libraries();
  return {
      libraries ? fmt::format("Tesseract OCR failed: {} (tesseract {})", error.message, (*libraries)->version())
                : fmt::format("Tesseract OCR failed: {}", error.message),
      error.kind == OcrError::Kind::no_language
          ? "OCR language data may be missing — install English OCR (the tesseract-ocr-eng package)"
      : error.kind == OcrError::Kind::no_library
          ? "Tesseract OCR may be missing — install it (the tesseract-ocr package)"
          : "the image could not be read — try another screenshot",
      "or paste website text instead",
  };
}

std::string_view ocr_user_profile_note() {
  return "OCR language fell back to the user's locale language data — English FS/Ancestry cards may be less "
         "accurate; install English OCR (the tesseract-ocr-eng package) or paste website text";
}

}  // namespace ovix::services
