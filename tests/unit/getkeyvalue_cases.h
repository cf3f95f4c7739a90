// GetKeyValue's cases: a value's line in a .reg hive under one key, and what
// the operation gives for it. The host's tests and the Windows layer's tests
// on the stand-in Win32 both read them.
#pragma once

#include <ostream>
#include <string>

#include "rt/text.h"

namespace {

const std::string kHeader = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n";

struct Case {
  const char* name;
  std::string value;  // the value's line in the hive, named "V"
  bool read;
  rt::Text expected;  // KeyVal afterwards; the caller passes u"caller's"
  unsigned codePage = 1252;
};

// Failure messages name the case, not its bytes.
[[maybe_unused]] void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case kCases[] = {
    {"TextWithTerminator", "\"V\"=\"hello\"", true, u"hello"},
    {"TextWithoutTerminator", "\"V\"=hex(1):68,00,69,00", true, u"hi"},
    {"EmptyTextIsJustATerminator", "\"V\"=\"\"", true, u""},
    {"TextInTheCodePage", "\"V\"=\"Syst\xC3\xA8me\"", true, u"Système"},
    {"Exactly1024BytesWithTerminator", "\"V\"=\"" + std::string(1023, 'a') + "\"", true, rt::Text(1023, u'a')},
    {"1025BytesFail", "\"V\"=\"" + std::string(1024, 'a') + "\"", false, u""},
    {"Dword12345678", "\"V\"=dword:12345678", true, u"305419896"},
    {"Dword256", "\"V\"=dword:00000100", true, u"256"},
    {"Dword1", "\"V\"=dword:00000001", true, u"1"},
    {"DwordWithSmallInnerBytes", "\"V\"=dword:00010203", true, u"66051"},
    {"DwordZero", "\"V\"=dword:00000000", true, u"0"},
    {"DwordHighBitIsUnsigned", "\"V\"=dword:80000000", true, u"2147483648"},
    {"DwordAllOnes", "\"V\"=dword:ffffffff", true, u"4294967295"},
    {"ExpandableTextLeavesKeyValAlone", "\"V\"=hex(2):25,00,41,00,00,00", true, u"caller's"},
    {"BinaryLeavesKeyValAlone", "\"V\"=hex:01,02,03", true, u"caller's"},
    {"MissingValueEmptiesKeyVal", "\"Other\"=\"x\"", false, u""},
    {"MultiByteText", "\"V\"=\"\xE6\x97\xA5\xE6\x9C\xAC\"", true, u"日本", 932},
    {"MultiByteTextWithoutTerminator", "\"V\"=hex(1):e5,65,2c,67", true, u"日本", 932},
    {"DwordUnderAMultiByteCodePage", "\"V\"=dword:00008193", true, u"33171", 932},
};

}  // namespace
