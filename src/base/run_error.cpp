/*
 * Turns a numeric code into the exception the error trap catches.
 */
#include "base/run_error.h"

namespace ventiq {

void RaiseRunError(std::int16_t code) { throw RunError(code); }

}  // namespace ventiq
