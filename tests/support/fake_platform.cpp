// A platform without windows that records what the forms engine asks of it.
#include "fake_platform.h"

#include <stdexcept>

#include "rt/error.h"
#include "rt/platform.h"

namespace fake {

Platform& Get() {
  static Platform platform;
  return platform;
}

namespace {

// Events record the form's design name, while the peers map is keyed by address, so an owner
// passed as a bare pointer can be turned back into its form's name.
class Peer final : public rt::FormPeer {
 public:
  explicit Peer(rt::Form& form) : name_(form.Design().name) {
    // This comes before anything is recorded, so a failed creation leaves no event and no entry in
    // peers; as the constructor did not finish, no "destroy" follows either.
    if (Get().failCreate) throw rt::Error(rt::ErrorKind::OutOfMemory, "cannot create a window");
    Get().events.push_back("create " + name_);
    Get().peers[this] = name_;
  }
  ~Peer() override {
    Get().events.push_back("destroy " + name_);
    Get().peers.erase(this);
  }
  void SetCaption(const rt::Text& caption) override {
    Get().events.push_back("caption " + name_ + " " + rt::ToUtf8(caption));
  }
  void SetControlCaption(std::size_t, const rt::Text&) override {}
  void Show(rt::ShowMode mode, rt::FormPeer* owner) override {
    Get().events.push_back("show " + name_ + (mode == rt::ShowMode::Modal ? " modal" : "") +
                           (owner ? " owner " + Get().peers.at(owner) : ""));
  }
  void SetEnabled(bool enabled) override { Get().events.push_back((enabled ? "enable " : "disable ") + name_); }
  void Activate() override { Get().events.push_back("activate " + name_); }

 private:
  std::string name_;
};

}  // namespace
}  // namespace fake

namespace rt::platform {

int Open() { return 0; }

std::unique_ptr<FormPeer> CreateFormPeer(Form& form) { return std::make_unique<fake::Peer>(form); }

void WaitForEvents() {
  // Taken out of the platform before it runs, so the handler can install the one for the next wait
  // without replacing itself mid-call.
  auto wait = std::move(fake::Get().onWait);
  if (!wait) throw std::logic_error("a modal form waits for events nobody sends");
  wait();
}

MessageResult ShowMessageBox(const Text& prompt, MessageButtons buttons, const Text& title, FormPeer* owner) {
  fake::Get().messageBoxes.push_back({prompt, buttons, title, owner ? fake::Get().peers.at(owner) : ""});
  // Modal to its owner, as a native box is.
  if (owner) owner->SetEnabled(false);
  // Runs while the owner is disabled, so whatever it records lands between "disable NAME" and
  // "enable NAME".
  if (auto during = std::move(fake::Get().onMessage)) during();
  if (owner) owner->SetEnabled(true);
  return MessageResult::Ok;
}

// Throwing keeps the test process alive, and the catcher reads the status from the exception.
void EndProgram(int status) { throw fake::Ended{status}; }

}  // namespace rt::platform
