// The payload is read from the running program's own file; the system says where that is.
#pragma once

#include "platform/ExecutablePath.h"
