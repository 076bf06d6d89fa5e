#include "services/platform_ocr/platform_ocr.hpp"

#include <exception>
#include <filesystem>
#include <fmt/format.h>

#include "checks/checks.hpp"
#include "services/platform_ocr/ocr_engine.hpp"
#include "services/platform_ocr/ocr_intake.hpp"
#include "text.hpp"

namespace ovix::services {
namespace {

constexpr std::string_view kRecordName = "struct PlatformOcrArgs";
constexpr std::string_view kTooLarge = "image too large for on-device OCR (try a smaller crop)";
// A single line of at most this many bytes (trimmed) is too short to trust.
constexpr std::size_t kShortRecognitionBytes = 23;

// Removes the temporary image when the call ends, whatever its outcome.
class TempImage {
 public:
  TempImage() = default;
  ~TempImage() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove(path_, ignored);
  }
  TempImage(const TempImage&) = delete;
  TempImage& operator=(const TempImage&) = delete;
  void keep_track_of(const std::string& path) { path_ = path; }

 private:
  std::string path_;
};

// The image given as Base64, written to a temporary file; the error is the unavailable note.
Result<std::string> intake_base64(const std::string& given, TempImage& temp) {
  const std::string_view trimmed = trim_unicode(given);
  if (trimmed.empty()) return fail("empty image_base64");
  if (given.size() > kMaxImageBase64Bytes) return fail(std::string(kTooLarge));
  auto bytes = decode_base64_strict(clean_image_base64(trimmed));
  if (!bytes) return fail(fmt::format("invalid image_base64: {}", bytes.error()));
  if (bytes->empty()) return fail("decoded image empty");
  if (bytes->size() > kMaxDecodedImageBytes) return fail(std::string(kTooLarge));
  auto path = write_ocr_temp_image(*bytes, sniff_image_extension(*bytes));
  if (path) temp.keep_track_of(*path);
  return path;
}

// The image file to read; the error is the unavailable note.
Result<std::string> intake_image(const PlatformOcrArgs& args, TempImage& temp,
                                 std::optional<checks::InputFile>& users_file) {
  if (args.image_path) {
    // The user's own file: checked, held open, never deleted; it is read through the descriptor,
    // so what is read is the file checked whatever its path names by then. Base64 is not
    // looked at.
    auto file = checks::open_input_file(*args.image_path);
    if (!file) return fail(std::move(file.error()));
    if (!is_valid_utf8(file->canonical())) return fail("image path is not valid UTF-8");
    users_file = std::move(*file);
    return platform::descriptor_path(users_file->held);
  }
  if (!args.image_base64) return fail("image_path or image_base64 required");
  return intake_base64(*args.image_base64, temp);
}

std::vector<std::string> success_notes(const OcrLines& read) {
  std::vector<std::string> notes = {fmt::format("provider {}", ocr_provider()), fmt::format("language {}", read.label)};
  if (read.label == kOcrUserProfileLabel) notes.emplace_back(ocr_user_profile_note());
  const std::string_view trimmed = trim_unicode(read.text);
  if (trimmed.empty()) {
    notes.emplace_back("weak_ocr: no text recognized");
  } else if (trimmed.size() <= kShortRecognitionBytes && read.lines.size() <= 1) {
    notes.emplace_back("weak_ocr: very short recognition");
  }
  return notes;
}

Result<std::optional<std::string>> read_element(const Json& array, std::size_t index) {
  if (index >= array.size()) return fail(invalid_length(index, "struct PlatformOcrArgs with 2 elements"));
  return read_optional_text_value(array[index]);
}

}  // namespace

Result<PlatformOcrArgs> read_platform_ocr_args(const Json& value) {
  PlatformOcrArgs args;
  if (value.is_object()) {
    // Keys not listed are ignored; null means absent.
    for (auto [key, field] : {std::pair{"imagePath", &args.image_path}, std::pair{"imageBase64", &args.image_base64}}) {
      const Json* found = find_arg(value, key);
      if (found == nullptr) continue;
      auto text = read_optional_text_value(*found);
      if (!text) return fail(std::move(text.error()));
      *field = std::move(*text);
    }
    return args;
  }
  if (value.is_array()) {
    auto path = read_element(value, 0);
    if (!path) return fail(std::move(path.error()));
    auto base64 = read_element(value, 1);
    if (!base64) return fail(std::move(base64.error()));
    if (value.size() > 2) return fail(invalid_length(value.size(), "fewer elements in array"));
    return PlatformOcrArgs{std::move(*path), std::move(*base64)};
  }
  return fail(invalid_type(value, kRecordName));
}

PlatformOcrResult ocr_unavailable_result(std::vector<std::string> notes) {
  return PlatformOcrResult{"", "unavailable", std::move(notes), {}};
}

PlatformOcrResult run_platform_ocr(const PlatformOcrArgs& args) {
  TempImage temp;
  std::optional<checks::InputFile> users_file;
  auto image = intake_image(args, temp, users_file);
  if (!image) return ocr_unavailable_result({std::move(image.error())});
  if (!is_valid_utf8(*image)) return ocr_unavailable_result({"image path is not valid UTF-8"});

  auto read = recognize_image_file(*image);
  if (!read) {
    if (read.error().kind == OcrError::Kind::image_too_large) return ocr_unavailable_result({read.error().message});
    return ocr_unavailable_result(ocr_failure_notes(read.error()));
  }
  std::vector<std::string> notes = success_notes(*read);
  return PlatformOcrResult{std::move(read->text), std::string(ocr_provider()), std::move(notes),
                           std::move(read->lines)};
}

std::string write_platform_ocr_result(const PlatformOcrResult& result) {
  nlohmann::ordered_json json;
  json["text"] = result.text;
  json["provider"] = result.provider;
  json["confidence_notes"] = result.confidence_notes;
  if (!result.lines.empty()) json["lines"] = result.lines;
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Result<std::string> ovix_platform_ocr(const PlatformOcrArgs& args) {
  // The recognition runs on this task's own thread; a failure of the task itself (an
  // exception out of the libraries, memory exhausted) is the one error of the command.
  try {
    return write_platform_ocr_result(run_platform_ocr(args));
  } catch (const std::exception& error) {
    return fail(fmt::format("platform_ocr join: {}", error.what()));
  } catch (...) {
    return fail("platform_ocr join: the recognition task failed");
  }
}

}  // namespace ovix::services
