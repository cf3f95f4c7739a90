// Windows path rules over the host file system.
#include "winpath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace rt::host {
namespace {

// Folds one UTF-16 unit, ASCII and Latin-1 only: 0xE9 becomes 0xC9, but 0xF7, the division sign,
// stays as it is. Letters beyond 0xFE are returned unchanged, so names in other scripts match only
// in the same case.
char16_t Upper(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);  // Latin-1 letters
  return c;
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::string Join(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

// The entry of `directory` named `name` without regard to case; `name` itself
// when there is none.
std::string FindEntry(const std::string& directory, const Text& name) {
  const std::string exact = ToUtf8(name);
  // The exact spelling wins without a scan, so where a directory holds both "Data" and "data",
  // each stays reachable by its own name.
  if (Exists(Join(directory, exact))) return exact;
  std::string found = exact;
  // A directory that cannot be opened leaves `found` at the spelling given.
  if (DIR* dir = opendir(directory.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (SameName(FromUtf8(entry->d_name), name)) {
        found = entry->d_name;
        break;
      }
    }
    closedir(dir);
  }
  return found;
}

}  // namespace

bool SameName(const Text& a, const Text& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

bool MatchesPattern(const Text& pattern, const Text& name) {
  if (pattern == u"*.*") return true;  // every name, with a dot or without
  // Iterative wildcard match with backtracking to the last '*'.
  std::size_t p = 0, n = 0, star = Text::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || Upper(pattern[p]) == Upper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      mark = n;
    } else if (star != Text::npos) {
      // On a mismatch the last '*' takes one more character and matching restarts after it. With
      // "*.txt" and "a.b.txt", the first '.' matches, 't' fails against 'b', and the retries move
      // on until ".txt" lines up at the second dot.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // Pattern left over after trailing stars means the name ended too soon: "a?" does not match "a".
  return p == pattern.size();
}

bool IsMalformedPath(const Text& path, bool wildcards) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char16_t c = path[i];
    if (c < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == u'|') return true;
    if (c == u':' && i != 1) return true;
    if (!wildcards && (c == u'*' || c == u'?')) return true;
  }
  return false;
}

HostPath ResolveDirectory(const Text& windowsPath) {
  Text path = windowsPath;
  std::string directory = ".";
  // The drive letter is dropped, so "C:\x" and "D:\x" both start at "/", and so does "C:x", which
  // has no separator.
  if (path.size() >= 2 && path[1] == u':') {
    path.erase(0, 2);
    directory = "/";
  }
  if (!path.empty() && (path[0] == u'\\' || path[0] == u'/')) directory = "/";
  std::vector<Text> parts;
  Text part;
  for (char16_t c : path) {
    if (c == u'\\' || c == u'/') {
      // Only text followed by a separator becomes a directory: "C:\Data\a.txt" gives the parts ""
      // and "Data" and leaves "a.txt" in `part`.
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  for (const Text& p : parts) {
    if (p.empty() || p == u".") continue;  // doubled separators are one, as on Windows
    if (p == u"..") {
      const auto slash = directory.rfind('/');
      directory = slash == 0 || slash == std::string::npos ? directory : directory.substr(0, slash);
      continue;
    }
    // Each lookup searches the directory resolved so far, so the parts must be taken from left to
    // right.
    directory = Join(directory, FindEntry(directory, p));
  }
  return {directory, part};
}

std::string ResolvePath(const Text& windowsPath) {
  const HostPath path = ResolveDirectory(windowsPath);
  // A path that ends in a separator has no last component and resolves to the directory itself.
  return path.name.empty() ? path.directory : Join(path.directory, FindEntry(path.directory, path.name));
}

}  // namespace rt::host
