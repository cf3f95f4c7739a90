// frmAbout::StartSysInfo: starts the System Information tool, found through
// the registry, or says that it is not available.
#include <new>

#include "about/frmabout.h"
#include "rt/error.h"
#include "rt/registry.h"
#include "rt/shell.h"

namespace {

constexpr std::int32_t HKEY_LOCAL_MACHINE = static_cast<std::int32_t>(rt::reg::kLocalMachine);

const rt::Text kToolPathKey = u"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const rt::Text kToolPathValue = u"PATH";
const rt::Text kToolFolderKey = u"SOFTWARE\\Microsoft\\Shared Tools Location";
const rt::Text kToolFolderValue = u"MSINFO";
const rt::Text kToolFile = u"\\MSINFO32.EXE";
const rt::Text kUnavailable = u"Les informations système ne sont pas disponibles actuellement";

}  // namespace

void frmAbout::StartSysInfo() {
  try {
    std::int32_t root = HKEY_LOCAL_MACHINE;
    rt::Text key = kToolPathKey, value = kToolPathValue;
    rt::Text SysInfoPath;
    if (GetKeyValue(root, key, value, SysInfoPath)) {
      rt::StartProgram(SysInfoPath, rt::WindowStyle::NormalFocus);
      return;
    }
    key = kToolFolderKey;
    value = kToolFolderValue;
    if (GetKeyValue(root, key, value, SysInfoPath) && !rt::FindFile(SysInfoPath + kToolFile).empty()) {
      SysInfoPath += kToolFile;
      rt::StartProgram(SysInfoPath, rt::WindowStyle::NormalFocus);
      return;
    }
  } catch (const rt::Error&) {
    // Every failure ends in the one message below (rt/error.h).
  } catch (const std::bad_alloc&) {
  }
  rt::ShowMessage(kUnavailable, rt::MessageButtons::Ok);
}
