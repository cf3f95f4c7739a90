// The platform's services: one entry for each function of the platform
// contract (rt/platform.h), under the service's name. The contract check
// (cmake/check-contract.cmake) reads the names from this table and the exact
// signatures from its compiled object, and looks for each in a platform's
// libraries. Compiled for the check alone, never linked into a program.
#include "rt/platform.h"

namespace contract {

struct Service {
  const char* name;
  const void* function;
};

template <typename Function>
const void* Address(Function* function) {
  return reinterpret_cast<const void*>(function);
}

// One entry a line, as the check reads them: {"service", Address(&function)}.
extern const Service kPlatformServices[];
const Service kPlatformServices[] = {
    {"forms", Address(&rt::platform::CreateFormPeer)},
    {"loop", Address(&rt::platform::Open)},
    {"loop", Address(&rt::platform::WaitForEvents)},
    {"message box", Address(&rt::platform::ShowMessageBox)},
    {"ending the process", Address(&rt::platform::EndProgram)},
    {"registry", Address(&rt::reg::OpenKey)},
    {"registry", Address(&rt::reg::QueryValue)},
    {"registry", Address(&rt::reg::CloseKey)},
    {"program start", Address(&rt::StartProgram)},
    {"file search", Address(&rt::FindFile)},
    {"text", Address(&rt::ToAnsi)},
    {"text", Address(&rt::FromAnsi)},
};

}  // namespace contract
