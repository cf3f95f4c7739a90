/* Added to the default linker script of every executable that links the Windows platform: the link fails if it has any pseudo-relocation, which the empty start-up pass (mingw_relocator.cpp) would leave unapplied. */
ASSERT(___RUNTIME_PSEUDO_RELOC_LIST__ == ___RUNTIME_PSEUDO_RELOC_LIST_END__, "pseudo-relocations present: the start-up applies none (mingw_relocator.cpp)")
