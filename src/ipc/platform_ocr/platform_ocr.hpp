#pragma once
#include <optional>
#include <string>

#include "json_args.hpp"

namespace ovix {

struct PlatformOcrArgs {
  std::optional<std::string> image_path;
  std::optional<std::string> image_base64;
};

// Reads `args` (object or array form); the error is the reader's text.
Result<PlatformOcrArgs> read_platform_ocr_args(const Json& value);

// Answers the JSON text of a PlatformOcrResult, or the command's error text.
Result<std::string> ovix_platform_ocr(PlatformOcrArgs args);

}  // namespace ovix
