// libFuzzer target: any bytes as a hive file, then GetKeyValue over the keys
// the program reads. Neither may crash, no key may stay open, and a refused
// file's message is one short line with no control character in it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "about/frmabout.h"
#include "app/identity.h"
#include "text.h"
#include "hive.h"
#include "rt/error.h"
#include "rt/program.h"
#include "rt/registry.h"

namespace {

struct Probe {
  const char16_t* key;
  const char16_t* value;
};

constexpr Probe kProbes[] = {
    {u"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", u"PATH"},
    {u"SOFTWARE\\Microsoft\\Shared Tools Location", u"MSINFO"},
    {u"SOFTWARE\\Test", u"V"},
    {u"SOFTWARE\\Test", u""},
    {u"SOFTWARE\\CAFÉ", u"prénom"},   // names outside ASCII, in either code page
    {u"SOFTWARE\\表\\Test", u"表"},
};

// True when `message` could act on a terminal or fill it: a control
// character (C0, DEL, or C1 in UTF-8), or more than a few lines' worth.
bool Unsafe(std::string_view message) {
  if (message.size() > 400) return true;
  for (std::size_t i = 0; i < message.size(); ++i) {
    const auto c = static_cast<unsigned char>(message[i]);
    if (c < 0x20 || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < message.size() && static_cast<unsigned char>(message[i + 1]) < 0xA0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The last byte picks the code page, so multi-byte text is fuzzed too.
  rt::host::SetAnsiCodePage(size > 0 && (data[size - 1] & 1) ? 932 : 1252);
  try {
    rt::host::LoadHiveText(bytes, "fuzz.reg");
  } catch (const rt::Error& e) {
    if (e.Kind() != rt::ErrorKind::RegistryHive || Unsafe(e.what())) std::abort();
    return 0;
  }
  for (const Probe& probe : kProbes) {
    std::int32_t root = static_cast<std::int32_t>(rt::reg::kLocalMachine);
    rt::Text key = probe.key, value = probe.value, result = u"unchanged";
    try {
      static rt::Program program(app::Info());
      rt::Instance<frmAbout>().GetKeyValue(root, key, value, result);
    } catch (const rt::Error&) {
    }
    if (rt::host::OpenKeyCount() != 0) std::abort();
  }
  return 0;
}
