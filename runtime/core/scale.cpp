// Scales an image smoothly: bilinear, on premultiplied alpha.
#include <algorithm>
#include <cmath>

#include "rt/icon.h"

namespace rt {

// Maps each target pixel's centre back into the source, blends the four source pixels around it by
// distance, and turns the premultiplied blend back into plain colour and alpha. The result is a
// size by size square, so a source that is not square is stretched. An empty source or a size
// below 1 gives an empty image.
Image ScaleImage(const Image& image, int size) {
  if (image.width <= 0 || image.height <= 0 || size <= 0) return {};
  if (image.width == size && image.height == size) return image;
  // Sample at pixel centres; channels premultiplied so transparent pixels
  // lend no colour to their neighbours.
  const auto channel = [&](int x, int y, int shift) {
    // Samples reach one pixel past the edges; clamping repeats the edge pixel and keeps the index
    // in range.
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    const std::uint32_t p = image.argb[static_cast<std::size_t>(y * image.width + x)];
    const double alpha = (p >> 24) / 255.0;
    return shift == 24 ? alpha : ((p >> shift) & 0xFF) * alpha;
  };
  Image scaled{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
  for (int y = 0; y < size; ++y) {
    const double sy = (y + 0.5) * image.height / size - 0.5;
    // Going from height 2 to 4, row 0 gives sy = -0.25, so y0 = -1 and fy = 0.75. A bare cast
    // would give 0 and a negative weight.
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
        // Undoes the premultiplying; a fully transparent pixel gets colour 0, not a division by
        // zero.
        const double value = alpha > 0 ? out[c] / alpha : 0;
        pixel |= static_cast<std::uint32_t>(std::min(value + 0.5, 255.0)) << shifts[c];
      }
      scaled.argb[static_cast<std::size_t>(y * size + x)] = pixel;
    }
  }
  return scaled;
}

}  // namespace rt
