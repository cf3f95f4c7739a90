// The program's entry: the runtime runs the application, whose start is the
// notice window.
#include "app/identity.h"

int main() { return rt::Run(app::Info()); }
