#pragma once
// Screenshot text recognition: the command `ovix_platform_ocr`, its argument and its answer.
#include <optional>
#include <string>
#include <vector>

#include "json_args.hpp"

namespace ovix::services {

struct PlatformOcrArgs {
  std::optional<std::string> image_path;
  std::optional<std::string> image_base64;
};

// The answer; written with its keys in this order, `lines` left out when empty.
struct PlatformOcrResult {
  std::string text;
  std::string provider;
  std::vector<std::string> confidence_notes;
  std::vector<std::string> lines;
};

// Reads `args` (object or array form); the error is the reader's text.
Result<PlatformOcrArgs> read_platform_ocr_args(const Json& value);

// Answers the JSON text of a PlatformOcrResult, or the command's error text.
Result<std::string> ovix_platform_ocr(const PlatformOcrArgs& args);

// Reads the image (path or Base64) and recognises its text. Never fails: a failure is an
// "unavailable" answer whose notes give the reason.
PlatformOcrResult run_platform_ocr(const PlatformOcrArgs& args);

// The failure form: no text, provider "unavailable", the notes, no lines.
PlatformOcrResult ocr_unavailable_result(std::vector<std::string> notes);

// The JSON text of the answer, keys in declared order.
std::string write_platform_ocr_result(const PlatformOcrResult& result);

}  // namespace ovix::services
