#include "base/signals.h"

#include <csignal>
#include <cstdlib>

#include <pthread.h>
#include <signal.h>

namespace ventiq {
namespace {

// The one piece of global mutable state in the program. A signal handler can
// reach nothing else: it may only store to a volatile sig_atomic_t, so the
// signal number waits here until the console looks at it.
volatile std::sig_atomic_t gReceivedSignal = 0;

extern "C" void RecordSignal(int signal) { gReceivedSignal = signal; }

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void InstallSignalHandlers(BrokenPipe brokenPipe) {
  struct sigaction action {};
  action.sa_handler = RecordSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking read returns with EINTR
  for (int signal : kEndingSignals) {
    // A signal ignored when the program started (nohup, a shell's trap ''
    // INT, a background job of a script) was meant to be ignored: it stays so.
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  // A write to a pipe or FIFO whose reader has gone (a batch output target)
  // fails with EPIPE and reaches the error trap as a device error, instead of
  // killing the program with the terminal still in curses mode.
  if (brokenPipe == BrokenPipe::EndsProgram) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

int ReceivedSignal() { return gReceivedSignal; }

void ThrowIfSignalReceived() {
  if (gReceivedSignal != 0) throw SignalReceived{gReceivedSignal};
}

void BlockEndingSignalsInThisThread() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void RaiseWithDefaultAction(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);  // only reached if the default action did not end the process
}

}  // namespace ventiq
