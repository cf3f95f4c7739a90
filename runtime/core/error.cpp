// The runtime's error type.
#include "rt/error.h"

#include <utility>

namespace rt {

// The switch has no default, so a compiler can warn when a new kind lacks its text; the last
// return serves only values outside the enumeration.
const char* DescriptionOf(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::InvalidArgument: return "invalid argument";
    case ErrorKind::Overflow: return "number too large";
    case ErrorKind::BadFileName: return "bad file name";
    case ErrorKind::FileNotFound: return "file not found";
    case ErrorKind::PermissionDenied: return "permission denied";
    case ErrorKind::RegistryHive: return "the registry hive cannot be loaded";
    case ErrorKind::OutOfMemory: return "out of memory";
    case ErrorKind::NotAvailable: return "not available";
  }
  return "error";
}

// Delegates to the constructor below, so an error made without a description carries its kind's
// fixed text.
Error::Error(ErrorKind kind) : Error(kind, DescriptionOf(kind)) {}

Error::Error(ErrorKind kind, std::string description) : kind_(kind), description_(std::move(description)) {}

}  // namespace rt
