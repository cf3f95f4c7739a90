// What copying the notice window puts on the clipboard: its visible texts in
// reading order, with the site address the build was configured with.
#pragma once

#include <string>

#include "app/orvel.h"
#include "plan_facts.h"

namespace xtest {

inline std::string NoticeText() { return rt::ToUtf8(testfacts::CopiedText(testfacts::DesignOf<Orvel>(), u"\n")); }

}  // namespace xtest
