// The runtime's one error type. Every failure that is not a status code is
// raised as an rt::Error, so one handler can catch them all.
#pragma once

#include <exception>
#include <string>

namespace rt {

enum class ErrorKind {
  InvalidArgument,
  Overflow,
  BadFileName,
  FileNotFound,
  PermissionDenied,
  OutOfMemory,  // memory, or the system's window resources
};

// The plain description of an error kind, e.g. "file not found".
const char* DescriptionOf(ErrorKind kind);

// Derives from std::exception alone and keeps its own text, so raising one
// needs nothing of the standard library's exception classes.
class Error : public std::exception {
 public:
  explicit Error(ErrorKind kind);
  Error(ErrorKind kind, std::string description);
  ErrorKind Kind() const noexcept { return kind_; }
  const char* what() const noexcept override { return description_.c_str(); }

 private:
  ErrorKind kind_;
  std::string description_;
};

}  // namespace rt
