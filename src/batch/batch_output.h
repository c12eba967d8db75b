// The output target of a batch run: the device names, opening the target, and
// the header written once per run.
#pragma once

#include <optional>
#include <string_view>

#include "core/program_state.h"

namespace ventiq {

class Console;

// The device names a user may give as the output target, with the device
// each one stands for on this system: "CON" and "SCRN" the screen (empty
// path), "PRN" and "LPT1" to "LPT3" the printers /dev/lp0 to /dev/lp2, "COM1"
// and "COM2" the serial ports /dev/ttyS0 and /dev/ttyS1. Names are compared
// exactly, letter case included.
std::optional<std::string_view> DevicePathFor(std::string_view name);

// Opens the output target (runStage 2 has been set). Raises 55 when the
// output names the open input file, by name or by being the same file
// (same device and inode: a link, or another spelling of the path), before
// anything is opened for writing, so the input can never be emptied.
void OpenBatchOutput(Console& console, ProgramState& state);

// The two header lines, the user's extra lines typed at the keyboard, and the
// column-label line; each written to the target, then shown on the screen.
void WriteBatchHeader(Console& console, ProgramState& state);

// Flushes and closes the input and the output target at the end of a run;
// raises the code of a write that fails at this last moment (a full disk).
void CloseBatchFiles(ProgramState& state);

}  // namespace ventiq
