// libFuzzer target: any bytes as a hive file, then GetKeyValue over the keys
// the program reads. Neither may crash, and no key may stay open.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "about/frmabout.h"
#include "ansi.h"
#include "hive.h"
#include "rt/error.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The last byte picks the code page, so multi-byte text is fuzzed too.
  rt::host::SetAnsiCodePage(size > 0 && (data[size - 1] & 1) ? 932 : 1252);
  try {
    rt::host::LoadHiveText(bytes, "fuzz.reg");
  } catch (const rt::Error&) {  // the hive's own, ErrorKind::RegistryHive
    return 0;
  }
  for (const Probe& probe : kProbes) {
    std::int32_t root = static_cast<std::int32_t>(rt::reg::kLocalMachine);
    rt::Text key = probe.key, value = probe.value, result = u"unchanged";
    try {
      rt::Instance<frmAbout>().GetKeyValue(root, key, value, result);
    } catch (const rt::Error&) {
    }
    if (rt::host::OpenKeyCount() != 0) std::abort();
  }
  return 0;
}
