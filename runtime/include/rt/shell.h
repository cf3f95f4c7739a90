// Starting a program and searching for a file, by Windows path rules on every
// platform: '\' separates components and names match without regard to case.
#pragma once

#include "rt/text.h"

namespace rt {

enum class WindowStyle { Hide = 0, NormalFocus = 1, MinimizedFocus = 2, MaximizedFocus = 3 };

// Starts exactly the program file that `path` names, with no command-line
// parsing and no shell, and returns its task id at once without waiting.
// Raises rt::Error: InvalidArgument for an empty path, FileNotFound when no
// such program file exists (a path ending in a separator names a folder),
// PermissionDenied when it may not be run.
long StartProgram(const Text& path, WindowStyle style);

// The name of the first ordinary file matching `pattern` ('*' and '?' in its
// last component; a folder alone stands for any file in it), or the empty
// text when none does. Raises rt::Error (BadFileName) on a malformed pattern.
Text FindFile(const Text& pattern);

}  // namespace rt
