// The C runtime's start-up pass over pseudo-relocations, replaced by one that
// has nothing to do. mingw-w64's linker writes a pseudo-relocation for each
// reference to a DLL's data through its plain name (auto-import), and its
// start-up patches them, bringing a PE section walker, VirtualProtect and an
// fprintf report: a few KiB in this program. The platform links with
// --disable-auto-import, so such a reference fails the link rather than
// making a pseudo-relocation, and the list the library's pass would walk is
// always empty: this empty pass is what it does then. Built for mingw-w64
// only.

extern "C" void _pei386_runtime_relocator() {}
