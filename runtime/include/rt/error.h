// The runtime's one error type. Every failure that is not a status code is
// raised as an rt::Error, so one handler can catch them all.
#pragma once

#include <stdexcept>
#include <string>

namespace rt {

enum class ErrorNumber : int {
  InvalidArgument = 5,  // "Invalid procedure call or argument"
  Overflow = 6,
  BadFileName = 52,
  FileNotFound = 53,
  PermissionDenied = 70,
};

// The standard description of an error number, e.g. "File not found".
const char* DescriptionOf(ErrorNumber number);

class Error : public std::runtime_error {
 public:
  explicit Error(ErrorNumber number);
  Error(ErrorNumber number, const std::string& description);
  ErrorNumber Number() const noexcept { return number_; }

 private:
  ErrorNumber number_;
};

}  // namespace rt
