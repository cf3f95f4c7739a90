// The host's form peer: a loaded form as an FLTK window with its controls,
// placed from the forms engine's layout at the display's DPI, with the
// keyboard, focus and modality the engine decides.
#include <FL/Fl.H>
#include <FL/x.H>

#include <algorithm>
#include <string>
#include <vector>

#include "display.h"
#include "clipboard.h"
#include "controls.h"
#include "form_peer.h"
#include "rt/design.h"
#include "rt/keys.h"
#include "rt/platform.h"
#include "published_controls.h"
#include "window.h"

namespace rt::host {
namespace {

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::CommandButton: return "CommandButton";
    case ControlKind::Frame: return "Frame";
    case ControlKind::Label: return "Label";
    case ControlKind::PictureBox: return "PictureBox";
    case ControlKind::Line: return "Line";
    case ControlKind::Menu: return "Menu";
  }
  return "?";
}

// The runtime's key for FLTK's (Fl::event_key(), letters in lower case).
Key KeyOf(int key) {
  switch (key) {
    case FL_Enter:
    case FL_KP_Enter: return Key::Enter;
    case FL_Escape: return Key::Escape;
    case ' ': return Key::Space;
    case FL_Down: return Key::Down;
    case FL_Left: return Key::Left;
    case FL_Right: return Key::Right;
    case FL_F + 10: return Key::F10;
    case FL_Alt_L:
    case FL_Alt_R: return Key::Alt;
    case 'c': return Key::C;
    case FL_Insert: return Key::Insert;
    default: return Key::Other;
  }
}

bool IsMouse(int event) {
  return event == FL_PUSH || event == FL_RELEASE || event == FL_DRAG || event == FL_MOUSEWHEEL;
}

class FltkFormPeer final : public FormPeer, public WindowEvents {
 public:
  explicit FltkFormPeer(Form& form);
  ~FltkFormPeer() override;

  void SetCaption(const Text& caption) override;
  void SetControlCaption(std::size_t control, const Text& caption) override;
  void Show(ShowMode mode, FormPeer* owner) override;
  void SetEnabled(bool enabled) override;
  void Activate() override;

  bool OnEvent(int event) override;
  void OnDestroyed() override { form_.OnWindowDestroyed(); }  // destroys this peer
  bool OnMinimized() override { return form_.OnMinimized(); }
  FormWindow* window() const { return window_; }

 private:
  void Build();
  void Stack();
  std::vector<std::size_t> Stacked() const;
  Fl_Widget* MakeControl(std::size_t slot, const PixelRect& r);
  bool OnKey(int event);
  void Focus(std::optional<std::size_t> slot);
  void Highlight(std::optional<std::size_t> entry);
  std::string Describe() const;
  void Publish();
  static void OnWidget(Fl_Widget* widget, void* data);
  static void OnWindow(Fl_Widget* widget, void* data);

  Form& form_;
  const FormDesign& design_;
  const FormLayout layout_;
  FormWindow* window_ = nullptr;  // owns every widget below
  MenuBar* menuBar_ = nullptr;
  std::vector<std::size_t> menuSlots_;  // control slots of the menu entries, in order
  MenuKeys menuKeys_;
  bool enabled_ = true;
  std::vector<Fl_Widget*> widgets_;  // by control slot; null for menus
  std::vector<std::string> captions_;
  struct Binding {
    FltkFormPeer* peer;
    std::size_t slot;
  };
  std::vector<Binding> bindings_;  // callback data, one a control; never resized after Build()
};

FltkFormPeer::FltkFormPeer(Form& form)
    : form_(form), design_(form.Design()), layout_(LayoutAt(design_, Dpi(), HighContrast())),
      menuSlots_(MenuEntries(design_)), menuKeys_(menuSlots_.size()) {
  Build();
}

FltkFormPeer::~FltkFormPeer() {
  window_->SetEvents(nullptr);
  // The peer may go from inside one of its own widgets' callbacks.
  if (window_->destroyed())
    ForgetDestroyedWindow(*window_);
  else
    window_->hide();
  Fl::delete_widget(window_);
}

