// VENTIQ: program start. Picks the console backend, runs the program, and
// restores the terminal on every way out.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/run_error.h"
#include "cli/cli.h"
#include "console/backends.h"
#include "console/console.h"
#include "base/signals.h"
#include "base/version.h"
#include "core/control.h"
#include "driver/driver.h"
#include "files/file_io.h"

namespace {

// Handles one command line from start to exit status. With arguments, it hands over to a
// subcommand, prints the help or version text, or rejects the line, without creating a console.
// With none, it installs the signal handlers, chooses a backend and runs the program on a console
// built over it. However that run ends, by return or by exception, the outcome is kept in local
// variables and acted on only after the console is finished and the backend destroyed.
constexpr std::string_view kVersion = "VENTIQ " VENTIQ_VERSION_TEXT;

constexpr std::string_view kHelp =
    "VENTIQ " VENTIQ_VERSION_TEXT ": the CO2 system of seawater, in an 80x25 text screen.\n"
    "\n"
    "From any two of total alkalinity (TA), total inorganic carbon (TC), pH and\n"
    "fCO2 or pCO2, with salinity, phosphate, silicate and the temperature and\n"
    "pressure of measurement, VENTIQ computes the other two, carries TA and TC to\n"
    "a second temperature and pressure, and reports pH, fCO2 and pCO2 there, the\n"
    "carbonate speciation, the parts of the alkalinity, the Revelle factor, the\n"
    "saturation states of calcite and aragonite, xCO2, the sensitivities, pH on\n"
    "all four scales and the pK values of the main acids. Samples are typed one\n"
    "at a time, or read from a file in batch mode, which writes one\n"
    "comma-separated result line per sample.\n"
    "\n"
    "Usage:\n"
    "  ventiq              run on this terminal (at least 80 columns, 24 rows);\n"
    "                      every choice is made on the program's own screens\n"
    "  ventiq < answers    plain mode, for scripts: when standard input is not a\n"
    "                      terminal, each of its lines answers one prompt. Before\n"
    "                      each answer the 25 screen rows are written to standard\n"
    "                      output, followed by the line\n"
    "                        === VENTIQ awaits input ===\n"
    "                      At the end of the input the program ends (status 0).\n"
    "  ventiq batch [OPTIONS] [INPUT]\n"
    "                      a batch input file computed without a dialog, written\n"
    "                      as the batch mode writes it or as CSV, on every core\n"
    "                      (ventiq batch --help)\n"
    "  ventiq table [OPTIONS] [INPUT]\n"
    "                      a spreadsheet's table (header row; comma, tab or\n"
    "                      semicolon) back with the results beside each row,\n"
    "                      columns found by name (ventiq table --help)\n"
    "  ventiq sample [OPTIONS]\n"
    "                      one sample from the command line: every result at\n"
    "                      input conditions, and at output conditions when\n"
    "                      asked for (ventiq sample --help)\n"
    "  ventiq --help       this text\n"
    "  ventiq --version    the version\n"
    "\n"
    "README.md at the top of the source tree describes building, testing and\n"
    "plain mode with a worked example; the manual page is ventiq(1).\n";

constexpr std::string_view kUsage = "usage: ventiq [--help | --version | batch ... | table ... | sample ...]\n";

std::unique_ptr<ventiq::ConsoleBackend> ChooseBackend() {
  // Both ends must be terminals: "ventiq > log" typed at a terminal also gets plain mode.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    try {
      return std::make_unique<ventiq::TerminalBackend>();
    } catch (const std::runtime_error& error) {
      // Goes to standard error because plain mode writes its screens to standard output.
      std::cerr << "ventiq: " << error.what() << "; using plain mode\n";
    }
  }
  return std::make_unique<ventiq::PlainBackend>(std::cin, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any file is opened, so that none becomes descriptor 1 or 2.
  ventiq::KeepStandardDescriptorsTaken();
  // Tested before the options, so a subcommand receives the whole argument list, and its return
  // value becomes the exit status.
  if (argc > 1 && ventiq::IsCommand(argv[1])) return ventiq::RunCommand(argc, argv);
  if (argc > 1) {
    const std::string_view argument = argv[1];
    // The exact count matters: "ventiq --help extra" falls through to the usage line and status 2.
    if (argc == 2 && argument == "--help") return ventiq::WriteToStandardOutput("ventiq", kHelp);
    if (argc == 2 && argument == "--version") {
      // kHelp ends with its own line end; kVersion has none, so one is added here.
      return ventiq::WriteToStandardOutput("ventiq", std::string(kVersion) + '\n');
    }
    std::cerr << kUsage;
    return 2;
  }

  // Before ncurses starts: it then leaves these signals to us.
  ventiq::InstallSignalHandlers();
  // Declared outside the block below because the console is built on *backend, which must outlive
  // it.
  std::unique_ptr<ventiq::ConsoleBackend> backend = ChooseBackend();

  int status = 0;
  // 0 means no signal arrived; real signal numbers start at 1.
  int signal = 0;
  std::string failure;
  {
    ventiq::Console console(*backend);
    try {
      status = ventiq::RunProgram(console);
    } catch (const ventiq::SignalReceived& received) {
      signal = received.signal;  // the stack has unwound: files are flushed and closed
    } catch (const ventiq::InputExhausted&) {
      // Running out of input is a normal end: a script whose answers are used up gets status 0.
      status = 0;
    } catch (const ventiq::EndProgram&) {
      status = 0;
    } catch (const std::exception& error) {
      // The text is copied because the exception object is gone once the handler ends. This
      // handler stands last since handlers are tried in order, and it would also take any type
      // derived from std::exception.
      failure = error.what();
      status = 1;
    }
    // Reached after a normal return and after each exception caught above, so one call serves them
    // all.
    console.Finish();
  }
  // Destroyed here rather than at the end of main, because a signal that ends the process on the
  // next line would skip the destructor, and the failure message should follow the backend's
  // shutdown.
  backend.reset();

  // Comes before the return because status is still 0 after a signal. Ending by the signal itself
  // lets the parent see the cause: a shell reports SIGINT (2) as 130.
  if (signal != 0) ventiq::RaiseWithDefaultAction(signal);
  if (!failure.empty()) std::cerr << "ventiq: internal error: " << failure << '\n';
  return status;
}
