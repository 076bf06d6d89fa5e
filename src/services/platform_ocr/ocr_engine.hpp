#pragma once
// Text recognition of one image file. The contract is the same on every platform; each
// platform has one backend file that implements it (ocr_tesseract.cpp on Linux, through the
// Tesseract C++ API; a Windows backend on the Windows Runtime's OcrEngine would sit beside it).
#include <cstdint>
#include <expected>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ovix::services {

// The largest image, in pixels, that recognition decodes: 40 megapixels. It takes every
// full-page scan at 300 dpi (A4 2480 x 3508, US legal 2550 x 4200, even A3 3508 x 4961) and an
// 8K screenshot (7680 x 4320); larger images are refused from their header, before decoding.
inline constexpr std::uint64_t kMaxOcrImagePixels = 40'000'000;
// The most bytes the decoded pixels may take (pixels x channels x bytes per sample): an 8K
// screenshot with 8-bit RGBA takes 133 MB; the same pixels with 16-bit samples do not pass.
inline constexpr std::uint64_t kMaxOcrDecodedBytes = 160'000'000;

// The language label of an engine that fell back to the user's own languages.
inline constexpr std::string_view kOcrUserProfileLabel = "user_profile";

struct OcrLines {
  std::vector<std::string> lines;  // every non-empty recognised line, in reading order
  std::string text;                // the lines joined by "\n"
  std::string label;               // the language label: "en" or kOcrUserProfileLabel
};

struct OcrError {
  enum class Kind {
    engine,           // the file, its decoding or the recognition failed
    no_library,       // the OCR libraries could not be loaded
    no_language,      // no language data could be loaded: none for English or the user's languages
    image_too_large,  // past kMaxOcrImagePixels or kMaxOcrDecodedBytes; `message` says so
  };
  Kind kind = Kind::engine;
  std::uint32_t code = 0;  // the platform's result code where it has one (HRESULT on Windows)
  std::string message;
};

// Recognises the text of the image file at `path` (UTF-8). The format is found from the
// content, not from the file name. One image at a time: a second call waits for the first
// (each decoded image and recognition holds much memory and every core).
std::expected<OcrLines, OcrError> recognize_image_file(const std::string& path);

// Held by a recognition from its first step to its last.
std::mutex& ocr_recognition_lock();

// The name of the engine that answers, as the result's `provider`.
std::string_view ocr_provider();

// The three notes that word a failure for the user; only a failure to load language data
// advises installing it.
std::vector<std::string> ocr_failure_notes(const OcrError& error);

// The note added when the language label is kOcrUserProfileLabel.
std::string_view ocr_user_profile_note();

}  // namespace ovix::services
