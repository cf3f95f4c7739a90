// The forms engine: forms described as data (a property sheet and a control
// table in twips), form classes with short event handlers, program-wide form
// instances (rt/program.h), modal showing, message boxes and ending the
// program.
//
// Nothing here names a platform type; runtime/host and runtime/win32 each
// implement the peer that turns a loaded form into real windows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "rt/text.h"

namespace rt {

class Form;
class FormPeer;
class MenuKeys;
struct KeyEvent;
struct KeyOutcome;

// 0x00BBGGRR
using Colour = std::uint32_t;

enum class ControlKind { CommandButton, Frame, Label, PictureBox, Line, Menu };
enum class BorderStyle { NoBorder = 0, FixedSingle = 1, Sizable = 2, FixedDialog = 3 };
enum class StartUpPosition { Manual = 0, CenterOwner = 1, CenterScreen = 2, WindowsDefault = 3 };
enum class Alignment { LeftJustify = 0, RightJustify = 1, Center = 2 };
enum class BackStyle { Transparent = 0, Opaque = 1 };
enum class LineStyle { Transparent = 0, Solid = 1, Dash = 2, Dot = 3, InsideSolid = 6 };

struct FontDesign {
  const char* name;
  double size;  // points
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  int charset = 0;  // 0 is ANSI
};

struct Point {
  int x;
  int y;
};

// Called with the control's array index (-1 for a control outside an array).
using ClickHandler = void (*)(Form& form, int index);

struct ControlDesign {
  const char* name;
  int index = -1;  // element of a control array, or -1
  ControlKind kind;
  const char* container = nullptr;  // a frame's name, or the form
  const char16_t* caption = u"";
  int left = 0, top = 0, width = 0, height = 0;  // twips, from the container
  Point from{}, to{};                            // twips, lines only
  int tabIndex = -1;  // keyboard focus order among controls that take the focus (rt/keys.h)
  bool visible = true;
  bool isDefault = false;  // Enter clicks it
  bool isCancel = false;   // Esc clicks it
  bool showsAppIcon = false;
  bool autoSize = false;  // picture boxes: size to the picture
  Alignment alignment = Alignment::LeftJustify;
  BackStyle backStyle = BackStyle::Opaque;
  std::optional<Colour> foreColor{};
  const FontDesign* font = nullptr;  // a constant of the design, or null: the runtime's default font
  int borderWidth = 1;               // lines, in pixels
  LineStyle borderStyle = LineStyle::Solid;
  ClickHandler click = nullptr;
};

// A form's design is constant data: a constexpr FormDesign whose controls
// are a span over a constant array, so that building it costs no code. What
// is known only at run time is set in the form's Load().
struct FormDesign {
  const char* name;
  const char16_t* caption;
  BorderStyle borderStyle;
  bool minButton = false;
  bool maxButton = false;
  bool showInTaskbar = false;
  StartUpPosition startUpPosition;
  int left = 0, top = 0;  // twips: the client area's screen position
  int clientWidth, clientHeight;
  bool showsAppIcon = true;
  std::span<const ControlDesign> controls{};  // in the order the form stores them
};

enum class ShowMode { Modeless = 0, Modal = 1 };

// A message box's buttons, and the one the user pressed. Ok: an OK button
// alone, and no icon.
enum class MessageButtons { Ok };
enum class MessageResult { Ok };

// Shows a modal message box, owned by the active form; every form is
// disabled until it closes (the owner by the box itself, rt/platform.h). The title defaults to the application title.
MessageResult ShowMessage(const Text& prompt, MessageButtons buttons = MessageButtons::Ok,
                          std::optional<Text> title = std::nullopt);

// A window class. Showing loads it: the controls are created from the design,
// Load() runs, then the window appears. Unloading destroys the window and its
// controls; the instance stays, and the next Show() loads it afresh.
//
// Modality: a form shown modally is owned by the form that was active, and
// every other loaded form is disabled until it is unloaded. Then they are
// enabled again, before its window goes, and its owner is activated. A form
// unloaded while it owns a modal form unloads that one first, as an owner's
// window takes its owned windows with it.
class Form {
 public:
  explicit Form(const FormDesign& design);
  virtual ~Form();  // unloads it first
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Modal: returns once the form has been unloaded; meanwhile no other window
  // takes input.
  void Show(ShowMode mode = ShowMode::Modeless);
  void Unload();
  bool IsLoaded() const { return loaded_ != nullptr; }
  // False when not loaded, and while a modal form or a message box is open
  // above it.
  bool IsEnabled() const;

