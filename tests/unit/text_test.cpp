// Text through the ANSI code page.
#include <gtest/gtest.h>

#include "ansi.h"
#include "rt/error.h"
#include "rt/text.h"

namespace {

struct CodePage : testing::Test {
  void TearDown() override { rt::host::SetAnsiCodePage(1252); }
};

TEST_F(CodePage, Windows1252IsTheDefault) {
  EXPECT_EQ(rt::host::AnsiCodePage(), 1252u);
  EXPECT_EQ(rt::ToAnsi(u"Système €"), "Syst\xE8me \x80");
  EXPECT_EQ(rt::FromAnsi("Syst\xE8me \x80"), u"Système €");
  EXPECT_EQ(rt::ToAnsi(u"日本"), "??") << "what the code page cannot hold becomes '?'";
  EXPECT_EQ(rt::ToAnsi(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
}

TEST_F(CodePage, MultiByteCodePagesTakeTwoBytesACharacter) {
  rt::host::SetAnsiCodePage(932);
  EXPECT_EQ(rt::ToAnsi(u"日本"), "\x93\xFA\x96\x7B");
  EXPECT_EQ(rt::FromAnsi("\x93\xFA\x96\x7B"), u"日本");
  EXPECT_EQ(rt::FromAnsi("a\x93"), u"a\uFFFD") << "a lead byte without its trail";
}

TEST_F(CodePage, AnUnknownCodePageIsRefused) {
  EXPECT_THROW(rt::host::SetAnsiCodePage(4), rt::Error);
  EXPECT_EQ(rt::host::AnsiCodePage(), 1252u);
}

}  // namespace
