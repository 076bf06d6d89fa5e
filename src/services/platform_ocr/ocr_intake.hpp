#pragma once
// Intake of a screenshot given as Base64: cleaning, strict decoding, and the temporary image
// file that recognition reads.
#include <cstddef>
#include <string>
#include <string_view>

#include "result.hpp"

namespace ovix::services {

// Limits in bytes: the Base64 text as received, and the decoded image.
inline constexpr std::size_t kMaxImageBase64Bytes = std::size_t{16} * 1024 * 1024;
inline constexpr std::size_t kMaxDecodedImageBytes = std::size_t{12} * 1024 * 1024;

// Removes one data-URL prefix (PNG, JPEG, WebP; exact case) and then every Unicode white-space
// character.
std::string clean_image_base64(std::string_view trimmed);

// Strict standard Base64 (RFC 4648 alphabet, canonical "=" padding, unused bits zero). The
// error describes the first fault: "Invalid symbol {byte}, offset {offset}.", "Invalid input
// length: {length}", "Invalid last symbol {byte}, offset {offset}." or "Invalid padding".
Result<std::string> decode_base64_strict(std::string_view text);

// "png", "jpg", "webp", "tif" or "bmp", from the first bytes of the image.
std::string_view sniff_image_extension(std::string_view bytes);

// The folder of temporary images: "ovix-platform-ocr-{uid}" in the system temporary folder,
// readable by this user only.
std::string ocr_temp_folder();

// Writes the bytes into a new file "shot-{random}.{extension}" of ocr_temp_folder(), created
// exclusively and readable by this user only. The error is "ocr cache dir: {}",
// "ocr temp create: {}" or "ocr temp write: {}".
Result<std::string> write_ocr_temp_image(std::string_view bytes, std::string_view extension);

}  // namespace ovix::services
