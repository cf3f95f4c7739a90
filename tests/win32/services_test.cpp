// placeholder
#include "session.h"
