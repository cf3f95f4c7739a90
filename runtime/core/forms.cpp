// The portable half of the forms engine: a form's load, its run-time
// properties, modal showing and the program's run.
#include "rt/forms.h"

#include <algorithm>
#include <string>

#include "rt/error.h"
#include "rt/platform.h"

namespace rt {
namespace {

int g_loadedForms = 0;

}  // namespace

// Run-time state of a loaded form; it starts from the design at each load.
struct Form::Loaded {
  Text caption;
  std::vector<Text> controlCaptions;
  std::unique_ptr<FormPeer> peer;
};

Form::Form(const FormDesign& design) : design_(design) {}

Form::~Form() {
  if (loaded_) --g_loadedForms;
}

bool Form::AnyLoaded() { return g_loadedForms > 0; }

void Form::EnsureLoaded() {
  if (loaded_) return;
  auto state = std::make_unique<Loaded>();
  state->caption = design_.caption;
  for (const ControlDesign& control : design_.controls) state->controlCaptions.emplace_back(control.caption);
  loaded_ = std::move(state);
  ++g_loadedForms;
  loaded_->peer = platform::CreateFormPeer(*this);
  loaded_->peer->SetCaption(loaded_->caption);
  for (std::size_t i = 0; i < design_.controls.size(); ++i)
    loaded_->peer->SetControlCaption(i, loaded_->controlCaptions[i]);
  Load();
}

void Form::Show(ShowMode mode) {
  EnsureLoaded();
  loaded_->peer->Show(mode);
  if (mode == ShowMode::Modal) {
    while (IsLoaded()) platform::WaitForEvents();
  }
}

void Form::Unload() {
  if (!loaded_) return;
  // Keep the state alive until the peer is gone, so late events see it.
  std::unique_ptr<Loaded> state = std::move(loaded_);
  --g_loadedForms;
  state->peer.reset();
}

Text Form::Caption() {
  EnsureLoaded();
  return loaded_->caption;
}

void Form::SetCaption(Text caption) {
  EnsureLoaded();
  loaded_->caption = std::move(caption);
  loaded_->peer->SetCaption(loaded_->caption);
}

std::size_t Form::ControlSlot(std::string_view name, int index) const {
  const auto& controls = design_.controls;
  auto found = std::find_if(controls.begin(), controls.end(), [&](const ControlDesign& c) {
    return name == c.name && index == c.index;
  });
  if (found == controls.end())
    throw Error(ErrorKind::InvalidArgument,
                std::string(design_.name) + " has no control " + std::string(name) +
                    (index >= 0 ? "(" + std::to_string(index) + ")" : ""));
  return static_cast<std::size_t>(found - controls.begin());
}

Text Form::ControlCaption(std::string_view name, int index) {
  const std::size_t slot = ControlSlot(name, index);
  EnsureLoaded();
  return loaded_->controlCaptions[slot];
}

void Form::SetControlCaption(std::string_view name, Text caption, int index) {
  const std::size_t slot = ControlSlot(name, index);
  EnsureLoaded();
  loaded_->controlCaptions[slot] = std::move(caption);
  loaded_->peer->SetControlCaption(slot, loaded_->controlCaptions[slot]);
}

void Form::OnClick(std::size_t control) {
  if (!loaded_ || control >= design_.controls.size()) return;
  const ControlDesign& design = design_.controls[control];
  if (design.click) design.click(*this, design.index);
}

void Form::OnCloseRequest() { Unload(); }

MessageResult ShowMessage(const Text& prompt, MessageButtons buttons, std::optional<Text> title) {
  return platform::ShowMessageBox(prompt, buttons, title ? *title : AppTitle());
}

void End() { platform::EndProgram(); }

}  // namespace rt
