// frmAbout::GetKeyValue over small hive fixtures.
#include <gtest/gtest.h>

#include <ostream>

#include "about/frmabout.h"
#include "text.h"
#include "hive.h"
#include "rt/error.h"
#include "rt/registry.h"
#include "getkeyvalue_cases.h"

namespace {

// Loads a small registry hive from text, calls frmAbout's GetKeyValue on a value beneath the local
// machine root, and checks the returned flag together with the text left in the result argument.
// The first suite runs the table kCases, one hive per case; the second covers keys that are
// missing or read-only, calls that raise, and names outside ASCII. The hive and the ANSI code page
// are shared by the whole process, so a test loads its own hive before it calls, and both fixtures
// check afterwards that no key handle stays open.
class GetKeyValue : public testing::TestWithParam<Case> {
 protected:
  void TearDown() override {
    EXPECT_EQ(rt::host::OpenKeyCount(), 0u) << "a key was left open";
    // The code page outlives the test that sets it, so without this the next test would convert
    // its text under this case's page.
    rt::host::SetAnsiCodePage(1252);
  }
};

TEST_P(GetKeyValue, ReadsTheValueAsText) {
  const Case& c = GetParam();
  rt::host::SetAnsiCodePage(c.codePage);
  rt::host::LoadHiveText(kHeader + c.value + "\n", "fixture.reg");
  std::int32_t root = static_cast<std::int32_t>(rt::reg::kLocalMachine);
  // The result starts with text of the caller's, so a call that forgets to write it fails the
  // comparison even where the expected text is empty.
  rt::Text key = u"SOFTWARE\\Test", value = u"V", result = u"caller's";
  EXPECT_EQ(rt::Instance<frmAbout>().GetKeyValue(root, key, value, result), c.read);
  EXPECT_EQ(result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, GetKeyValue, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class GetKeyValueFailures : public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(rt::host::OpenKeyCount(), 0u) << "a key was left open"; }
  bool Get(const rt::Text& keyName, rt::Text& result) {
    std::int32_t root = static_cast<std::int32_t>(rt::reg::kLocalMachine);
    rt::Text key = keyName, value = u"V";
    return rt::Instance<frmAbout>().GetKeyValue(root, key, value, result);
  }
};

TEST_F(GetKeyValueFailures, AMissingKeyEmptiesKeyVal) {
  rt::host::LoadHiveText(kHeader, "fixture.reg");
  rt::Text result = u"caller's";
  EXPECT_FALSE(Get(u"SOFTWARE\\Missing", result));
  EXPECT_EQ(result, u"");
}

TEST_F(GetKeyValueFailures, AKeyTheUserMayOnlyReadIsRead) {
  rt::host::LoadHiveText(kHeader + ";!read-only\n\"V\"=\"readable\"\n", "fixture.reg");
  rt::Text result;
  EXPECT_TRUE(Get(u"SOFTWARE\\Test", result));
  EXPECT_EQ(result, u"readable");
}

TEST_F(GetKeyValueFailures, RaisesOnAZeroLengthValueOrANumberTooLargeAndLeavesKeyValAndNoOpenKey) {
  struct Case {
    const char* value;
    rt::ErrorKind error;
  };
  // hex(1) with nothing after it is a string value of zero bytes; hex(4) with nine bytes is a
  // number longer than a DWORD's four.
  for (const Case& c : {Case{"\"V\"=hex(1):", rt::ErrorKind::InvalidArgument},
                        Case{"\"V\"=hex(4):01,02,03,04,05,06,07,08,09", rt::ErrorKind::Overflow}}) {
    SCOPED_TRACE(c.value);
    rt::host::LoadHiveText(kHeader + c.value + "\n", "fixture.reg");
    rt::Text result = u"caller's";
    try {
      Get(u"SOFTWARE\\Test", result);
      // Reached only when Get returns normally; without it a call that raises nothing would skip
      // the catch and its check of the error kind.
      ADD_FAILURE() << "no error raised";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.Kind(), c.error);
    }
    EXPECT_EQ(result, u"caller's");
  }
}

// Names outside ASCII, and in a multi-byte code page, reach the hive's names
// whatever their case.
TEST_F(GetKeyValueFailures, NamesOutsideAsciiAreFoundWithoutRegardToCase) {
  struct Case {
    unsigned codePage;
    std::string hive;
    rt::Text key, value;
  };
  const Case cases[] = {
      {1252, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Caf\xC3\xA9]\n\"Pr\xC3\xA9nom\"=\"found\"\n", u"SOFTWARE\\Café", u"Prénom"},
      {1252, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Caf\xC3\xA9]\n\"Pr\xC3\xA9nom\"=\"found\"\n", u"SOFTWARE\\CAFÉ", u"PRÉNOM"},
      {932, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\\xE8\xA1\xA8]\n\"\xE8\xA1\xA8\"=\"found\"\n", u"SOFTWARE\\表", u"表"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rt::ToUtf8(c.key + u" " + c.value));
    rt::host::SetAnsiCodePage(c.codePage);
    rt::host::LoadHiveText("Windows Registry Editor Version 5.00\n\n" + c.hive, "fixture.reg");
    std::int32_t root = static_cast<std::int32_t>(rt::reg::kLocalMachine);
    rt::Text key = c.key, value = c.value, result;
    EXPECT_TRUE(rt::Instance<frmAbout>().GetKeyValue(root, key, value, result));
    EXPECT_EQ(result, u"found");
  }
  // This fixture's TearDown leaves the code page alone, so the test puts it back itself after
  // ending on 932.
  rt::host::SetAnsiCodePage(1252);
}

}  // namespace
