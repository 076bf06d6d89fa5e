#pragma once
// The size of an image file, read from its header without decoding the pixels.
#include <cstdint>
#include <string>

#include "result.hpp"

namespace ovix::services {

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // The pixels that decoding allocates: width x height, or for an animated GIF the sum over
  // all its frames (the decoder reads every frame).
  std::uint64_t pixels = 0;
  // The bytes those pixels take once decoded: pixels x channels x bytes per sample.
  std::uint64_t decoded_bytes = 0;
};

// The error is a short text ("unrecognised image format", "cannot open image: ...").
Result<ImageSize> read_image_size(const std::string& path);

}  // namespace ovix::services
