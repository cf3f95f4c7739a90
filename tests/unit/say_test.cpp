// The program's lines show outside text so that it cannot act on a terminal:
// control characters, bidirectional controls and bytes that are not UTF-8
// escaped, and no more than a bounded excerpt of it.
#include <gtest/gtest.h>

#include <string>

#include "hive.h"
#include "hive_error.h"
#include "say.h"

namespace {

// One text and how it must be shown. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct Shown {
  const char* name;
  std::string text;
  std::string printable;
};

class Printable : public testing::TestWithParam<Shown> {};

// The qualified call is needed: inside the test, plain Printable is the fixture class.
TEST_P(Printable, EscapesWhatCouldActOnATerminal) { EXPECT_EQ(rt::host::Printable(GetParam().text), GetParam().printable); }

// A control character in valid UTF-8 is shown by its code: C2 9B is U+009B and becomes \x9b. Bytes
// that do not decode are escaped one by one, as with the encoded surrogate. Backslashes already in
// the text stay single. Some literals are split because a hex escape takes in every hex digit that
// follows it.
INSTANTIATE_TEST_SUITE_P(
    Texts, Printable,
    testing::Values(
        Shown{"PlainText", "C:\\hive.reg", "C:\\hive.reg"},
        Shown{"LettersOfAnyScript", "caf\xC3\xA9 \xE8\xA1\xA8 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE8\xA1\xA8 \xF0\x9F\x98\x80"},
        Shown{"C0AndDel", "a\x1B[2J\x07\x7F\n", "a\\x1b[2J\\x07\\x7f\\x0a"},
        Shown{"C1ByItsCode", "\xC2\x9B" "2J\xC2\x85", "\\x9b2J\\x85"},
        Shown{"NoBreakSpaceIsText", "\xC2\xA0", "\xC2\xA0"},
        Shown{"RightToLeftOverride", "evil\xE2\x80\xAEgpj.exe", "evil\\u202egpj.exe"},
        Shown{"EmbeddingsAndPop", "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "\\u202a\\u202b\\u202c\\u202d"},
        Shown{"Isolates", "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u2066\\u2067\\u2068\\u2069"},
        Shown{"Marks", "\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", "\\u200e\\u200f\\u061c"},
        // Their neighbours are ordinary text: U+200D, U+202F, U+2065, U+206A, U+061B.
        Shown{"TheirNeighbours", "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xD8\x9B",
              "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xD8\x9B"},
        Shown{"BytesThatAreNotUtf8", "\xFF\xC0\x80 \xE2\x80", "\\xff\\xc0\\x80 \\xe2\\x80"},
        Shown{"AnEncodedSurrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintableExcerpt, OutsideTextIsCutAfterItsBound) {
  using rt::host::kOutsideTextCharacters;
  const std::string whole(kOutsideTextCharacters, 'a');
  EXPECT_EQ(rt::host::Printable(whole), whole) << "up to the bound, all of it";
  EXPECT_EQ(rt::host::Printable(std::string(100000, 'a')), whole + "...");
  std::string escapes;
  // Each ESC is one character of the text but four of the output, so the result can be several
  // times longer than the bound.
  for (std::size_t i = 0; i < kOutsideTextCharacters; ++i) escapes += "\\x1b";
  EXPECT_EQ(rt::host::Printable(std::string(100000, '\x1B')), escapes + "...") << "an escaped character counts once";
}

TEST(PrintableExcerpt, ACallerSetsItsOwnBound) {
  // The override is the third character and still fits; "cd" is cut. It counts as one although six
  // characters are printed for it.
  EXPECT_EQ(rt::host::Printable("ab\xE2\x80\xAE" "cd", 3), "ab\\u202e...");
  EXPECT_EQ(rt::host::Printable("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9...") << "characters, not bytes";
}

// A caller's outside text: the hive's name, as PELLORN_REGISTRY gave it.
TEST(PrintableExcerpt, AHivesNameIsCutInItsMessage) {
  // The override comes first and uses up one character of the bound, which leaves room for one
  // less than the bound of the n's.
  const std::string name = "\xE2\x80\xAE" + std::string(100000, 'n') + ".reg";
  const auto message = HiveErrorOf([&] { rt::host::LoadHiveText("not a hive\n", name); });
  ASSERT_TRUE(message);
  // The colon right after the dots shows that the excerpt takes the place of the name and the rest
  // of the message follows it.
  EXPECT_EQ(message->rfind("\\u202e" + std::string(rt::host::kOutsideTextCharacters - 1, 'n') + "...:", 0), 0u)
      << message->substr(0, 300);
  // Also catches the long name being repeated uncut later in the message.
  EXPECT_LT(message->size(), 400u);
}

}  // namespace
