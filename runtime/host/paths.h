// Windows paths on the host file system, resolved the way Windows resolves
// them: '\' and '/' separate components, "C:" is this machine's one drive and
// names the root, a relative path starts from the current directory, ".."
// at the root stays there, trailing dots and spaces of the last component are
// dropped, and names match without regard to case (the rule of names.h).
#pragma once

#include <optional>
#include <string>

#include "rt/text.h"

namespace rt::host {

// True when `name` matches `pattern`, with '*' and '?' and without regard to case.
bool MatchesPattern(const Text& pattern, const Text& name);

// True when the text cannot name a file on Windows: control characters, or any
// of < > " | ; ':' anywhere but after a leading drive letter; and, unless
// `wildcards`, '*' or '?'.
bool IsMalformedPath(const Text& path, bool wildcards);

struct HostPath {
  std::string directory;  // resolved, absolute, host syntax
  Text name;              // the last component, trailing dots and spaces dropped; may be empty
};

// Splits a Windows path and resolves its directories on the host, each by the
// first case-insensitive match. A directory that does not exist keeps the
// spelling given, so using it fails as it should. Nothing when the path names
// no file of this machine: another drive, or a network path ("\\server\...").
std::optional<HostPath> ResolveDirectory(const Text& windowsPath);

// The whole path resolved, the last component included; nothing as above.
std::optional<std::string> ResolvePath(const Text& windowsPath);

}  // namespace rt::host
