// The About dialog: the application icon and title, the group's description
// and members, and an OK that closes it. Its class also offers the registry
// reader and the System Information launcher. The class is defined in two
// halves: the form (its design and handlers) in about/frmabout.cpp, the two
// public operations in sysinfo/getkeyvalue.cpp and sysinfo/startsysinfo.cpp.
#pragma once

#include <cstdint>

#include "rt/program.h"  // rt::Form, rt::Instance

class frmAbout : public rt::Form {
 public:
  frmAbout();

  // Reads value SubKeyRef of key KeyName under KeyRoot as text into KeyVal.
  // True when read. On failure KeyVal becomes empty and the result is false.
  // A value of a type other than text or 32-bit number leaves KeyVal as it
  // was and still gives true. A value of zero bytes raises rt::Error
  // (InvalidArgument), and so does a 32-bit number value stored in more than
  // eight bytes (Overflow); KeyVal then stays as it was. The key is closed
  // before the call returns.
  bool GetKeyValue(std::int32_t& KeyRoot, rt::Text& KeyName, rt::Text& SubKeyRef, rt::Text& KeyVal);

  // Starts the System Information tool, found through the registry, or tells
  // the user in a message box that it is not available. Raises nothing.
  void StartSysInfo();

 protected:
  void Load() override;

 private:
  static const rt::FormDesign& Design();
  void cmdOK_Click();
};
