// The portable half of the forms engine: a form's load, its run-time
// properties, modality and focus.
#include "rt/forms.h"

#include <algorithm>
#include <string>

#include "rt/design.h"
#include "rt/error.h"
#include "rt/keys.h"
#include "rt/layout.h"
#include "rt/platform.h"
#include "rt/program.h"

namespace rt {
namespace {

bool Clickable(const ControlDesign& c) {
  return c.visible && (c.kind == ControlKind::CommandButton || c.kind == ControlKind::Menu);
}

}  // namespace

std::vector<Form*>& Form::LoadedForms() { return Program::Current().loaded_; }

// Run-time state of a loaded form; it starts from the design at each load.
struct Form::Loaded {
  Text caption;
  std::vector<Text> controlCaptions;
  std::unique_ptr<FormPeer> peer;
  int disabledBy = 0;               // modal forms shown above this one
  Form* owner = nullptr;            // a modal form's owner
  std::vector<Form*> disabled;      // the forms this modal form disabled
  std::optional<std::size_t> focused;
};

Form::Form(const FormDesign& design) : design_(design) {}

// A form loaded only while a program exists, so its list is there to leave.
Form::~Form() { Unload(); }

bool Form::AnyLoaded() { return !LoadedForms().empty(); }

Form* Form::Active() { return ActiveBut(nullptr); }

Form* Form::ActiveBut(const Form* except) {
  const auto& forms = LoadedForms();
  for (auto form = forms.rbegin(); form != forms.rend(); ++form)
    if (*form != except && (*form)->IsEnabled()) return *form;
  return nullptr;
}

bool Form::IsEnabled() const { return loaded_ && loaded_->disabledBy == 0; }

FormPeer* Form::Peer() const { return loaded_ ? loaded_->peer.get() : nullptr; }

std::vector<Form*> Form::DisableOthers(const Form* except) {
  std::vector<Form*> disabled;
  for (Form* other : LoadedForms()) {
    if (other == except) continue;
    if (other->loaded_->disabledBy++ == 0) other->Peer()->SetEnabled(false);
    disabled.push_back(other);
  }
  return disabled;
}

void Form::EnableAgain(const std::vector<Form*>& forms) {
  for (Form* form : forms) {
    if (form->loaded_ && form->loaded_->disabledBy > 0 && --form->loaded_->disabledBy == 0)
      form->Peer()->SetEnabled(true);
  }
}

void Form::EnsureLoaded() {
  if (loaded_) return;
  CheckDesign(design_);  // no window is ever made from a faulty design
  auto state = std::make_unique<Loaded>();
  state->caption = design_.caption;
  for (const ControlDesign& control : design_.controls) state->controlCaptions.emplace_back(control.caption);
  // The form counts as loaded only once its window exists.
  state->peer = platform::CreateFormPeer(*this);
  state->peer->SetCaption(state->caption);
  for (std::size_t i = 0; i < design_.controls.size(); ++i) state->peer->SetControlCaption(i, state->controlCaptions[i]);
  loaded_ = std::move(state);
  LoadedForms().push_back(this);
  Load();
}

void Form::Show(ShowMode mode) {
  EnsureLoaded();
  if (mode == ShowMode::Modal && !loaded_->owner) {
    loaded_->owner = ActiveBut(this);
    loaded_->disabled = DisableOthers(this);
  }
  Form* owner = loaded_->owner;
  loaded_->peer->Show(mode, owner ? owner->Peer() : nullptr);
  if (mode == ShowMode::Modal) {
    while (IsLoaded()) platform::WaitForEvents();
  }
}

void Form::Unload() {
  if (!loaded_) return;
  // Modal forms this one owns go first.
  for (Form* other : std::vector<Form*>(LoadedForms()))
    if (other != this && other->loaded_ && other->loaded_->owner == this) other->Unload();
  if (!loaded_) return;

  // Keep the state alive until the peer is gone, so late events see it.
  std::unique_ptr<Loaded> state = std::move(loaded_);
  auto& forms = LoadedForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  EnableAgain(state->disabled);
  state->peer.reset();
  if (state->owner && state->owner->IsEnabled()) state->owner->Peer()->Activate();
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
  if (found == controls.end()) {
    std::string what(design_.name);
    what.append(" has no control ").append(name);
    if (index >= 0) what.append("(").append(std::to_string(index)).append(")");
    throw Error(ErrorKind::InvalidArgument, std::move(what));
  }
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

Text Form::CopyText(std::u16string_view lineEnd) {
  EnsureLoaded();
  Text text;
  for (std::size_t i : ReadingOrder(design_)) {
    const ControlDesign& c = design_.controls[i];
    if (c.kind == ControlKind::Label && c.visible && !loaded_->controlCaptions[i].empty())
      text += loaded_->controlCaptions[i] + Text(lineEnd);
  }
  return text;
}

void Form::OnClick(std::size_t control) {
  if (!IsEnabled() || control >= design_.controls.size()) return;
  const ControlDesign& design = design_.controls[control];
  if (Clickable(design) && design.click) design.click(*this, design.index);
}

void Form::OnCloseRequest() {
  if (IsEnabled()) Unload();
}

void Form::OnWindowDestroyed() { Unload(); }

KeyOutcome Form::OnKey(const KeyEvent& event) {
  if (!IsEnabled()) return {};
  return DecideKey(design_, event, loaded_->focused);
}

KeyOutcome Form::OnKey(const KeyEvent& event, MenuKeys& menu) {
  if (!IsEnabled()) return {};
  return DecideKey(design_, event, loaded_->focused, menu);
}

void Form::OnFocus(std::size_t control) {
  if (loaded_ && control < design_.controls.size()) loaded_->focused = control;
}

std::optional<std::size_t> Form::OnActivate() {
  if (!loaded_) return std::nullopt;
  loaded_->focused = FocusOnActivate(design_, loaded_->focused);
  return loaded_->focused;
}

MessageResult ShowMessage(const Text& prompt, MessageButtons buttons, std::optional<Text> title) {
  Form* owner = Form::Active();
  // The box is modal to its owner and disables that window itself
  // (rt/platform.h); the owner still counts as disabled meanwhile, so no
  // click, key or close reaches it. Every other form is disabled here.
  const std::vector<Form*> disabled = Form::DisableOthers(owner);
  Form::Loaded* const ownerState = owner ? owner->loaded_.get() : nullptr;
  if (ownerState) ++ownerState->disabledBy;
  const MessageResult result =
      platform::ShowMessageBox(prompt, buttons, title ? *title : AppTitle(), owner ? owner->Peer() : nullptr);
  if (ownerState && owner->loaded_.get() == ownerState) --ownerState->disabledBy;
  Form::EnableAgain(disabled);
  if (owner && owner->IsEnabled()) owner->Peer()->Activate();
  return result;
}

void End() { platform::EndProgram(0); }

void EndOnError(const char* description) {
  static bool showing = false;
  if (!showing) {
    showing = true;
    try {
      ShowMessage(FromUtf8(description), MessageButtons::Ok, AppTitle());
    } catch (...) {
      // Nothing more can be said: the program ends all the same.
    }
    showing = false;
  }
  platform::EndProgram(1);
}

void EndOnEscapedError() {
  try {
    throw;
  } catch (const std::exception& error) {
    EndOnError(error.what());
  } catch (...) {
    EndOnError("unexpected error");
  }
}

}  // namespace rt
