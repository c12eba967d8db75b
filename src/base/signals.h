// SIGINT, SIGTERM and SIGHUP end the program cleanly: the handler only records
// the signal; the console notices it at its next output or while it waits for
// a key, the file layer at its next buffer of input and in a blocked write,
// and they throw SignalReceived, so that the stack unwinds (output files are
// written out to their last whole line and closed by their destructors); main
// then restores the terminal and raises the signal again with its default
// action, so that the parent sees how the program ended. A signal that was
// ignored when the program started (nohup, a shell's trap '' INT) stays
// ignored.
#pragma once

namespace ventiq {

// Thrown, where the program notices it, when SIGINT, SIGTERM or SIGHUP has
// arrived. Unwinding flushes and closes the files; main restores the terminal
// and re-raises the signal.
struct SignalReceived {
  int signal;
};

// Installs the recording handlers, except for a signal that is ignored when
// the program starts: that one stays ignored. Interrupted system calls are not
// restarted, so a blocking read of standard input returns and the signal is
// noticed.
// SIGPIPE is ignored by default: a write to a closed pipe fails like any
// other write (the interactive program reaches its trap). The command line
// keeps SIGPIPE's default instead, as a filter does: `ventiq batch | head`
// ends quietly when head has read enough.
enum class BrokenPipe { Fails, EndsProgram };
void InstallSignalHandlers(BrokenPipe brokenPipe = BrokenPipe::Fails);

// The signal recorded so far, or 0.
int ReceivedSignal();

// Throws SignalReceived when a signal has been recorded.
void ThrowIfSignalReceived();

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread, for the helper
// threads of a run: the signals then go to the thread that notices them.
void BlockEndingSignalsInThisThread();

// Restores the default action of the signal and raises it; does not return.
[[noreturn]] void RaiseWithDefaultAction(int signal);

}  // namespace ventiq
