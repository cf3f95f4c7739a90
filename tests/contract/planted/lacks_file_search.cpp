// A platform with two services missing: it has no file search at all, and
// its program start takes the path by value, so it is another function than
// the contract's. The contract check must name both.
#include <cstdlib>

#include "rt/platform.h"

namespace rt {

namespace platform {
std::unique_ptr<FormPeer> CreateFormPeer(Form&) { return nullptr; }
int Open() { return 0; }
void WaitForEvents() {}
MessageResult ShowMessageBox(const Text&, MessageButtons, const Text&, FormPeer*) { return MessageResult::Ok; }
void EndProgram(int status) { std::_Exit(status); }
}  // namespace platform

namespace reg {
long OpenKey(Key, const std::string&, std::uint32_t, std::uint32_t, Key&) { return 2; }
long QueryValue(Key, const std::string&, std::uint32_t&, std::uint8_t*, std::uint32_t&) { return 2; }
long CloseKey(Key) { return 6; }
}  // namespace reg

long StartProgram(Text, WindowStyle) { return 0; }
std::string ToAnsi(std::u16string_view) { return {}; }
Text FromAnsi(std::string_view) { return {}; }

}  // namespace rt
