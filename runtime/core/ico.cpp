// Reads the first image of an .ico file into ARGB pixels.
#include <cstddef>

#include "rt/error.h"
#include "rt/icon.h"

namespace rt {
namespace {

[[noreturn]] void Bad(const char* why) { throw Error(ErrorKind::InvalidArgument, std::string("icon: ") + why); }

// Reads a little-endian number from the highest byte down: 28 01 gives 0x01, then 0x0128. Throws
// if the bytes run past the end.
std::uint32_t Le(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
  if (at + bytes > b.size()) Bad("truncated");
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

}  // namespace

Image DecodeIco(std::span<const std::uint8_t> file) {
  if (Le(file, 0, 2) != 0 || Le(file, 2, 2) != 1 || Le(file, 4, 2) < 1) Bad("not an icon file");
  // The first directory entry starts at byte 6, after the file header; its image size is at 8
  // within it and its offset at 12.
  const std::uint32_t size = Le(file, 6 + 8, 4);
  const std::uint32_t offset = Le(file, 6 + 12, 4);
  // The offset is tested first, so the subtraction cannot wrap below zero.
  if (offset > file.size() || size > file.size() - offset) Bad("image outside the file");
  return DecodeIconImage(file.subspan(offset, size));
}

Image DecodeIconImage(std::span<const std::uint8_t> dib) {
  const std::uint32_t header = Le(dib, 0, 4);
  const auto width = static_cast<std::int32_t>(Le(dib, 4, 4));
  const auto height2 = static_cast<std::int32_t>(Le(dib, 8, 4));
  const std::uint32_t bits = Le(dib, 14, 2);
  // The stored height counts the colour rows and the mask rows together, hence a limit of 512 for
  // 256 pixels.
  if (header < 40 || width <= 0 || width > 256 || height2 <= 0 || height2 > 512 || Le(dib, 16, 4) != 0)
    Bad("unsupported image header");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) Bad("unsupported bit depth");
  const int height = height2 / 2;
  std::uint32_t colours = Le(dib, 32, 4);
  // A count of zero, or one above what the depth can index, means a full palette: 16 entries at 4
  // bits.
  if (bits <= 8 && (colours == 0 || colours > (1u << bits))) colours = 1u << bits;
  if (bits > 8) colours = 0;

  const std::size_t palette = header;
  // Rows are padded to whole 32-bit words: 17 pixels at 4 bits are 68 bits, so 12 bytes.
  const std::size_t xorRow = ((width * bits + 31) / 32) * 4;
  const std::size_t andRow = ((width + 31) / 32) * 4;
  const std::size_t xorAt = palette + colours * 4;
  const std::size_t andAt = xorAt + xorRow * height;
  // The mask is the last block, so its end is what is compared; the loop's direct dib reads have
  // no check of their own.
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
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12: byte 1,
        // shift 0, the low half.
        const std::uint32_t index = (dib[at + bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        rgb = index < colours ? Le(dib, palette + index * 4, 4) & 0xFFFFFF : 0;
      } else {
        rgb = Le(dib, at + x * (bits / 8), 3);
        if (bits == 32) alpha = dib[at + x * 4 + 3];
      }
      const bool masked = (dib[andAt + row * andRow + x / 8] >> (7 - x % 8)) & 1;
      // A 32-bit image keeps its own alpha; at other depths a set mask bit makes the pixel fully
      // transparent.
      if (masked && bits != 32) alpha = 0;
      image.argb[static_cast<std::size_t>(y) * width + x] = (alpha << 24) | rgb;
    }
  }
  return image;
}

}  // namespace rt
