#include "services/platform_ocr/ocr_image_size.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <memory>

#include "services/platform_ocr/ocr_libraries.hpp"

namespace ovix::services {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::uint32_t le16(const unsigned char* p) { return p[0] | (p[1] << 8); }

std::int32_t le32(const unsigned char* p) {
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                                   (std::uint32_t{p[3]} << 24));
}

bool read_exact(std::FILE* file, unsigned char* buffer, std::size_t size) {
  return std::fread(buffer, 1, size, file) == size;
}

// Skips a chain of GIF data sub-blocks (each a length byte and that many bytes, ended by 0).
bool skip_gif_sub_blocks(std::FILE* file) {
  for (;;) {
    const int length = std::fgetc(file);
    if (length == EOF) return false;
    if (length == 0) return true;
    if (std::fseek(file, length, SEEK_CUR) != 0) return false;
  }
}

Result<ImageSize> read_gif_size(std::FILE* file) {
  // The leptonica header reader decodes a GIF in full, so the blocks are walked here: the
  // logical screen, then every frame's image descriptor up to the trailer.
  std::array<unsigned char, 13> head{};
  if (!read_exact(file, head.data(), head.size())) return fail("truncated GIF header");
  ImageSize size{le16(&head[6]), le16(&head[8]), 0};
  if (head[10] & 0x80) std::fseek(file, 3L << ((head[10] & 7) + 1), SEEK_CUR);
  for (;;) {
    const int block = std::fgetc(file);
    if (block == 0x21) {  // extension: its label, then sub-blocks
      if (std::fgetc(file) == EOF || !skip_gif_sub_blocks(file)) break;
    } else if (block == 0x2C) {  // image descriptor
      std::array<unsigned char, 9> desc{};
      if (!read_exact(file, desc.data(), desc.size())) break;
      size.pixels += std::uint64_t{le16(&desc[4])} * le16(&desc[6]);
      if (desc[8] & 0x80) std::fseek(file, 3L << ((desc[8] & 7) + 1), SEEK_CUR);
      if (std::fgetc(file) == EOF || !skip_gif_sub_blocks(file)) break;
    } else {  // trailer, end of file or a broken stream: the decoder stops there too
      break;
    }
  }
  // A file that names no frame still has its screen size for the decoder to refuse.
  if (size.pixels == 0) size.pixels = std::uint64_t{size.width} * size.height;
  size.decoded_bytes = size.pixels;  // one palette index per pixel
  return size;
}

Result<ImageSize> read_bmp_size(std::FILE* file) {
  // The leptonica header reader decodes a BMP in full; the header is small enough to read here.
  std::array<unsigned char, 30> head{};
  if (!read_exact(file, head.data(), 26)) return fail("truncated BMP header");
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t bits = 0;
  if (le32(&head[14]) == 12) {  // BITMAPCOREHEADER: 16-bit sizes
    width = le16(&head[18]);
    height = le16(&head[20]);
    bits = le16(&head[24]);
  } else {
    if (!read_exact(file, &head[26], 4)) return fail("truncated BMP header");
    width = le32(&head[18]);
    height = le32(&head[22]);
    bits = le16(&head[28]);
  }
  // A negative height marks a top-down image.
  if (width < 0) width = -width;
  if (height < 0) height = -height;
  ImageSize size{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0};
  size.pixels = std::uint64_t{size.width} * size.height;
  size.decoded_bytes = size.pixels * std::max<std::uint32_t>(1, (bits + 7) / 8);
  return size;
}

}  // namespace

Result<ImageSize> read_image_size(const std::string& path) {
  const auto libraries = ocr_libraries();
  if (!libraries) return fail(libraries.error());
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return fail(fmt::format("cannot open image: {}", std::strerror(errno)));
  l_int32 format = IFF_UNKNOWN;
  if ((*libraries)->find_file_format_stream(file.get(), &format) != 0 || format == IFF_UNKNOWN) {
    return fail("unrecognised image format");
  }
  if (std::fseek(file.get(), 0, SEEK_SET) != 0) return fail(fmt::format("cannot read image: {}", std::strerror(errno)));
  if (format == IFF_GIF) return read_gif_size(file.get());
  if (format == IFF_BMP) return read_bmp_size(file.get());
  file.reset();
  l_int32 width = 0;
  l_int32 height = 0;
  l_int32 bits_per_sample = 0;
  l_int32 samples_per_pixel = 0;
  if ((*libraries)
              ->pix_read_header(path.c_str(), nullptr, &width, &height, &bits_per_sample, &samples_per_pixel,
                                nullptr) != 0 ||
      width <= 0 || height <= 0) {
    return fail("unreadable image header");
  }
  ImageSize size{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0};
  size.pixels = std::uint64_t{size.width} * size.height;
  // A sample of 16 bits takes two bytes; one of fewer than 8 bits is counted as a byte.
  const auto sample_bytes = static_cast<std::uint64_t>(std::max<l_int32>(1, (bits_per_sample + 7) / 8));
  size.decoded_bytes = size.pixels * static_cast<std::uint64_t>(std::max<l_int32>(1, samples_per_pixel)) * sample_bytes;
  return size;
}

}  // namespace ovix::services
