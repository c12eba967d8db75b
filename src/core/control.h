// Control flow of the run: ending the program, restarting the main loop, and
// the numbered steps that the error trap can resume after.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "base/run_error.h"

namespace ventiq {

class Console;
struct ProgramState;

// Thrown to end the program (exit status 0). Whoever throws it has already
// cleared the screen where the program ends with a cleared screen.
struct EndProgram {};
// Thrown by the error trap's restart choice: back to step 1 of the main loop.
struct RestartMainLoop {};

// The error trap (core/error_trap.cpp). Returns only on the continue choice;
// restart throws RestartMainLoop, end throws EndProgram.
void HandleRunError(Console& console, ProgramState& state, std::int16_t code);

// Steps. Every procedure of the program is written as its sequence of numbered
// steps, and each step is one call of RunStep. A run error anywhere inside the
// step abandons the rest of that step and goes to the trap; on "continue" the
// trap returns, RunStep returns, and the procedure goes on with its next step.
// Steps nest: a run error is handled by the innermost step that encloses it,
// so continuing resumes inside the procedure that failed. A call of an engine
// operation is one step of its caller.
template <class Step>
void RunStep(Console& console, ProgramState& state, Step&& step) {
  try {
    std::forward<Step>(step)();
  } catch (const RunError& error) {
    HandleRunError(console, state, error.code());
  } catch (const std::bad_alloc&) {
    // Memory runs out like any other run error: 7 "Out of memory".
    HandleRunError(console, state, kOutOfMemory);
  }
}

}  // namespace ventiq
