// Twips, UTF-8, the icon reader and the error kinds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <span>
#include <string_view>

#include "rt/error.h"
#include "resources/icon.h"
#include "rt/icon.h"
#include "rt/text.h"
#include "rt/twips.h"

namespace {

// Each kind says what failed in its own words, and an error raised with a
// kind alone says it.
TEST(ErrorKind, EachKindHasItsOwnPlainDescription) {
  struct Case { rt::ErrorKind kind; std::string_view description; };
  // A kind added to rt::ErrorKind is checked here once it has a row; nothing in the loop finds
  // kinds by itself.
  const Case cases[] = {
      {rt::ErrorKind::InvalidArgument, "invalid argument"},
      {rt::ErrorKind::Overflow, "number too large"},
      {rt::ErrorKind::BadFileName, "bad file name"},
      {rt::ErrorKind::FileNotFound, "file not found"},
      {rt::ErrorKind::PermissionDenied, "permission denied"},
      {rt::ErrorKind::RegistryHive, "the registry hive cannot be loaded"},
      {rt::ErrorKind::OutOfMemory, "out of memory"},
      {rt::ErrorKind::NotAvailable, "not available"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::DescriptionOf(c.kind), c.description);
    const rt::Error error(c.kind);
    EXPECT_EQ(error.Kind(), c.kind) << c.description;
    // The string_view on the right makes this a comparison of characters; two plain char pointers
    // would be compared by address.
    EXPECT_EQ(error.what(), c.description);
  }
}

TEST(Twips, FifteenAPixelAt96AndScaledAtOtherDpis) {
  struct Case { int twips, dpi, pixels; };
  // An inch is 1440 twips, so a pixel is 15 twips at 96 dpi, 12 at 120 and 10 at 144. The result
  // is rounded to the nearest pixel, not cut: 7 / 15 gives 0 but 8 / 15 gives 1, and at 144 the
  // halves go up, 355.5 to 356 and 193.5 to 194.
  for (const Case& c : {Case{4680, 96, 312}, Case{2430, 96, 162}, Case{15, 96, 1}, Case{7, 96, 0}, Case{8, 96, 1},
                        Case{4680, 144, 468}, Case{3555, 144, 356}, Case{1935, 144, 194}, Case{-15, 96, -1},
                        Case{1440, 120, 120}, Case{0, 144, 0}}) {
    EXPECT_EQ(rt::TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " twips at " << c.dpi;
  }
  // A point is 1/72 inch: 8 * 96 / 72 is 10.67, rounded to 11, while 8.25 points come to 11
  // exactly.
  EXPECT_EQ(rt::PointsToPixels(8, 96), 11);
  EXPECT_EQ(rt::PointsToPixels(8.25, 96), 11);
  EXPECT_EQ(rt::PointsToPixels(8, 144), 16);
}

TEST(Utf8, RoundTripsAndReplacesWhatIsInvalid) {
  // The text mixes characters of one, two, three and four UTF-8 bytes; the last is a surrogate
  // pair in UTF-16, which both directions must treat as one character.
  const rt::Text text = u"À propos de \u20AC \U0001F600";
  EXPECT_EQ(rt::FromUtf8(rt::ToUtf8(text)), text);
  EXPECT_EQ(rt::ToUtf8(u"\u00C0"), "\xC3\x80");
  // The literal is split because b is a hex digit, which an unbroken \xFF escape would take in.
  EXPECT_EQ(rt::FromUtf8("a\xFF" "b"), u"a\uFFFDb");
  // Each byte of an invalid sequence becomes its own U+FFFD, here two for two bytes; the cases
  // below keep the same count.
  EXPECT_EQ(rt::FromUtf8("\xC0\x80"), u"\uFFFD\uFFFD") << "overlong";
  EXPECT_EQ(rt::FromUtf8("\xE2\x82"), u"\uFFFD\uFFFD") << "truncated";
  EXPECT_EQ(rt::FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD") << "an encoded surrogate";
  EXPECT_EQ(rt::FromUtf8("\xF4\x8F\xBF\xBF"), u"\U0010FFFF");
  EXPECT_EQ(rt::FromUtf8("\xF4\x90\x80\x80"), u"\uFFFD\uFFFD\uFFFD\uFFFD") << "past U+10FFFF";
  EXPECT_EQ(rt::ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD") << "lone surrogate";
}

// Each sequence length at both of its ends, and the first text past them.
TEST(Utf8, EachSequenceLengthEndsAtItsBoundary) {
  struct Case {
    std::u16string text;
    const char* utf8;
  };
  // U+D7FF and U+E000 stand on either side of the surrogates, and U+10000 is the first character
  // that needs two UTF-16 units.
  for (const Case& c : {Case{u"\u007F", "\x7F"}, Case{u"\u0080", "\xC2\x80"}, Case{u"\u07FF", "\xDF\xBF"},
                        Case{u"\u0800", "\xE0\xA0\x80"}, Case{u"\uD7FF", "\xED\x9F\xBF"},
                        Case{u"\uE000", "\xEE\x80\x80"}, Case{u"\uFFFF", "\xEF\xBF\xBF"},
                        Case{u"\U00010000", "\xF0\x90\x80\x80"}, Case{u"\U0010FFFF", "\xF4\x8F\xBF\xBF"}}) {
    EXPECT_EQ(rt::ToUtf8(c.text), c.utf8) << c.utf8;
    EXPECT_EQ(rt::FromUtf8(c.utf8), c.text) << c.utf8;
    // Each case is a single character, so the length of its first sequence is the whole string's.
    EXPECT_EQ(rt::Utf8SequenceLength(c.utf8), std::string_view(c.utf8).size()) << c.utf8;
  }
  // Overlong forms, encoded surrogates, past U+10FFFF, leads that begin nothing.
  for (const char* invalid : {"\xC1\xBF", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF", "\xF0\x8F\xBF\xBF",
                              "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\x80"}) {
    EXPECT_EQ(rt::Utf8SequenceLength(invalid), 0u) << invalid;
    // After a refused lead, the bytes behind it are refused one by one as well, so the five bytes
    // from 0xF8 give five U+FFFD.
    EXPECT_EQ(rt::FromUtf8(invalid), std::u16string(std::string_view(invalid).size(), u'\uFFFD')) << invalid;
  }
}

// Reads the whole file unformatted, so bytes that look like white space are kept. A file that
// can't be opened gives an empty vector, not an error, and the comparison with the embedded icon
// then fails.
std::vector<std::uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Icon, TheApplicationIconIsOne32By32ImageWith256Colours) {
  const auto file = resources::AppIcon().file;
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.end()), ReadFile(PELLORN_ICON_FILE))
      << "the embedded bytes are the .ico";
  // 22 bytes are the 6-byte file header and one 16-byte directory entry. This is an ASSERT because
  // the lines below index into them.
  ASSERT_GE(file.size(), 22u);
  EXPECT_EQ(file[4], 1) << "one image";
  EXPECT_EQ(file[6], 32);
  EXPECT_EQ(file[7], 32);
  // The entry's colour count is one byte, which can't hold 256, so 0 stands for it.
  EXPECT_EQ(file[8], 0) << "256 colours";
  EXPECT_EQ(file[6 + 6], 8) << "bits per pixel";

  const rt::Image image = rt::DecodeIco(file);
  EXPECT_EQ(image.width, 32);
  EXPECT_EQ(image.height, 32);
  EXPECT_EQ(image.argb[0] >> 24, 0u) << "the corner is transparent";
  // Pixels lie row by row from the top, so row 16, column 16 is at 16 * 32 + 16 = 528; alpha is
  // the top byte.
  EXPECT_EQ(image.argb[16 * 32 + 16] >> 24, 0xFFu) << "the middle is opaque";
}

// An icon image (a DIB with its AND mask), `width` x `height`, at `bits`
// per pixel with a palette of `colours`, all pixels and mask bits zero.
struct Dib {
  std::vector<std::uint8_t> bytes;
  // Offsets into `bytes` of the colour rows and the mask rows, then the length in bytes of one row
  // of each, padding included.
  std::size_t pixelsAt = 0, maskAt = 0, xorRow = 0, andRow = 0;
};
// Writes the low `size` bytes of `value`, lowest first, over bytes that must already exist. `size`
// may be 4 at most, as a 32-bit value can't be shifted by 32.
void PutLe(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
Dib MakeDib(int width, int height, int bits, std::uint32_t colours) {
  Dib d;
  // Rows of both kinds are padded to whole groups of four bytes. Nine pixels at 8 bits take (72 +
  // 31) / 32 * 4 = 12 bytes, and their mask bits (9 + 31) / 32 * 4 = 4.
  d.xorRow = ((width * bits + 31) / 32) * 4;
  d.andRow = ((width + 31) / 32) * 4;
  // The palette follows the 40-byte header at four bytes a colour. For the 9 x 2 image with 3
  // colours the pixels start at 52, the mask at 52 + 12 * 2 = 76, and the end is 84.
  d.pixelsAt = 40 + colours * 4;
  d.maskAt = d.pixelsAt + d.xorRow * height;
  d.bytes.assign(d.maskAt + d.andRow * height, 0);
  PutLe(d.bytes, 0, 40, 4);
  PutLe(d.bytes, 4, width, 4);
  // An icon's header counts the colour rows and the mask rows together, hence twice the height.
  PutLe(d.bytes, 8, 2 * height, 4);
  PutLe(d.bytes, 12, 1, 2);
  PutLe(d.bytes, 14, bits, 2);
  PutLe(d.bytes, 32, colours, 4);
  return d;
}

TEST(Icon, EachGuardOfTheImageHeaderHoldsAtItsBoundary) {
  struct Case {
    const char* what;
    int width, height, bits;
    bool read;
  };
  for (const Case& c : {Case{"256 wide", 256, 1, 1, true}, Case{"257 wide", 257, 1, 1, false},
                        Case{"no width", 0, 1, 1, false}, Case{"256 high", 1, 256, 1, true},
                        Case{"257 high", 1, 257, 1, false}, Case{"no height", 1, 0, 1, false},
                        Case{"4 bits", 2, 2, 4, true}, Case{"24 bits", 2, 2, 24, true}, Case{"32 bits", 2, 2, 32, true},
                        Case{"2 bits", 2, 2, 2, false}, Case{"16 bits", 2, 2, 16, false}}) {
    // The buffer is built to match its header, with a full palette up to 8 bits (16 colours at 4
    // bits) and none above, so a refusal comes from the field under test and not from missing
    // bytes.
    const Dib d = MakeDib(c.width, c.height, c.bits, c.bits <= 8 ? 1u << c.bits : 0);
    if (c.read) {
      EXPECT_EQ(rt::DecodeIconImage(d.bytes).width, c.width) << c.what;
    } else {
      EXPECT_THROW(rt::DecodeIconImage(d.bytes), rt::Error) << c.what;
    }
  }
  Dib small = MakeDib(2, 2, 8, 256);
  PutLe(small.bytes, 0, 39, 4);
  EXPECT_THROW(rt::DecodeIconImage(small.bytes), rt::Error) << "a header shorter than 40 bytes";
  // The header size is put right again so that the compression field, at offset 16, is the one
  // fault left.
  PutLe(small.bytes, 0, 40, 4);
  PutLe(small.bytes, 16, 1, 4);
  EXPECT_THROW(rt::DecodeIconImage(small.bytes), rt::Error) << "compressed";
}

TEST(Icon, AnImageCutShortAnywhereIsRefused) {
  const Dib d = MakeDib(32, 32, 8, 256);
  EXPECT_NO_THROW(rt::DecodeIconImage(d.bytes));
  // The image is 2216 bytes, with pixels from 1064 and the mask from 2088. The cuts at 2215, 2089,
  // 2088, 1065 and 40 end inside the mask, just before it, inside the pixels, and right after the
  // header.
  for (std::size_t size : {d.bytes.size() - 1, d.maskAt + 1, d.maskAt, d.pixelsAt + 1, std::size_t{40}}) {
    const std::span<const std::uint8_t> cut(d.bytes.data(), size);
    EXPECT_THROW(rt::DecodeIconImage(cut), rt::Error) << size << " of " << d.bytes.size() << " bytes";
  }
}

// A 9 x 2 image at 8 bits: the palette's colours, its reserved byte
// ignored, the rows stored bottom-up, the mask's bits from the high end.
TEST(Icon, PixelsComeFromThePaletteAndTheMaskRowByRow) {
  Dib d = MakeDib(9, 2, 8, 3);
  PutLe(d.bytes, 40 + 0 * 4, 0xFF123456, 4);  // index 0; the top byte is reserved
  PutLe(d.bytes, 40 + 1 * 4, 0x00ABCDEF, 4);
  PutLe(d.bytes, 40 + 2 * 4, 0x00010203, 4);
  d.bytes[d.pixelsAt + 0] = 1;                // bottom row, x 0
  d.bytes[d.pixelsAt + d.xorRow + 0] = 2;     // top row, x 0
  d.bytes[d.pixelsAt + d.xorRow + 8] = 7;     // top row, x 8: past the palette
  d.bytes[d.maskAt + d.andRow + 0] = 0x40;    // top row, x 1 masked
  // The second mask byte holds x 8 to 15, so its high bit is x 8.
  d.bytes[d.maskAt + 1] = 0x80;               // bottom row, x 8 masked
  const rt::Image image = rt::DecodeIconImage(d.bytes);
  ASSERT_EQ(image.argb.size(), 18u);
  EXPECT_EQ(image.argb[0], 0xFF010203u) << "top left";
  EXPECT_EQ(image.argb[1] >> 24, 0u) << "top, x 1: masked";
  EXPECT_EQ(image.argb[2], 0xFF123456u) << "index 0, without the reserved byte";
  EXPECT_EQ(image.argb[8], 0xFF000000u) << "an index past the palette is black";
  EXPECT_EQ(image.argb[9], 0xFFABCDEFu) << "bottom left";
  EXPECT_EQ(image.argb[17] >> 24, 0u) << "bottom, x 8: masked";
  // Row 1, x 7, next to the masked pixel: the mask bit clears that one alone.
  EXPECT_EQ(image.argb[16], 0xFF123456u);
}

TEST(Icon, DamagedFilesAreRefusedNotReadPastTheirEnd) {
  const auto file = resources::AppIcon().file;
  // 5 and 21 are one byte short of the file header and of the directory entry; 60 ends within the
  // image's own 40-byte header, which starts at 22.
  for (std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{21}, std::size_t{60}, file.size() - 1}) {
    EXPECT_THROW(rt::DecodeIco(file.first(size)), rt::Error) << size << " bytes";
  }
  std::vector<std::uint8_t> bad(file.begin(), file.end());
  // Offset 14 of the image's header. The directory entry still says 8, so the depth must be
  // checked where the image states it.
  bad[22 + 14] = 7;  // bit depth
  EXPECT_THROW(rt::DecodeIco(bad), rt::Error);
  std::vector<std::uint8_t> longer(file.begin(), file.end());
  PutLe(longer, 6 + 8, static_cast<std::uint32_t>(file.size() - 22 + 1), 4);  // the image's size, one past the end
  EXPECT_THROW(rt::DecodeIco(longer), rt::Error);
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
  // Colour has to be weighted by alpha: a plain mix of three parts red and one part clear black
  // would darken the red to about 0xBF.
  EXPECT_EQ(edge & 0x00FFFFFF, 0x00FF0000u) << "the clear pixels lend it no black";
  // Masked pixels of an icon keep their colour: a clear white one lends none either.
  const rt::Image beside{2, 1, {0xFFFF0000, 0x00FFFFFF}};
  const std::uint32_t blend = rt::ScaleImage(beside, 4).argb[1];
  EXPECT_GT(blend >> 24, 0u);
  EXPECT_EQ(blend & 0x00FFFFFF, 0x00FF0000u) << "the clear pixels lend it no white";
  // Row 2 of 4 has its centre at 2.5 / 2 - 0.5 = 0.75 between the source rows, leaving the opaque
  // one a weight of a quarter: 63.75, rounded to 64.
  EXPECT_EQ(rt::ScaleImage(rt::Image{1, 2, {0xFFFFFFFF, 0x00000000}}, 4).argb[2 * 4] >> 24, 0x40u)
      << "a quarter of 255, rounded";

  const rt::Image icon = rt::DecodeIco(resources::AppIcon().file);
  EXPECT_EQ(rt::ScaleImage(icon, 32).argb, icon.argb) << "the design size is the image itself";
  // 32 pixels at 96 dpi are 48 at 144.
  const rt::Image at144 = rt::ScaleImage(icon, 48);
  EXPECT_EQ(at144.width, 48);
  EXPECT_EQ(at144.argb[0] >> 24, 0u);
  EXPECT_EQ(at144.argb[24 * 48 + 24] >> 24, 0xFFu);
}

}  // namespace
