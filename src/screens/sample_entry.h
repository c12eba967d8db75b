// The entry step shared by every prompt of the conditions form and of the
// given-parameter prompts.
#pragma once

#include <cstdint>
#include <string_view>

namespace ventiq {

class Console;

// Shows the prompt picture with value x factor at column 1 of the row, reads one
// line, stores the typed number / factor (an empty line keeps the value), then
// overwrites the row with the echo picture and the trailing blanks and ends the
// line. Concentrations, fCO2 and pCO2 use the factor 1000000, everything else 1.
void PromptForValue(Console& console, std::int16_t row, std::string_view promptPicture,
                    std::string_view echoPicture, float& value, double factor,
                    int trailingBlanks);

}  // namespace ventiq
