// The help topic browser: thirteen information topics and the topic menu.
#pragma once

#include <string>

namespace ventiq {

class Console;

// Shows topics starting from the key in topic ("General", ..., "Constants", or
// "Menu"); the key is the browser's current topic and is overwritten. Returns
// to the caller when the key becomes empty; "E" at the menu clears the screen
// and throws EndProgram.
void ShowHelp(Console& console, std::string& topic);

}  // namespace ventiq
