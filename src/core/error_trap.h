// The program-wide error trap: message texts and the recovery dialog.
// HandleRunError itself is declared in core/control.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/control.h"

namespace ventiq {

// The message of an error code, ending in one blank; empty for unknown codes.
std::string_view ErrorMessageFor(std::int16_t code);

}  // namespace ventiq
