// The sample loop of the Python module: every sample of a table of columns
// (sample/sample_columns.h) computed over threads. It holds no Python and no
// state of its own.
#pragma once

#include <chrono>
#include <functional>

#include "sample/sample_columns.h"

namespace ventiq {

// Asked by the calling thread between its samples, at most about every
// kStopCheckInterval: true stops the loop.
using StopCheck = std::function<bool()>;
inline constexpr std::chrono::milliseconds kStopCheckInterval{100};

// Every sample of the table, in blocks of consecutive samples through the
// ordered block pipeline (base/ordered_pipeline.h) on at most threads threads
// (0: every core); a table too small to share is computed on the calling
// thread, and when no more threads can be started, those started do the
// work. A run error of one sample is its error code; anything else (out of
// memory) is rethrown after every thread ended. With stop given, returns
// false when it stopped the loop: every thread ends after its sample, and the
// samples not begun are left unwritten; else true.
bool ComputeSamples(const SampleOptions& o, const SampleColumns& columns, const ResultTable& table,
                    unsigned threads, const UncertaintyTable* uncertainty = nullptr,
                    const StopCheck& stop = {});

}  // namespace ventiq