  // Properties of the loaded form. Reading or setting one loads the form
  // first, as a form's code would expect.
  Text Caption();
  void SetCaption(Text caption);
  Text ControlCaption(std::string_view name, int index = -1);
  void SetControlCaption(std::string_view name, Text caption, int index = -1);

  const FormDesign& Design() const { return design_; }
  // The slot of a control in the design, the number the peers report it by.
  // Raises rt::Error (InvalidArgument) when the form has no such control.
  std::size_t ControlSlot(std::string_view name, int index = -1) const;

  // The visible texts of the form's labels in reading order
  // (rt::ReadingOrder: top to bottom, then left to right), each line ended
  // by `lineEnd`: what copying the window puts on the clipboard.
  Text CopyText(std::u16string_view lineEnd);

  // Called by the platform peer. Clicks on a disabled form, a hidden control
  // or a control that is not a button or menu entry are dropped.
  void OnClick(std::size_t control);
  // The window manager's close: like Unload, but dropped while disabled.
  void OnCloseRequest();
  // The window was destroyed from outside: the form counts as unloaded.
  void OnWindowDestroyed();
  // Every key pressed or released on the form, decided by rt::DecideKey
  // (rt/keys.h); the peer applies the outcome. With `menu`, the keyboard
  // mode of a menu bar the platform draws itself; without, the platform's own
  // menus take their keys. Nothing on a disabled form.
  KeyOutcome OnKey(const KeyEvent& event);
  KeyOutcome OnKey(const KeyEvent& event, MenuKeys& menu);
  // The control that took the focus, remembered for the next activation.
  void OnFocus(std::size_t control);
  // The control to focus now that the window is active.
  std::optional<std::size_t> OnActivate();
  // The window was minimized, or hidden from outside: true when the platform
  // is to show it again at once. A form without a taskbar button would have
  // no way back, so it comes back.
  bool OnMinimized() const { return !design_.showInTaskbar; }
  // The window was maximized from outside (a launcher's show state): true
  // when the platform is to restore it at once. Only a form with a maximize
  // button is ever maximized.
  bool OnMaximized() const { return !design_.maxButton; }

  // True while any form of the program is loaded.
  static bool AnyLoaded();
  // The loaded form that takes input: the last one enabled. Null when none.
  static Form* Active();
  // The platform's window of the loaded form, or null.
  FormPeer* Peer() const;

 protected:
  virtual void Load() {}

 private:
  struct Loaded;
  friend MessageResult ShowMessage(const Text&, MessageButtons, std::optional<Text>);
  // The running program's loaded forms, in load order (rt::Program owns them).
  static std::vector<Form*>& LoadedForms();
  // Disables every loaded form but `except`, and returns them for EnableAgain().
  static std::vector<Form*> DisableOthers(const Form* except);
  static void EnableAgain(const std::vector<Form*>& forms);
  static Form* ActiveBut(const Form* except);
  void EnsureLoaded();

  const FormDesign& design_;
  std::unique_ptr<Loaded> loaded_;
};

// Turns a member function of a form class, with or without the array index,
// into a ClickHandler for its design table: .click = rt::On<&Orvel::Command1_Click>
namespace detail {
template <class M>
struct Handler;
template <class F>
struct Handler<void (F::*)()> {
  template <auto M>
  static void Call(Form& form, int) { (static_cast<F&>(form).*M)(); }
};
template <class F>
struct Handler<void (F::*)(int)> {
  template <auto M>
  static void Call(Form& form, int index) { (static_cast<F&>(form).*M)(index); }
};
}  // namespace detail

template <auto M>
constexpr ClickHandler On = &detail::Handler<decltype(M)>::template Call<M>;

// Ends the program at once: every window closes, no further event code runs.
[[noreturn]] void End();

// An error that escaped event code ends the program: its description is
// shown in one message box titled with the application title, then the
// program ends with failure status (1). A second error while that box is
// open ends it at once. Each platform's dispatch catches at its boundary and
// calls EndOnEscapedError() from its catch block; EndOnError() takes the
// description itself.
[[noreturn]] void EndOnError(const char* description);
[[noreturn]] void EndOnEscapedError();

}  // namespace rt
