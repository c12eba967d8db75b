// The number fields of the pictures, one at a time: the fast path of the
// common singles and the general path for every value, which the fast one is
// checked against. Shared by picture.cpp and its checks; not part of this
// floor's interface (number_text/format.h is).
#pragma once

#include <string>

#include "number_text/format.h"

namespace ventiq {

// The characters of a numeric field for a single below 2^24 in magnitude,
// rounded to at most 6 decimals, that fits its field, written at p (room for
// the field's positions plus 9); returns their end, or nullptr for a value
// only the general path writes.
char* WriteNumberField(char* p, float value, const PictureField& field);

// Appends the field: the fast path when it takes the value, else the general one.
void AppendNumberField(std::string& out, double value, const PictureField& field);
void AppendNumberFieldGeneral(std::string& out, double value, const PictureField& field);

}  // namespace ventiq
