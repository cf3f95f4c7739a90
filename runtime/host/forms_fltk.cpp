// The host's form peer: a loaded form as an FLTK window with its controls,
// laid out from the design in twips at the display's DPI.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "display.h"
#include "fltk_widgets.h"
#include "rt/icon.h"
#include "rt/platform.h"
#include "rt/twips.h"
#include "x11_window.h"

namespace rt::host {
namespace {

// Builds an FLTK window from a form's design and sends its clicks and close requests back to the
// form. The constructor runs Build(), which makes the window and its widgets; captions come in
// through the setters, and Show maps the window and gives a button the focus. Widgets, captions
// and bindings are parallel vectors indexed by control slot, and a callback finds its control
// through a pointer into the bindings. Once the window is shown, a changed control caption
// publishes the description of the controls again.
int Px(int twips) { return TwipsToPixels(twips, Dpi()); }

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

class FltkFormPeer final : public FormPeer {
 public:
  explicit FltkFormPeer(Form& form);
  ~FltkFormPeer() override;

  void SetCaption(const Text& caption) override;
  void SetControlCaption(std::size_t control, const Text& caption) override;
  void Show(ShowMode mode) override;

 private:
  void Build();
  Fl_Widget* MakeControl(std::size_t slot, int originX, int originY);
  void Publish();
  static void OnWidget(Fl_Widget* widget, void* data);
  static void OnWindow(Fl_Widget* widget, void* data);

