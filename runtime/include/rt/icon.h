// A reader for the one kind of image the application icon holds (palette or
// true-colour DIB with an AND mask), and its scaler.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace rt {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // rows top to bottom, 0xAARRGGBB
};

// Decodes the first image of an .ico file. Throws rt::Error on a file it
// cannot read; never reads outside `file`.
Image DecodeIco(std::span<const std::uint8_t> file);

// Decodes one icon image as .ico files and icon resources store it: a DIB
// header, the palette, the colour rows and the AND mask.
Image DecodeIconImage(std::span<const std::uint8_t> dib);

// `image` scaled smoothly (bilinear, on premultiplied alpha) to `size` x `size`.
Image ScaleImage(const Image& image, int size);

}  // namespace rt
