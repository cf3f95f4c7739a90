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

enum class EntryKind { Folder, File };

// The one lookup of a name in a folder, for a program's start and a file
// search alike: the entry of host folder `directory` that `pattern` names
// ('*' and '?' in it match as in MatchesPattern; without them it is one
// name, without regard to case) and that is of kind `kind`, a folder or a
// regular file. An entry spelt exactly as `pattern` comes first; else the
// first in byte order of the names. Nothing when there is none.
std::optional<std::string> FindEntry(const std::string& directory, const Text& pattern, EntryKind kind);

struct HostPath {
  std::string directory;  // resolved, absolute, host syntax
  Text name;              // the last component, trailing dots and spaces dropped; may be empty
};

// Splits a Windows path and resolves its directories on the host, each by
// FindEntry as a folder. A directory that does not exist keeps the spelling
// given, so using it fails as it should. Nothing when the path names no file
// of this machine: another drive, or a network path ("\\server\...").
std::optional<HostPath> ResolveDirectory(const Text& windowsPath);

// The host path of the regular file that the whole Windows path names, found
// by FindEntry. Nothing when there is none, or when the path ends in a
// separator and so names a folder ("C:\Tools\tool.exe\").
std::optional<std::string> ResolveFile(const Text& windowsPath);

}  // namespace rt::host
