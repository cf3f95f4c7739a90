// Text through the ANSI code page.
#include <gtest/gtest.h>

#include "text.h"
#include "rt/error.h"
#include "rt/platform.h"
#include "rt/text.h"

namespace {

// These tests convert text between UTF-16 and bytes and compare exact results, including what
// happens to characters that the target cannot hold. The ANSI code page is one setting shared by
// the whole process, so the fixture puts 1252 back after each test, even a failed one; otherwise
// the next test would start in the wrong code page. The caption and Latin-1 tests at the end set
// no code page and need no fixture.
struct CodePage : testing::Test {
  void TearDown() override { rt::host::SetAnsiCodePage(1252); }
};

TEST_F(CodePage, Windows1252IsTheDefault) {
  EXPECT_EQ(rt::host::AnsiCodePage(), 1252u);
  EXPECT_EQ(rt::ToAnsi(u"Système €"), "Syst\xE8me \x80");
  EXPECT_EQ(rt::FromAnsi("Syst\xE8me \x80"), u"Système €");
  EXPECT_EQ(rt::ToAnsi(u"日本"), "??") << "what the code page cannot hold becomes '?'";
  // The length 3 is given on both sides because a string built from the bare literal would stop at
  // the zero. The conversion must carry the zero through and keep the "b" after it.
  EXPECT_EQ(rt::ToAnsi(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
}

TEST_F(CodePage, TheFiveUnassignedBytesOf1252BecomeTheControlCharactersOfTheirNumber) {
  EXPECT_EQ(rt::FromAnsi("\x81\x8D\x8F\x90\x9D"), u"\u0081\u008D\u008F\u0090\u009D");
  EXPECT_EQ(rt::ToAnsi(u"\u0081\u008D\u008F\u0090\u009D"), "\x81\x8D\x8F\x90\x9D");
  // U+0080 cannot become byte 0x80, because 1252 uses that byte for the euro sign; 0x82 is
  // likewise taken.
  EXPECT_EQ(rt::ToAnsi(u"\u0080\u0082"), "??") << "other C1 controls have no byte in 1252";
}

TEST_F(CodePage, AStatefulCodePageEndsTheTextInItsInitialState) {
  rt::host::SetAnsiCodePage(930);  // EBCDIC with shifts into and out of double-byte text
  EXPECT_EQ(rt::ToAnsi(u"日"), "\x0E\x45\x62\x0F") << "shifted back out at the end";
  // 0x0E starts double-byte text and 0x0F ends it. The byte 0x62 appears twice: inside the pair 45
  // 62 it is half of the first character, after 0x0F it is the letter "a". Only the shifts tell
  // them apart.
  EXPECT_EQ(rt::ToAnsi(u"日a"), "\x0E\x45\x62\x0F\x62");
}

TEST_F(CodePage, MultiByteCodePagesTakeTwoBytesACharacter) {
  rt::host::SetAnsiCodePage(932);
  EXPECT_EQ(rt::ToAnsi(u"日本"), "\x93\xFA\x96\x7B");
  EXPECT_EQ(rt::FromAnsi("\x93\xFA\x96\x7B"), u"日本");
  EXPECT_EQ(rt::FromAnsi("a\x93"), u"a\uFFFD") << "a lead byte without its trail";
}

// Code pages of one byte a character decode each byte on its own; those
// whose converters join a letter and its mark still join them.
TEST_F(CodePage, EachCodePageDecodesItsOwnCharacters) {
  struct Case {
    unsigned codePage;
    const char* ansi;
    std::u16string text;
  };
  // The bytes are passed as a C string, so no row may contain a zero byte. In the 1255 row two
  // bytes give one character; in the 932 row three bytes give two.
  const Case cases[] = {
      {1251, "\x80\xC0\xFF", u"\u0402\u0410\u044F"},
      {1253, "\xC1\xAA", u"\u0391\uFFFD"},  // 0xAA is unassigned
      {874, "\xA1\xFF", u"\u0E01\uFFFD"},
      {1252, "\x80\x81\xE9", u"\u20AC\u0081\u00E9"},
      {1255, "\xE0\xC8", u"\uFB2F"},  // alef and qamats, joined
      {932, "a\x93\xFA", u"a\u65E5"},
  };
  for (const Case& c : cases) {
    rt::host::SetAnsiCodePage(c.codePage);
    EXPECT_EQ(rt::FromAnsi(c.ansi), c.text) << c.codePage;
  }
}

// The conversion is a service the host cannot provide for that code page:
// not the caller's argument at fault.
TEST_F(CodePage, AnUnknownCodePageIsRefusedAsNotAvailable) {
  // The error is caught by hand because both its kind and its text are checked. If nothing is
  // thrown, ADD_FAILURE reports it.
  try {
    rt::host::SetAnsiCodePage(4);
    ADD_FAILURE() << "code page 4 was taken";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.Kind(), rt::ErrorKind::NotAvailable);
    EXPECT_STREQ(e.what(), "no conversion from UTF-16LE to CP4");
  }
  // A refused code page must leave the previous one fully in force, both the number reported and
  // the converter in use.
  EXPECT_EQ(rt::host::AnsiCodePage(), 1252u);
  EXPECT_EQ(rt::ToAnsi(u"\u00E9"), "\xE9") << "the old code page still converts";
}

TEST(LiteralCaption, DoublesEachMarkSoItShowsAsItStands) {
  EXPECT_EQ(rt::LiteralCaption(u"http://a.example/?x=1&y=2", u"&"), u"http://a.example/?x=1&&y=2");
  // The second argument is a set of marks, each doubled wherever it occurs: two "&" and one "@"
  // become four and two.
  EXPECT_EQ(rt::LiteralCaption(u"&&@", u"@&"), u"&&&&@@");
  EXPECT_EQ(rt::LiteralCaption(u"À propos", u"&"), u"À propos");
  EXPECT_EQ(rt::LiteralCaption(u"a&b", u""), u"a&b");
}

TEST(Latin1, HoldsWhatItCanAndOneQuestionMarkForEachOtherCharacter) {
  EXPECT_EQ(rt::ToLatin1(u"À propos de système"), "\xC0 propos de syst\xE8me");
  EXPECT_TRUE(rt::FitsLatin1(u"À propos \u00FF"));
  EXPECT_EQ(rt::ToLatin1(u"\u00FF\u0100"), "\xFF?") << "Latin-1 ends at U+00FF";
  // FitsLatin1 is checked beside ToLatin1: it must be false where the conversion would have to put
  // a question mark.
  EXPECT_FALSE(rt::FitsLatin1(u"\u0100"));
  EXPECT_EQ(rt::ToLatin1(u"a€b"), "a?b");
  EXPECT_FALSE(rt::FitsLatin1(u"a€b"));
  EXPECT_EQ(rt::ToLatin1(u"a\U0001F600b"), "a?b") << "a surrogate pair is one character";
  EXPECT_EQ(rt::ToLatin1(std::u16string{u'a', 0xD800, u'b'}), "a?b") << "an unpaired surrogate";
}

}  // namespace
