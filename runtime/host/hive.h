// The host's registry: keys and values held in memory, loaded from a hive
// file in the registry editor's export format. The file is named by the
// environment variable PELLORN_REGISTRY; without it the registry is empty.
//
// Key and value names compare without regard to case, by the rule file names
// use (names.h). Beyond the export format, a comment line ";!read-only" on the
// line right after a key's header marks that key readable but not writable
// for the current user; anywhere else it is an error.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rt::host {

constexpr const char* kRegistryVariable = "PELLORN_REGISTRY";

// A hive file that cannot be read; what() is "FILE:LINE: reason", or
// "FILE: reason" when no line is at fault (the file cannot be read, or has no
// header).
class HiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Replace the whole registry. Both throw HiveError and then leave the
// registry as it was.
void LoadHiveFile(const std::string& path);
void LoadHiveText(std::string_view bytes, const std::string& name);

// Loads the file named by PELLORN_REGISTRY, if any. False, with one line on
// stderr, when it cannot be read.
bool LoadHiveFromEnvironment();

// How many keys are open now, for tests that look for leaks.
std::size_t OpenKeyCount();

}  // namespace rt::host
