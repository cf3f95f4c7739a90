// Windows path rules over the host file system.
#include "paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "names.h"

namespace rt::host {
namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// stat follows symbolic links, so a link counts as what it points to, and a dangling link is
// neither kind.
bool IsKind(const std::string& path, EntryKind kind) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && (kind == EntryKind::Folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode));
}

// The root already ends in a slash; "/" and "usr" give "/usr", not "//usr".
std::string Join(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

std::optional<std::string> CurrentDirectory() {
  std::string buffer(256, '\0');
  // ERANGE means the buffer is too small, so it doubles from 256 to 512 and on; any other error
  // gives nothing.
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.c_str());
}

}  // namespace

std::optional<std::string> FindEntry(const std::string& directory, const Text& pattern, EntryKind kind) {
  // A plain name is tried by its exact spelling first, without reading the folder. A pattern skips
  // this, since a host file may really have '*' in its name.
  if (pattern.find_first_of(u"*?") == Text::npos) {
    const std::string exact = ToUtf8(pattern);
    if (IsKind(Join(directory, exact), kind)) return exact;
  }
  std::vector<std::string> names;
  if (DIR* dir = opendir(directory.c_str())) {
    while (dirent* entry = readdir(dir))
      if (MatchesPattern(pattern, FromUtf8(entry->d_name))) names.emplace_back(entry->d_name);
    closedir(dir);
  }
  // readdir gives names in no fixed order; sorting makes the choice among "Data" and "data" the
  // same each time.
  std::sort(names.begin(), names.end());
  // The kind is tested for each match, so a folder that matches does not hide a file of the same
  // name in another case.
  for (const std::string& name : names)
    if (IsKind(Join(directory, name), kind)) return name;
  return std::nullopt;
}

// Each '*' first takes nothing, then one more unit after each mismatch. For "a*c" and "abcbc", the
// 'c' matches at index 2 with name left over, so the search resumes from `mark` and ends on the
// last 'c'.
bool MatchesPattern(const Text& pattern, const Text& name) {
  if (pattern == u"*.*") return true;  // every name, with a dot or without
  // Iterative wildcard match with backtracking to the last '*'.
  std::size_t p = 0, n = 0, star = Text::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || UpperCase(pattern[p]) == UpperCase(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      mark = n;
    } else if (star != Text::npos) {
      // Only the latest '*' needs retrying, as whatever an earlier one could take, this one can
      // take too.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool IsMalformedPath(const Text& path, bool wildcards) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char16_t c = path[i];
    if (c < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == u'|') return true;
    // Only the position is tested here; which drive it is gets decided in ResolveDirectory.
    if (c == u':' && i != 1) return true;
    if (!wildcards && (c == u'*' || c == u'?')) return true;
  }
  return false;
}

// For "C:\Tools\a.exe." the drive goes, "Tools" is looked up under "/", and the name left is
// "a.exe".
std::optional<HostPath> ResolveDirectory(const Text& windowsPath) {
  Text path = windowsPath;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return std::nullopt;  // network or device
  if (path.size() >= 2 && path[1] == u':') {
    if (path[0] != u'C' && path[0] != u'c') return std::nullopt;  // no other drive is this machine's
    path.erase(0, 2);
  }
  std::string directory = "/";
  // "C:a.txt" has no separator after the drive, so it too starts from the current directory.
  if (path.empty() || !IsSeparator(path[0])) {
    auto current = CurrentDirectory();
    if (!current) return std::nullopt;
    directory = *current;
  }
  std::vector<Text> parts;
  Text part;
  for (char16_t c : path) {
    if (IsSeparator(c)) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  // `part` still holds the text after the last separator, which is not resolved as a folder.
  for (const Text& p : parts) {
    if (p.empty() || p == u".") continue;  // doubled separators are one, as on Windows
    if (p == u"..") {
      const auto slash = directory.rfind('/');
      // From "/usr" or "/" the last slash is at 0, and an empty substring would be no path, so the
      // root is kept.
      directory = slash == 0 ? "/" : directory.substr(0, slash);
      continue;
    }
    // FindEntry would take '*' or '?' as wildcards here, so callers refuse them in folder names
    // beforehand.
    directory = Join(directory, FindEntry(directory, p, EntryKind::Folder).value_or(ToUtf8(p)));
  }
  // Trimming "." or ".." would leave an empty name, which FindFile reads as any file in the
  // folder.
  if (part != u"." && part != u"..") {
    while (!part.empty() && (part.back() == u'.' || part.back() == u' ')) part.pop_back();
  }
  return HostPath{directory, part};
}

std::optional<std::string> ResolveFile(const Text& windowsPath) {
  const auto path = ResolveDirectory(windowsPath);
  if (!path || path->name.empty()) return std::nullopt;
  const auto name = FindEntry(path->directory, path->name, EntryKind::File);
  if (!name) return std::nullopt;
  return Join(path->directory, *name);
}

}  // namespace rt::host
