// What copying the notice window puts on the clipboard: its visible texts,
// with the site address the build was configured with.
#pragma once

#include <string>

#include "app/identity.h"

namespace xtest {

inline std::string NoticeText() {
  return "This archive was downloaded from :\n" + rt::ToUtf8(app::SiteAddress()) + "\n";
}

}  // namespace xtest
