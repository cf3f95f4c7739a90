// Reads the first image of an .ico file into ARGB pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "rt/error.h"
#include "rt/icon.h"

namespace rt {
namespace {

[[noreturn]] void Bad(const char* why) { throw Error(ErrorKind::InvalidArgument, std::string("icon: ") + why); }

std::uint32_t Le(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
  if (at + bytes > b.size()) Bad("truncated");
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

}  // namespace

Image DecodeIco(std::span<const std::uint8_t> file) {
  if (Le(file, 0, 2) != 0 || Le(file, 2, 2) != 1 || Le(file, 4, 2) < 1) Bad("not an icon file");
  const std::uint32_t size = Le(file, 6 + 8, 4);
  const std::uint32_t offset = Le(file, 6 + 12, 4);
  if (offset > file.size() || size > file.size() - offset) Bad("image outside the file");
  return DecodeIconImage(file.subspan(offset, size));
}

Image DecodeIconImage(std::span<const std::uint8_t> dib) {
  const std::uint32_t header = Le(dib, 0, 4);
  const auto width = static_cast<std::int32_t>(Le(dib, 4, 4));
  const auto height2 = static_cast<std::int32_t>(Le(dib, 8, 4));
  const std::uint32_t bits = Le(dib, 14, 2);
  if (header < 40 || width <= 0 || width > 256 || height2 <= 0 || height2 > 512 || Le(dib, 16, 4) != 0)
    Bad("unsupported image header");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) Bad("unsupported bit depth");
  const int height = height2 / 2;
  std::uint32_t colours = Le(dib, 32, 4);
  if (bits <= 8 && (colours == 0 || colours > (1u << bits))) colours = 1u << bits;
  if (bits > 8) colours = 0;

  const std::size_t palette = header;
  const std::size_t xorRow = ((width * bits + 31) / 32) * 4;
  const std::size_t andRow = ((width + 31) / 32) * 4;
  const std::size_t xorAt = palette + colours * 4;
  const std::size_t andAt = xorAt + xorRow * height;
  if (andAt + andRow * height > dib.size()) Bad("truncated pixels");

  Image image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(height - 1 - y);  // stored bottom-up
    for (int x = 0; x < width; ++x) {
      std::uint32_t rgb;
      std::uint32_t alpha = 0xFF;
      const std::size_t at = xorAt + row * xorRow;
      if (bits <= 8) {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        const std::uint32_t index = (dib[at + bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        rgb = index < colours ? Le(dib, palette + index * 4, 4) & 0xFFFFFF : 0;
      } else {
        rgb = Le(dib, at + x * (bits / 8), 3);
        if (bits == 32) alpha = dib[at + x * 4 + 3];
      }
      const bool masked = (dib[andAt + row * andRow + x / 8] >> (7 - x % 8)) & 1;
      if (masked && bits != 32) alpha = 0;
      image.argb[static_cast<std::size_t>(y) * width + x] = (alpha << 24) | rgb;
    }
  }
  return image;
}

Image ScaleImage(const Image& image, int size) {
  if (image.width <= 0 || image.height <= 0 || size <= 0) return {};
  if (image.width == size && image.height == size) return image;
  // Sample at pixel centres; channels premultiplied so transparent pixels
  // lend no colour to their neighbours.
  const auto channel = [&](int x, int y, int shift) {
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    const std::uint32_t p = image.argb[static_cast<std::size_t>(y * image.width + x)];
    const double alpha = (p >> 24) / 255.0;
    return shift == 24 ? alpha : ((p >> shift) & 0xFF) * alpha;
  };
  Image scaled{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
  for (int y = 0; y < size; ++y) {
    const double sy = (y + 0.5) * image.height / size - 0.5;
    const int y0 = static_cast<int>(std::floor(sy));
    const double fy = sy - y0;
    for (int x = 0; x < size; ++x) {
      const double sx = (x + 0.5) * image.width / size - 0.5;
      const int x0 = static_cast<int>(std::floor(sx));
      const double fx = sx - x0;
      double out[4];
      const int shifts[4] = {24, 16, 8, 0};
      for (int c = 0; c < 4; ++c) {
        const int s = shifts[c];
        out[c] = (channel(x0, y0, s) * (1 - fx) + channel(x0 + 1, y0, s) * fx) * (1 - fy) +
                 (channel(x0, y0 + 1, s) * (1 - fx) + channel(x0 + 1, y0 + 1, s) * fx) * fy;
      }
      const double alpha = out[0];
      // Both are never negative, so adding a half rounds them.
      std::uint32_t pixel = static_cast<std::uint32_t>(alpha * 255 + 0.5) << 24;
      for (int c = 1; c < 4; ++c) {
        const double value = alpha > 0 ? out[c] / alpha : 0;
        pixel |= static_cast<std::uint32_t>(std::min(value + 0.5, 255.0)) << shifts[c];
      }
      scaled.argb[static_cast<std::size_t>(y * size + x)] = pixel;
    }
  }
  return scaled;
}

}  // namespace rt
