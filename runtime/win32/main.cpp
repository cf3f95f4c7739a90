// The Windows program's entry: run the application.
#include "rt/forms.h"
#include "win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return rt::RunApplication(); }
