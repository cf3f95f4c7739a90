// A portable header that includes the POSIX header <pwd.h>: the
// portability check must refuse it.
#pragma once

#include <pwd.h>
