// What copying each window puts on the clipboard: its visible texts in
// reading order, with the site address and the title the build was
// configured with.
#pragma once

#include <string>

#include "about/frmabout.h"
#include "app/orvel.h"
#include "plan_facts.h"

namespace xtest {

inline std::string NoticeText() { return rt::ToUtf8(testfacts::CopiedText(testfacts::DesignOf<Orvel>(), u"\n")); }
inline std::string AboutText() { return rt::ToUtf8(testfacts::CopiedText(testfacts::DesignOf<frmAbout>(), u"\n")); }

}  // namespace xtest
