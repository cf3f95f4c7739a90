// The notice window: where the archive came from, an OK that ends the
// program, and the About menu.
#pragma once

#include "rt/program.h"  // rt::Form, rt::Instance

class Orvel : public rt::Form {
 public:
  Orvel();

 private:
  static const rt::FormDesign& Design();
  void Command1_Click();
  void About_Click(int Index);
};
