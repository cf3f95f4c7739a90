// Twips, UTF-8 and the icon reader.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "rt/error.h"
#include "resources/icon.h"
#include "rt/icon.h"
#include "rt/text.h"
#include "rt/twips.h"

namespace {

TEST(Twips, FifteenAPixelAt96AndScaledAtOtherDpis) {
  struct Case { int twips, dpi, pixels; };
  for (const Case& c : {Case{4680, 96, 312}, Case{2430, 96, 162}, Case{15, 96, 1}, Case{7, 96, 0}, Case{8, 96, 1},
                        Case{4680, 144, 468}, Case{3555, 144, 356}, Case{1935, 144, 194}, Case{-15, 96, -1},
                        Case{1440, 120, 120}, Case{0, 144, 0}}) {
    EXPECT_EQ(rt::TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " twips at " << c.dpi;
  }
  EXPECT_EQ(rt::PointsToPixels(8, 96), 11);
  EXPECT_EQ(rt::PointsToPixels(8.25, 96), 11);
  EXPECT_EQ(rt::PointsToPixels(8, 144), 16);
}

TEST(Utf8, RoundTripsAndReplacesWhatIsInvalid) {
  const rt::Text text = u"À propos de \u20AC \U0001F600";
  EXPECT_EQ(rt::FromUtf8(rt::ToUtf8(text)), text);
  EXPECT_EQ(rt::ToUtf8(u"\u00C0"), "\xC3\x80");
  EXPECT_EQ(rt::FromUtf8("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(rt::FromUtf8("\xC0\x80"), u"\uFFFD\uFFFD") << "overlong";
  EXPECT_EQ(rt::FromUtf8("\xE2\x82"), u"\uFFFD\uFFFD") << "truncated";
  EXPECT_EQ(rt::FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD") << "an encoded surrogate";
  EXPECT_EQ(rt::FromUtf8("\xF4\x8F\xBF\xBF"), u"\U0010FFFF");
  EXPECT_EQ(rt::FromUtf8("\xF4\x90\x80\x80"), u"\uFFFD\uFFFD\uFFFD\uFFFD") << "past U+10FFFF";
  EXPECT_EQ(rt::ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD") << "lone surrogate";
}

std::vector<std::uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Icon, TheApplicationIconIsOne32By32ImageWith256Colours) {
  const auto file = resources::AppIcon().file;
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.end()), ReadFile(PELLORN_ICON_FILE))
      << "the embedded bytes are the .ico";
  ASSERT_GE(file.size(), 22u);
  EXPECT_EQ(file[4], 1) << "one image";
  EXPECT_EQ(file[6], 32);
  EXPECT_EQ(file[7], 32);
  EXPECT_EQ(file[8], 0) << "256 colours";
  EXPECT_EQ(file[6 + 6], 8) << "bits per pixel";

  const rt::Image image = rt::DecodeIco(file);
  EXPECT_EQ(image.width, 32);
  EXPECT_EQ(image.height, 32);
  EXPECT_EQ(image.argb[0] >> 24, 0u) << "the corner is transparent";
  EXPECT_EQ(image.argb[16 * 32 + 16] >> 24, 0xFFu) << "the middle is opaque";
}

TEST(Icon, DamagedFilesAreRefusedNotReadPastTheirEnd) {
  const auto file = resources::AppIcon().file;
  for (std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{21}, std::size_t{60}, file.size() - 1}) {
    EXPECT_THROW(rt::DecodeIco(file.first(size)), rt::Error) << size << " bytes";
  }
  std::vector<std::uint8_t> bad(file.begin(), file.end());
  bad[22 + 14] = 7;  // bit depth
  EXPECT_THROW(rt::DecodeIco(bad), rt::Error);
}

TEST(Icon, ScalesSmoothlyKeepingTransparentEdgesAndSolidColour) {
  // A 2 x 2 image: opaque red on the left, transparent on the right.
  const rt::Image half{2, 2, {0xFFFF0000, 0x00000000, 0xFFFF0000, 0x00000000}};
  const rt::Image big = rt::ScaleImage(half, 4);
  ASSERT_EQ(big.argb.size(), 16u);
  EXPECT_EQ(big.argb[0], 0xFFFF0000u) << "solid where the source is solid";
  EXPECT_EQ(big.argb[3] >> 24, 0u) << "clear where the source is clear";
  const std::uint32_t edge = big.argb[1];
  EXPECT_GT(edge >> 24, 0u);
  EXPECT_LT(edge >> 24, 0xFFu) << "a blended edge, not a hard one";
  EXPECT_EQ(edge & 0x00FFFFFF, 0x00FF0000u) << "the clear pixels lend it no black";

  const rt::Image icon = rt::DecodeIco(resources::AppIcon().file);
  EXPECT_EQ(rt::ScaleImage(icon, 32).argb, icon.argb) << "the design size is the image itself";
  const rt::Image at144 = rt::ScaleImage(icon, 48);
  EXPECT_EQ(at144.width, 48);
  EXPECT_EQ(at144.argb[0] >> 24, 0u);
  EXPECT_EQ(at144.argb[24 * 48 + 24] >> 24, 0xFFu);
}

}  // namespace
