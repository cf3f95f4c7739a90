// A portable header that includes only standard C and C++ headers, among them
// the ISO C ones that POSIX systems also have: the portability check must let
// it pass.
#pragma once

#include <csignal>
#include <cstdio>
#include <errno.h>
#include <locale.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "rt/error.h"
#include "rt/platform.h"
