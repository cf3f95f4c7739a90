// Windows paths on the host file system: '\' and '/' separate components, a
// drive prefix ("C:") names the root, and names match without regard to case.
#pragma once

#include <string>

#include "rt/text.h"

namespace rt::host {

// Case-insensitive comparison of file names, as Windows does for its letters.
bool SameName(const Text& a, const Text& b);

// True when `name` matches `pattern`, with '*' and '?' and without regard to case.
bool MatchesPattern(const Text& pattern, const Text& name);

// True when the text cannot name a file on Windows: control characters, or any
// of < > " | ; ':' anywhere but after a leading drive letter; and, unless
// `wildcards`, '*' or '?'.
bool IsMalformedPath(const Text& path, bool wildcards);

struct HostPath {
  std::string directory;  // resolved, host syntax, "/..." or "."
  Text name;              // the last component as given; may be empty
};

// Splits a Windows path and resolves its directories on the host, each by the
// first case-insensitive match. A directory that does not exist keeps the
// spelling given, so using it fails as it should.
HostPath ResolveDirectory(const Text& windowsPath);

// The whole path resolved, the last component included.
std::string ResolvePath(const Text& windowsPath);

}  // namespace rt::host
