// The command line: `ventiq batch` and `ventiq sample`, the program as a Unix
// tool. Both run the sample computation of the interactive program without a
// dialog; batch reads the batch input format with the interactive batch
// mode's reader and writes its output byte for byte, or as CSV.
#pragma once

#include <string_view>

namespace ventiq {

// Exit statuses of the commands.
inline constexpr int kExitOk = 0;              // every record computed and written
inline constexpr int kExitRecordWarnings = 1;  // finished, with warnings for some records
inline constexpr int kExitUsage = 2;           // bad options or arguments
inline constexpr int kExitInput = 3;           // the input cannot be opened or read
inline constexpr int kExitOutput = 4;          // the output cannot be opened or written
inline constexpr int kExitStrict = 5;          // --strict: stopped at a record that failed

// Writes text to standard output through the file layer, every write
// checked (a full disk, a closed or unwritable standard output): kExitOk, or
// kExitOutput after a message on standard error that starts with program.
int WriteToStandardOutput(std::string_view program, std::string_view text);

// True when word names a command ("batch", "table", "sample").
bool IsCommand(std::string_view word);

// Runs the command named by argv[1]; returns the exit status.
int RunCommand(int argc, char** argv);

}  // namespace ventiq