void FltkFormPeer::Build() {
  const auto& controls = design_.controls;
  const int width = layout_.clientWidth;
  // At the stored position, which the window keeps within the work area
  // (WindowHints::keepInWorkArea).
  window_ = new FormWindow(layout_.origin.x, layout_.origin.y, width, layout_.clientHeight + layout_.menuBand);
  window_->color(FltkColour(layout_.background));
  window_->callback(&FltkFormPeer::OnWindow, this);
  window_->SetEvents(this);
  captions_.resize(controls.size());
  widgets_.assign(controls.size(), nullptr);
  for (std::size_t i = 0; i < controls.size(); ++i) bindings_.push_back({this, i});

  window_->begin();
  if (!menuSlots_.empty()) {
    menuBar_ = new MenuBar(0, 0, width, layout_.menuBand);
    const FontChoice font = FontFor(nullptr, layout_.fontPixels[menuSlots_[0]]);
    menuBar_->labelfont(font.face);
    menuBar_->labelsize(font.size);
    menuBar_->color(FltkColour(layout_.background));
    menuBar_->labelcolor(FltkColour(layout_.colours[menuSlots_[0]]));
    menuBar_->onChoose = [this](std::size_t entry) {
      Highlight(std::nullopt);
      form_.OnClick(menuSlots_[entry]);
    };
  }
  // The frames first, then every other control, each in stored order: a
  // frame holds the controls that name it as container, wherever the table
  // stores them (the core has checked the design: rt/design.h). Their
  // drawing order is the plan's, set once they all exist.
  for (const bool framesPass : {true, false}) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const ControlDesign& c = controls[i];
      if (c.kind == ControlKind::Menu || (c.kind == ControlKind::Frame) != framesPass) continue;
      const std::optional<std::size_t> frame = FrameOf(design_, c);
      Fl_Group* parent = frame ? static_cast<Fl_Group*>(widgets_[*frame]) : window_;
      parent->begin();
      const PixelRect& r = layout_.controls[i];
      widgets_[i] = MakeControl(i, {r.x, r.y + layout_.menuBand, r.w, r.h});
      parent->end();
      window_->begin();
    }
  }
  window_->end();
  Stack();
}

// FLTK draws a group's children first to last, so the last one drawn is on
// top: each widget goes to the end of its group, from the bottom of the
// plan's stacking order up.
void FltkFormPeer::Stack() {
  for (auto slot = layout_.stacking.rbegin(); slot != layout_.stacking.rend(); ++slot) {
    Fl_Widget* widget = widgets_[*slot];
    if (widget && widget->parent()) widget->parent()->add(widget);
  }
}

// The controls as FLTK stacks them, top first: a group's children lie above
// the group.
std::vector<std::size_t> FltkFormPeer::Stacked() const {
  std::vector<std::size_t> order;
  const auto walk = [&](Fl_Group& group, const auto& self) -> void {
    for (int i = group.children(); i-- > 0;) {
      Fl_Widget* child = group.child(i);
      const auto found = std::find(widgets_.begin(), widgets_.end(), child);
      if (found == widgets_.end()) continue;
      if (Fl_Group* inner = child->as_group()) self(*inner, self);
      order.push_back(static_cast<std::size_t>(found - widgets_.begin()));
    }
  };
  walk(*window_, walk);
  return order;
}

Fl_Widget* FltkFormPeer::MakeControl(std::size_t slot, const PixelRect& r) {
  const ControlDesign& c = design_.controls[slot];
  Fl_Widget* widget = nullptr;
  switch (c.kind) {
    case ControlKind::CommandButton: {
      auto* button = new CommandButton(r.x, r.y, r.w, r.h, c.isDefault);
      button->callback(&FltkFormPeer::OnWidget, &bindings_[slot]);
      button->onFocus = [this, slot] {
        form_.OnFocus(slot);
        if (window_->shown()) Publish();
      };
      widget = button;
      break;
    }
    case ControlKind::Frame: {
      auto* frame = new FrameGroup(r.x, r.y, r.w, r.h);
      frame->end();
      widget = frame;
      break;
    }
    case ControlKind::Label:
      widget = new LabelBox(r.x, r.y, r.w, r.h, c.alignment);
      break;
    case ControlKind::PictureBox:
      widget = new PictureBox(r.x, r.y, r.w, r.h, c.showsAppIcon ? AppIcon::At(layout_.iconSize).image() : nullptr);
      break;
    case ControlKind::Line:
      widget = new LineWidget(r, layout_.colours[slot]);
      break;
    case ControlKind::Menu:
      return nullptr;
  }
  const FontChoice font = FontFor(c.font ? &*c.font : nullptr, layout_.fontPixels[slot]);
  widget->labelfont(font.face);
  widget->labelsize(font.size);
  if (c.kind != ControlKind::Line) widget->labelcolor(FltkColour(layout_.colours[slot]));
  if (!c.visible) widget->hide();
  return widget;
}

void FltkFormPeer::SetCaption(const Text& caption) {
  const std::string utf8 = ToUtf8(caption);
  window_->copy_label(utf8.c_str());
  SetWindowName(*window_, utf8);
}

void FltkFormPeer::SetControlCaption(std::size_t slot, const Text& caption) {
  captions_[slot] = ToUtf8(caption);
  const ControlDesign& c = design_.controls[slot];
  if (c.kind == ControlKind::Menu) {
    std::vector<std::string> entries;
    for (std::size_t i : menuSlots_) entries.push_back(captions_[i]);
    menuBar_->SetEntries(std::move(entries));
  } else if (c.kind != ControlKind::Line && c.kind != ControlKind::PictureBox) {
    widgets_[slot]->copy_label(PlainLabel(caption, c.kind).c_str());
  }
  if (window_->shown()) Publish();
}

