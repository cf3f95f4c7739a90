// A platform without windows, for testing forms and operations: it records
// what the forms engine asks of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rt/forms.h"

namespace fake {

struct MessageBox {
  rt::Text prompt;
  rt::MessageButtons buttons;
  rt::Text title;
};

struct Ended {};  // thrown by rt::End()

struct Platform {
  std::vector<std::string> events;  // "create NAME", "caption NAME TEXT", "show NAME modal", "destroy NAME"
  std::vector<MessageBox> messageBoxes;
  std::function<void()> onWait;  // what happens while a modal form waits for events
  void Reset() { *this = Platform{}; }
};

Platform& Get();

}  // namespace fake
