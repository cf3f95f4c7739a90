// Starting a program and searching for a file, as portable code reaches them:
// both are platform services, declared with their contract (Windows path
// rules on every platform, the errors they raise) in rt/platform.h.
#pragma once

#include "rt/platform.h"
