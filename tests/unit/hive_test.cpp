// The hive's compact store: values and keys set, replaced, removed and made
// again, in numbers that make its tables grow and close their gaps; and the
// file's lines found in each encoding.
#include <gtest/gtest.h>

#include <string>

#include "hive.h"
#include "rt/registry.h"
#include "text.h"

namespace {

using rt::host::Hive;
using rt::host::KeyPath;

KeyPath PathOf(std::initializer_list<const char16_t*> names) {
  KeyPath path;
  for (const char16_t* name : names) path.emplace_back(name);
  return path;
}

rt::Text NameOf(int i) { return rt::FromUtf8("V" + std::to_string(i)); }

std::optional<std::string> DataOf(const Hive& hive, Hive::KeyId key, const rt::Text& name) {
  const auto value = hive.Value(key, name);
  if (!value) return std::nullopt;
  return std::string(value->data);
}

// Thousands of values in one key, most removed or replaced in an order that
// leaves gaps all over its table: every value left is found with its last
// data, and no removed one is.
TEST(HiveStore, ValuesRemovedAndReplacedLeaveExactlyTheRest) {
  constexpr int kValues = 5000;
  Hive hive;
  const Hive::KeyId key = hive.Create(PathOf({u"HKEY_LOCAL_MACHINE", u"K"}));
  const Hive::KeyId other = hive.Create(PathOf({u"HKEY_LOCAL_MACHINE", u"OTHER"}));
  for (int i = 0; i < kValues; ++i) {
    hive.SetValue(key, NameOf(i), rt::reg::kBinary, "first" + std::to_string(i));
    hive.SetValue(other, NameOf(i), rt::reg::kDword, "other");
  }
  for (int i = kValues - 1; i >= 0; --i) {
    if (i % 3 != 0) hive.RemoveValue(key, NameOf(i));
    if (i % 5 == 0) hive.SetValue(key, NameOf(i), rt::reg::kSz, "again" + std::to_string(i));
  }
  hive.RemoveValue(key, u"MISSING");
  for (int i = 0; i < kValues; ++i) {
    const auto data = DataOf(hive, key, NameOf(i));
    if (i % 5 == 0)
      EXPECT_EQ(data, "again" + std::to_string(i)) << i;
    else if (i % 3 == 0)
      EXPECT_EQ(data, "first" + std::to_string(i)) << i;
    else
      EXPECT_EQ(data, std::nullopt) << i;
    ASSERT_EQ(DataOf(hive, other, NameOf(i)), "other") << "another key's value of the same name stays: " << i;
  }
  EXPECT_EQ(hive.Value(key, NameOf(0))->type, rt::reg::kSz);
  EXPECT_EQ(hive.Value(key, NameOf(3))->type, rt::reg::kBinary);
}

// Removed keys go with what lay below them; one made again is empty, and
// its old neighbours stay.
TEST(HiveStore, KeysRemovedAndMadeAgainHoldNothingOfTheOldOnes) {
  constexpr int kKeys = 3000;
  Hive hive;
  const auto path = [](int i) { return KeyPath{u"HKEY_CURRENT_USER", u"S", NameOf(i)}; };
  for (int i = 0; i < kKeys; ++i) {
    KeyPath below = path(i);
    below.push_back(u"SUB");
    hive.SetValue(hive.Create(below), u"", rt::reg::kSz, "below");
    hive.SetValue(hive.Create(path(i)), u"V", rt::reg::kSz, "old");
    if (i % 7 == 0) hive.SetReadOnly(*hive.Find(path(i)));
  }
  for (int i = kKeys - 1; i >= 0; --i)
    if (i % 2) hive.Remove(path(i));
  for (int i = 0; i < kKeys; i += 4) hive.Create(path(i + 1));  // odd ones made again
  for (int i = 0; i < kKeys; ++i) {
    KeyPath below = path(i);
    below.push_back(u"SUB");
    const auto key = hive.Find(path(i));
    if (i % 2 == 0) {
      ASSERT_TRUE(key) << i;
      EXPECT_EQ(DataOf(hive, *key, u"V"), "old") << i;
      EXPECT_EQ(hive.IsReadOnly(*key), i % 7 == 0) << i;
      EXPECT_TRUE(hive.Find(below)) << i;
    } else if (i % 4 == 1) {
      ASSERT_TRUE(key) << "made again: " << i;
      EXPECT_EQ(DataOf(hive, *key, u"V"), std::nullopt) << i;
      EXPECT_FALSE(hive.IsReadOnly(*key)) << i;
      EXPECT_FALSE(hive.Find(below)) << i;
    } else {
      EXPECT_FALSE(key) << i;
      EXPECT_FALSE(hive.Find(below)) << i;
    }
  }
}

// A root that is removed stays, empty, and the other roots keep theirs.
TEST(HiveStore, ARemovedRootStaysEmpty) {
  Hive hive;
  const KeyPath users{u"HKEY_USERS"};
  hive.SetValue(*hive.Find(users), u"V", rt::reg::kSz, "root");
  hive.Create(PathOf({u"HKEY_USERS", u"K"}));
  hive.Create(PathOf({u"HKEY_CURRENT_CONFIG", u"K"}));
  hive.Remove(users);
  ASSERT_TRUE(hive.Find(users));
  EXPECT_EQ(DataOf(hive, *hive.Find(users), u"V"), std::nullopt);
  EXPECT_FALSE(hive.Find(PathOf({u"HKEY_USERS", u"K"})));
  EXPECT_TRUE(hive.Find(PathOf({u"HKEY_CURRENT_CONFIG", u"K"})));
  EXPECT_FALSE(hive.Find(PathOf({u"HKEY_NOWHERE"})));
  EXPECT_FALSE(hive.Find({}));
}

// A UTF-16 file breaks its lines at U+000A alone: bytes 0x0A inside other
// characters (U+0A00, U+0A0A, U+010A), even as "0A 00" across two of them
// (U+0A0A then U+0100), break nothing.
TEST(HiveStore, AUtf16FileBreaksLinesOnlyAtLineFeeds) {
  rt::host::SetAnsiCodePage(65001);  // values come back as UTF-8
  const std::u16string text =
      u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"\u0A00\u0A0A\u0100\u010A\"\r\n"
      u"\"W\"=\"w\"";
  rt::host::LoadHiveText("\xFF\xFE" + rt::ToUtf16Le(text) + "x", "utf16.reg");  // and an odd last byte
  rt::reg::Key key = 0;
  ASSERT_EQ(rt::reg::OpenKey(rt::reg::kLocalMachine, "K", 0, rt::reg::kRead, key), rt::reg::kSuccess);
  for (const auto& [name, data] : {std::pair<std::string, std::string>{"V", "\u0A00\u0A0A\u0100\u010A"}, {"W", "w"}}) {
    std::string buffer(64, '\0');
    std::uint32_t type = 0, size = 64;
    EXPECT_EQ(rt::reg::QueryValue(key, name, type, reinterpret_cast<std::uint8_t*>(buffer.data()), size),
              rt::reg::kSuccess);
    EXPECT_EQ(buffer.substr(0, size), data + '\0') << name;
  }
  rt::reg::CloseKey(key);
  rt::host::SetAnsiCodePage(1252);
  rt::host::LoadHiveText("Windows Registry Editor Version 5.00\n", "empty");
}

}  // namespace
