// SIGINT, SIGTERM and SIGHUP: recorded by the handler, thrown by the console at
// its next output or wait, and raised again after the unwinding. Each case runs
// in a child process so that the recorded signal stays there.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/scripted_backend.h"
#include "console/console.h"
#include "base/signals.h"

namespace ventiq {
namespace {

// A backend whose user "presses Ctrl-C" while the console waits for a line.
class InterruptedBackend : public ScriptedBackend {
 public:
  std::optional<std::string> EditLine(ScreenModel& screen) override {
    std::raise(SIGINT);
    return ScriptedBackend::EditLine(screen);
  }
};

struct Unwound {
  bool* flag;
  ~Unwound() { *flag = true; }
};

// Runs the body the way main does: catch SignalReceived after the unwinding,
// then raise it again. Exits 3 if the signal was not noticed, 4 if the stack
// was not unwound before.
template <class Body>
[[noreturn]] void RunLikeMain(Body body) {
  InstallSignalHandlers();
  bool unwound = false;
  try {
    Unwound guard{&unwound};
    body();
  } catch (const SignalReceived& received) {
    if (!unwound) std::_Exit(4);
    RaiseWithDefaultAction(received.signal);
  }
  std::_Exit(3);
}

TEST(SignalsDeathTest, OutputAfterASignalEndsTheProgramWithThatSignal) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EXIT(RunLikeMain([signal] {
                  ScriptedBackend backend;
                  Console console(backend);
                  std::raise(signal);  // recorded only: the process goes on
                  console.Write("still here");
                }),
                testing::KilledBySignal(signal), "")
        << "signal " << signal;
  }
}

TEST(SignalsDeathTest, SignalWhileWaitingForALineIsNoticedBeforeTheAnswerCounts) {
  EXPECT_EXIT(RunLikeMain([] {
                InterruptedBackend backend;
                backend.AddAnswer("typed");
                Console console(backend);
                console.ReadLine("? ");
              }),
              testing::KilledBySignal(SIGINT), "");
}

// A signal ignored when the program starts (nohup, a shell's trap '' INT)
// stays ignored: nothing is recorded and the program goes on; the others are
// still handled.
TEST(SignalsDeathTest, SignalIgnoredAtTheStartStaysIgnored) {
  for (int ignored : {SIGINT, SIGTERM, SIGHUP}) {
    const int other = ignored == SIGTERM ? SIGHUP : SIGTERM;
    EXPECT_EXIT(
        {
          std::signal(ignored, SIG_IGN);
          RunLikeMain([ignored] {
            ScriptedBackend backend;
            Console console(backend);
            std::raise(ignored);
            console.Write("still here");
            struct sigaction current {};
            sigaction(ignored, nullptr, &current);
            if (ReceivedSignal() != 0 || current.sa_handler != SIG_IGN) std::_Exit(5);
            std::_Exit(0);
          });
        },
        testing::ExitedWithCode(0), "")
        << "signal " << ignored;
    EXPECT_EXIT(
        {
          std::signal(ignored, SIG_IGN);
          RunLikeMain([other] {
            ScriptedBackend backend;
            Console console(backend);
            std::raise(other);
            console.Write("still here");
          });
        },
        testing::KilledBySignal(other), "")
        << "signal " << other << " with " << ignored << " ignored";
  }
}

}  // namespace
}  // namespace ventiq
