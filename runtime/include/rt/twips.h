// The one conversion between twips, the unit of every form and control
// position, and device pixels.
#pragma once

namespace rt {

constexpr int kTwipsPerInch = 1440;
constexpr int kDefaultDpi = 96;  // 15 twips a pixel

// Rounds to the nearest pixel, halves away from zero. In 32 bits: a form's
// twips stay far below 2^31 / 960 (over 1500 inches at the largest DPI), and
// a 64-bit division is a helper routine on 32-bit Windows.
constexpr int TwipsToPixels(int twips, int dpi) {
  const int scaled = twips * dpi;
  return static_cast<int>(scaled >= 0 ? (scaled + kTwipsPerInch / 2) / kTwipsPerInch
                                      : -((-scaled + kTwipsPerInch / 2) / kTwipsPerInch));
}

// Font sizes are given in points (72 to the inch); returns whole pixels.
constexpr int PointsToPixels(double points, int dpi) {
  return static_cast<int>(points * dpi / 72.0 + 0.5);
}

}  // namespace rt