void FltkFormPeer::Show(ShowMode mode, FormPeer* owner) {
  WindowHints hints;
  hints.decorated = design_.borderStyle != BorderStyle::NoBorder;
  hints.dialog = design_.borderStyle == BorderStyle::FixedDialog;
  hints.modal = mode == ShowMode::Modal;
  hints.manualPosition = design_.startUpPosition == StartUpPosition::Manual;
  hints.keepInWorkArea = hints.manualPosition;
  hints.skipTaskbar = !design_.showInTaskbar;
  hints.owner = owner ? static_cast<FltkFormPeer*>(owner)->window_ : nullptr;
  hints.icon = design_.showsAppIcon ? &AppIcon::At(layout_.iconSize).pixels() : nullptr;
  window_->Map(hints, Describe());
  Focus(form_.OnActivate());  // FLTK would create the window itself if it were not there yet
  Publish();
}

void FltkFormPeer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) {
    menuKeys_.Leave();
    Highlight(std::nullopt);
  }
}

void FltkFormPeer::Activate() {
  window_->show();  // raises it
  ActivateWindow(*window_);
  Focus(form_.OnActivate());
  Publish();
}

bool FltkFormPeer::OnEvent(int event) {
  if (!enabled_) {
    // Like a disabled owner on Windows: its keys go to the form that takes
    // input, and a click or the focus (a window manager may hand it over)
    // brings that form forward.
    Form* active = Form::Active();
    auto* peer = active ? static_cast<FltkFormPeer*>(active->Peer()) : nullptr;
    if ((event == FL_KEYBOARD || event == FL_KEYUP) && peer) return peer->OnKey(event);
    if ((event == FL_PUSH || event == FL_FOCUS) && peer && peer != this) peer->Activate();
    if (event == FL_FOCUS) return true;
    return IsMouse(event);
  }
  switch (event) {
    case FL_KEYBOARD:
    case FL_KEYUP:
      return OnKey(event);
    case FL_PUSH:
      menuKeys_.Leave();
      Highlight(std::nullopt);
      return false;
    case FL_FOCUS:
      Fl::handle_(event, window_);
      Focus(form_.OnActivate());
      Publish();
      return true;
    case FL_UNFOCUS:
      menuKeys_.Leave();
      Highlight(std::nullopt);
      return false;
    default:
      return false;
  }
}

// Every key press and release goes to the engine, with the menu bar the
// runtime draws; the outcome is applied as it says.
bool FltkFormPeer::OnKey(int event) {
  const int held = Fl::event_state();
  const KeyOutcome outcome = form_.OnKey({.key = KeyOf(Fl::event_key()), .pressed = event == FL_KEYBOARD,
                                          .ctrl = (held & FL_CTRL) != 0, .alt = (held & FL_ALT) != 0},
                                         menuKeys_);
  Highlight(outcome.highlighted);
  if (outcome.copy) SetClipboardText(form_.CopyText(u"\n"));
  if (outcome.press) form_.OnClick(*outcome.press);  // may unload this form: nothing follows
  return outcome.consumed;
}

void FltkFormPeer::Focus(std::optional<std::size_t> slot) {
  if (slot && widgets_[*slot]) widgets_[*slot]->take_focus();
}

void FltkFormPeer::Highlight(std::optional<std::size_t> entry) {
  if (!menuBar_ || menuBar_->highlighted() == entry) return;
  menuBar_->SetHighlighted(entry);
  if (window_->shown()) Publish();
}

// Top of the stacking order first, then the menu entries.
std::string FltkFormPeer::Describe() const {
  std::string description;
  std::vector<std::size_t> order = Stacked();
  order.insert(order.end(), menuSlots_.begin(), menuSlots_.end());
  for (std::size_t i : order) {
    const ControlDesign& c = design_.controls[i];
    const Fl_Widget* w = widgets_[i];
    PixelRect rect = layout_.controls[i];
    const char* state = w && w == Fl::focus() ? "focused" : "";
    if (c.kind == ControlKind::Menu) {
      const std::size_t entry = static_cast<std::size_t>(
          std::find(menuSlots_.begin(), menuSlots_.end(), i) - menuSlots_.begin());
      rect = menuBar_->EntryBox(entry);
      rect.y -= layout_.menuBand;
      if (menuBar_->highlighted() == entry) state = "highlighted";
    }
    description += DescribeControl(c.name, c.index, KindName(c.kind), rect, c.visible, captions_[i], state);
  }
  return description;
}

void FltkFormPeer::Publish() { PublishControls(*window_, Describe()); }

void FltkFormPeer::OnWidget(Fl_Widget*, void* data) {
  const auto* binding = static_cast<const Binding*>(data);
  binding->peer->form_.OnClick(binding->slot);
}

void FltkFormPeer::OnWindow(Fl_Widget*, void* data) {
  if (IsCloseRequest()) static_cast<FltkFormPeer*>(data)->form_.OnCloseRequest();
}

}  // namespace

Fl_Window* WindowOf(FormPeer& peer) { return static_cast<FltkFormPeer&>(peer).window(); }

}  // namespace rt::host

namespace rt::platform {

std::unique_ptr<FormPeer> CreateFormPeer(Form& form) { return std::make_unique<host::FltkFormPeer>(form); }

}  // namespace rt::platform
