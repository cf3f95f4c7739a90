// The runtime's error type.
#include "rt/error.h"

namespace rt {

Error::Error(ErrorNumber number, const std::string& description)
    : std::runtime_error(description), number_(number) {}

}  // namespace rt
