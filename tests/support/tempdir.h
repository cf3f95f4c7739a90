// A temporary folder for a test, removed with everything in it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "rt/text.h"

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pellorn-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  std::filesystem::path Write(const std::string& relative, const std::string& content, bool executable = false) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    if (executable)
      std::filesystem::permissions(file, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    return file;
  }

  // A stand-in program: when it runs, it appends its own path to `record`.
  std::filesystem::path StandIn(const std::string& relative, const std::filesystem::path& record) const {
    return Write(relative, "#!/bin/sh\necho \"$0\" >> '" + record.string() + "'\n", true);
  }

  // The host path as Windows would write it: "C:\tmp\...".
  static rt::Text Windows(const std::filesystem::path& host) {
    rt::Text text = u"C:" + rt::FromUtf8(host.string());
    for (char16_t& c : text)
      if (c == u'/') c = u'\\';
    return text;
  }

 private:
  std::filesystem::path path_;
};
