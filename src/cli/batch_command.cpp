// The batch command. The input is streamed through the file layer's buffered
// reader and parsed by the record reader of the interactive batch mode on one
// thread; blocks of parsed records are computed and formatted on the worker
// threads; the main thread writes the finished blocks in input order, so the
// output does not depend on the number of threads. At most a few blocks per
// thread are in flight, which bounds the memory for any input size. The
// output is the interactive batch mode's OutputFile, with its care: never
// the input, locked, every write checked, whole lines after a failure or a
// signal.
#include "cli/batch_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <new>

#include "base/signals.h"
#include "cli/batch_run.h"
#include "cli/cli.h"
#include "cli/command_output.h"
#include "files/file_io.h"
#include "records/record_reader.h"

namespace ventiq::cli {
namespace {

std::string InputName(const BatchConfig& c) { return c.input == "-" ? std::string("-") : c.input; }

// The run itself; a signal unwinds it (the output ends on its last whole line).
int RunUntilSignal(const BatchConfig& c) {
  CommandInput opened;
  if (const auto status = OpenCommandInput("batch", c.input, opened)) return *status;
  const struct stat& inputInfo = opened.info;
  const std::string& inputShown = opened.shown;
  std::unique_ptr<BatchInputFile>& file = opened.file;

  // The output, through the file layer as the interactive batch mode writes
  // it: never the input itself (standard output included), locked against
  // a second run, written in whole lines, every write checked.
  CommandOutput out;
  if (const auto status = OpenCommandOutput("batch", c.output, opened, out)) return *status;
  std::unique_ptr<OutputFile>& output = out.file;

  BatchInputFile& input = *file;
  RunTotals totals;
  ProgressLine progress("batch", "records", !c.quiet && isatty(STDERR_FILENO) != 0,
                        S_ISREG(inputInfo.st_mode) ? static_cast<std::uint64_t>(inputInfo.st_size) : 0);
  bool headerShort = false;
  try {
    output->WriteLines(FormatHeader(c, InputName(c)));
    if (!input.IsRegularFile()) output->FlushWholeLines();  // before the first wait for a slow pipe
    try {
      FieldScanner<BatchInputFile> scanner(input);
      for (int line = 0; line < c.headerLines; ++line) scanner.SkipLine();
    } catch (const RunError& error) {
      if (error.code() != kInputPastEndOfFile) {
        totals.readFailed = true;
        totals.readError = error.code();
      } else {
        headerShort = true;
      }
    }
    if (!headerShort && !totals.readFailed) {
      RunBlocks(c, input, *output, totals, progress);
    }
    ThrowIfSignalReceived();
    progress.Finish();
    output->Close();
  } catch (const RunError& error) {
    // The file keeps its whole lines (the file layer removes a cut one).
    progress.Finish();
    ReportOutputFailure("batch", out, error);
    return kExitOutput;
  } catch (const std::bad_alloc&) {
    // The records before are written, as far as the output takes them.
    progress.Finish();
    output.reset();
    std::cerr << "ventiq batch: out of memory after " << totals.records << " records; those are written\n";
    return kExitInput;
  }
  if (c.rangeWarnings == RangeWarningMode::Summary && totals.outOfRange > 0) {
    std::cerr << "ventiq batch: warning: " << totals.outOfRange << " of " << totals.records
              << " records lie outside the published range of a fit (computed all the same; the csv column "
                 "range_flags names the fits, --range-warnings warns of each record); the first, "
              << totals.firstOutOfRange << '\n';
  }
  if (totals.readFailed) {
    std::cerr << "ventiq batch: cannot read " << inputShown << " (error " << totals.readError << ") after "
              << totals.records << " records\n";
    return kExitInput;
  }
  if (headerShort) {
    std::cerr << "ventiq batch: warning: " << inputShown << " has fewer than " << c.headerLines
              << " header lines; no records\n";
    return kExitRecordWarnings;
  }
  if (totals.stopped) {
    std::cerr << "ventiq batch: stopped at the first record that failed (--strict)\n";
    return kExitStrict;
  }
  return totals.warned ? kExitRecordWarnings : kExitOk;
}

}  // namespace

int RunBatch(const BatchConfig& c) {
  return RunEndedBySignals([&] { return RunUntilSignal(c); });
}

}  // namespace ventiq::cli
