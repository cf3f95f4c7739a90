// The hive's file: the registry editor's export format ("Windows Registry
// Editor Version 5.00" in UTF-16LE or UTF-8, or "REGEDIT4" in the ANSI code
// page), read with bounded cost.
//
// Beyond the export format, a comment line ";!read-only" on the line right
// after a key's header marks that key readable but not writable for the
// current user; anywhere else it is an error.
#pragma once

#include <cstdint>
#include <string>

#include "hive.h"

namespace rt::host {

// The largest hive file read: 1 GiB.
constexpr std::uint64_t kMaxHiveFileSize = std::uint64_t{1} << 30;

// The bytes of the regular file at `path`, of at most kMaxHiveFileSize bytes.
// Never blocks: a FIFO, a device or a folder is refused unread. Raises
// rt::Error (RegistryHive) "FILE: reason"; std::bad_alloc when memory runs
// out.
std::string ReadHiveFile(const std::string& path);

// The hive that `bytes` describe, with cost linear in their size. Raises
// rt::Error (RegistryHive) "NAME:LINE: reason", or "NAME: reason" for a file
// with no header; std::bad_alloc when memory runs out. Every message is one
// line: the name and any excerpt of the file show control characters
// escaped, and excerpts are cut short.
Hive ParseHive(std::string bytes, const std::string& name);

}  // namespace rt::host
