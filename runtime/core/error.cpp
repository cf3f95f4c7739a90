// The runtime's error type.
#include "rt/error.h"

namespace rt {

const char* DescriptionOf(ErrorNumber number) {
  switch (number) {
    case ErrorNumber::InvalidArgument: return "Invalid procedure call or argument";
    case ErrorNumber::Overflow: return "Overflow";
    case ErrorNumber::BadFileName: return "Bad file name or number";
    case ErrorNumber::FileNotFound: return "File not found";
    case ErrorNumber::PermissionDenied: return "Permission denied";
  }
  return "Application-defined or object-defined error";
}

Error::Error(ErrorNumber number) : Error(number, DescriptionOf(number)) {}

Error::Error(ErrorNumber number, const std::string& description)
    : std::runtime_error(description), number_(number) {}

}  // namespace rt
