// A platform without windows, for testing forms and operations: it records
// what the forms engine asks of it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "rt/forms.h"

namespace fake {

struct MessageBox {
  rt::Text prompt;
  rt::MessageButtons buttons;
  rt::Text title;
  std::string owner;  // the owning form's name, or empty
};

struct Ended {  // thrown by rt::End() and the end on an error
  int status = 0;
};

struct Platform {
  // "create NAME", "caption NAME TEXT", "show NAME [modal] [owner NAME]",
  // "disable NAME", "enable NAME", "activate NAME", "destroy NAME"
  std::vector<std::string> events;
  std::vector<MessageBox> messageBoxes;
  std::function<void()> onWait;  // what happens while a modal form waits for events
  std::function<void()> onMessage;  // what happens while a message box is open
  bool failCreate = false;       // creating a window fails
  std::map<const rt::FormPeer*, std::string> peers;  // live peers by form name
  void Reset() { *this = Platform{}; }
};

Platform& Get();

}  // namespace fake
