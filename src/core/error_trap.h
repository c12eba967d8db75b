// The program-wide error trap: the recovery dialog. HandleRunError itself is
// declared in core/control.h, the message texts (ErrorMessageFor) in
// base/run_error.h.
#pragma once

#include "base/run_error.h"
#include "core/control.h"
