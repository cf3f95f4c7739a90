// Reads a DLL's data through its plain name, as auto-import would allow. The
// link of anything built on the Windows platform refuses it, so the
// start-up never has a pseudo-relocation to apply (mingw_relocator.cpp):
// this program must not link.
extern "C" char** _environ;

int main() { return _environ != nullptr; }