  Form& form_;
  const FormDesign& design_;
  // Height of the menu bar in pixels, 0 without menus. Build adds it to the top of what lies in
  // the window, and Publish takes it off again.
  int clientTop_ = 0;
  FormWindow* window_ = nullptr;  // owns every widget below
  Fl_Menu_Bar* menuBar_ = nullptr;
  // FLTK's menu bar keeps a pointer to this array instead of a copy, and the items point into
  // captions_ and bindings_ in turn.
  std::vector<Fl_Menu_Item> menu_;
  std::vector<Fl_Widget*> widgets_;  // by control slot; null for menus
  std::vector<std::string> captions_;
  struct Binding {
    FltkFormPeer* peer;
    std::size_t slot;
  };
  std::vector<Binding> bindings_;  // callback data, one a control; never resized after Build()
};

FltkFormPeer::FltkFormPeer(Form& form) : form_(form), design_(form.Design()) { Build(); }

FltkFormPeer::~FltkFormPeer() {
  // The peer may go from inside one of its own widgets' callbacks.
  window_->hide();
  // Deletion waits for FLTK's event loop, so a button whose callback led here still exists while
  // that callback returns.
  Fl::delete_widget(window_);
}

void FltkFormPeer::Build() {
  const auto& controls = design_.controls;
  const bool hasMenu = std::any_of(controls.begin(), controls.end(),
                                   [](const ControlDesign& c) { return c.kind == ControlKind::Menu; });
  clientTop_ = hasMenu ? MenuBarHeight() : 0;
  const int width = Px(design_.clientWidth);
  const int height = Px(design_.clientHeight) + clientTop_;
  window_ = new FormWindow(Px(design_.left), Px(design_.top), width, height);
  window_->callback(&FltkFormPeer::OnWindow, this);
  captions_.resize(controls.size());
  widgets_.assign(controls.size(), nullptr);
  // Filled before the first widget is made, since MakeControl hands out the addresses of these
  // elements.
  for (std::size_t i = 0; i < controls.size(); ++i) bindings_.push_back({this, i});

  window_->begin();
  if (hasMenu) {
    menuBar_ = new Fl_Menu_Bar(0, 0, width, clientTop_);
    const FontChoice font = FontFor(nullptr);
    menuBar_->textfont(font.face);
    menuBar_->textsize(font.size);
    menuBar_->box(FL_FLAT_BOX);
    menuBar_->down_box(FL_FLAT_BOX);
  }
  // Controls in stored order, which is also their drawing order; frames hold
  // the controls that name them as container.
  std::map<std::string, Fl_Group*> frames;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlDesign& c = controls[i];
    if (c.kind == ControlKind::Menu) continue;
    Fl_Group* parent = window_;
    // Design positions count from the container, FLTK's from the window. Under a 24-pixel menu
    // bar, a frame 20 pixels down sits at y 44, and a control 10 pixels down inside it at 54.
    int originX = 0, originY = clientTop_;
    if (c.container) {
      // A frame has to be stored before the controls it holds: at() throws for a container not
      // made yet.
      parent = frames.at(c.container);
      originX = parent->x();
      originY = parent->y();
    }
    parent->begin();
    widgets_[i] = MakeControl(i, originX, originY);
    // end() makes the parent's own parent current, which for the window is none, so the window is
    // opened again below before the next control.
    parent->end();
    if (c.kind == ControlKind::Frame) frames[c.name] = static_cast<Fl_Group*>(widgets_[i]);
    window_->begin();
  }
  window_->end();
}

// Makes one control's widget, which joins the group that is open at the time. Menu entries give
// null, as they exist only as items of the menu bar.
Fl_Widget* FltkFormPeer::MakeControl(std::size_t slot, int originX, int originY) {
  const ControlDesign& c = design_.controls[slot];
  const FontChoice font = FontFor(c.font ? &*c.font : nullptr);
  // The origin is in pixels already, so only the control's own measures are converted. A twip is
  // 1/1440 inch: at 96 DPI, 1440 twips make 96 pixels.
  const int x = originX + Px(c.left), y = originY + Px(c.top), w = Px(c.width), h = Px(c.height);
  Fl_Widget* widget = nullptr;
  switch (c.kind) {
    case ControlKind::CommandButton: {
      auto* button = new CommandButton(x, y, w, h, c.isDefault, c.isCancel);
      button->callback(&FltkFormPeer::OnWidget, &bindings_[slot]);
      widget = button;
      break;
    }
    case ControlKind::Frame: {
      auto* frame = new FrameGroup(x, y, w, h);
      // An FLTK group opens itself when constructed; left open, it would take in the widgets made
      // next.
      frame->end();
      widget = frame;
      break;
    }
    case ControlKind::Label:
      widget = new LabelBox(x, y, w, h, c.alignment);
      break;
    case ControlKind::PictureBox: {
      auto* picture = new PictureBox(x, y, w, h);
      if (c.showsAppIcon) picture->SetImage(AppIcon(), c.autoSize);
      widget = picture;
      break;
    }
    case ControlKind::Line:
      // A line is placed by its two end points instead of a box. Its colour, black if the design
      // has none, goes in here, which is why the label colour below passes lines over.
      widget = new LineWidget(originX + Px(c.from.x), originY + Px(c.from.y), originX + Px(c.to.x),
                              originY + Px(c.to.y), c.borderWidth, c.foreColor.value_or(0));
      break;
    case ControlKind::Menu:
      return nullptr;
  }
  widget->labelfont(font.face);
  widget->labelsize(font.size);
  if (c.foreColor && c.kind != ControlKind::Line) widget->labelcolor(FltkColour(*c.foreColor));
  if (!c.visible) widget->hide();
  return widget;
}

void FltkFormPeer::SetCaption(const Text& caption) {
  const std::string utf8 = ToUtf8(caption);
  window_->copy_label(utf8.c_str());
  SetWindowName(*window_, utf8);
}

// A new menu caption may move the characters the old item pointed to, so all the items are
// rebuilt. Lines and picture boxes keep a caption only for the published description.
void FltkFormPeer::SetControlCaption(std::size_t slot, const Text& caption) {
  captions_[slot] = ToUtf8(caption);
  const ControlDesign& c = design_.controls[slot];
  if (c.kind == ControlKind::Menu) {
    menu_.clear();
    for (std::size_t i = 0; i < design_.controls.size(); ++i) {
      if (design_.controls[i].kind != ControlKind::Menu) continue;
      Fl_Menu_Item item{};
      item.text = captions_[i].c_str();
      item.callback_ = &FltkFormPeer::OnWidget;
      item.user_data_ = &bindings_[i];
      menu_.push_back(item);
    }
    // FLTK finds the end of a menu array by an item without text.
    menu_.push_back(Fl_Menu_Item{});
    menuBar_->menu(menu_.data());
  } else if (c.kind != ControlKind::Line && c.kind != ControlKind::PictureBox) {
    widgets_[slot]->copy_label(EscapeSymbols(captions_[slot]).c_str());
  }
  // Captions set before the window is shown are published by Show.
  if (window_->shown()) Publish();
}

void FltkFormPeer::Show(ShowMode mode) {
  // FLTK takes the modal flag only before the window is shown, so this precedes Map.
  if (mode == ShowMode::Modal) window_->set_modal();
  WindowHints hints;
  hints.decorated = design_.borderStyle != BorderStyle::NoBorder;
  hints.dialog = design_.borderStyle == BorderStyle::FixedDialog;
  hints.modal = mode == ShowMode::Modal;
  hints.manualPosition = design_.startUpPosition == StartUpPosition::Manual;
  hints.skipTaskbar = !design_.showInTaskbar;
  hints.icon = design_.showsAppIcon ? &AppIconImage() : nullptr;
  window_->Map(hints);
  // Focus goes to the first control in tab order that takes it.
  Fl_Widget* first = nullptr;
  int firstTab = 0;
  for (std::size_t i = 0; i < widgets_.size(); ++i) {
    if (!widgets_[i] || design_.controls[i].kind != ControlKind::CommandButton || !widgets_[i]->visible()) continue;
    // The first candidate is taken whatever its index, so the initial 0 is never compared. On a
    // tie the lower slot wins: tab indexes 3, 1, 1 in slots 0 to 2 choose slot 1.
    if (!first || design_.controls[i].tabIndex < firstTab) {
      first = widgets_[i];
      firstTab = design_.controls[i].tabIndex;
    }
  }
  if (first) first->take_focus();
  Publish();
}

// Each control gives one line in slot order, its fields parted by tabs and the four numbers of its
// box by spaces. A menu entry has no widget, so its box is all zeros and it counts as visible.
void FltkFormPeer::Publish() {
  std::string description;
  for (std::size_t i = 0; i < design_.controls.size(); ++i) {
    const ControlDesign& c = design_.controls[i];
    const Fl_Widget* w = widgets_[i];
    const int x = w ? w->x() : 0, y = w ? w->y() - clientTop_ : 0;
    description += std::string(c.name) + '\t' + std::to_string(c.index) + '\t' + KindName(c.kind) + '\t' +
                   std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(w ? w->w() : 0) + ' ' +
                   std::to_string(w ? w->h() : 0) + '\t' + (w && !w->visible() ? "hidden" : "visible") + '\t' +
                   captions_[i] + '\n';
  }
  PublishControls(*window_, description);
}

void FltkFormPeer::OnWidget(Fl_Widget*, void* data) {
  const auto* binding = static_cast<const Binding*>(data);
  // The click may destroy the peer and its bindings, so nothing may use them after this call.
  binding->peer->form_.OnClick(binding->slot);
}

void FltkFormPeer::OnWindow(Fl_Widget*, void* data) {
  // FLTK sends Esc here when no control took it; only a close request counts.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  // This callback replaces FLTK's default one, which hides the window; whether it closes is left
  // to the form.
  static_cast<FltkFormPeer*>(data)->form_.OnCloseRequest();
}

}  // namespace
}  // namespace rt::host

namespace rt::platform {

std::unique_ptr<FormPeer> CreateFormPeer(Form& form) { return std::make_unique<host::FltkFormPeer>(form); }

void WaitForEvents() { Fl::wait(); }

}  // namespace rt::platform
