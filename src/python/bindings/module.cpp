// The compiled part of the Python package ventiq: the sample loop of
// python/sample_loop.h on NumPy columns. Argument checking, option names and
// broadcasting live in python/ventiq/__init__.py; this layer takes plain
// numbers and one-dimensional float32 columns.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/version.h"
#include "python/sample_loop.h"
#include "sample/input_units.h"
#include "sample/option_names.h"

namespace py = pybind11;

namespace ventiq {
namespace {

using FloatColumn = py::array_t<float, py::array::c_style | py::array::forcecast>;

// These two bound both the check in OptionsOf and the loop in ImpliedScales. The message in
// OptionsOf spells the range out as text, so it has to be edited by hand when the last choice
// changes.
constexpr int kFirstConstants = kRoy;
constexpr int kLastConstants = kLastConstantsChoice;

// Turns the module's plain numbers into SampleOptions. Each number is checked before it is cast to
// its option type or used as an index, so an unknown choice ends here with std::invalid_argument,
// which pybind11 raises as a Python ValueError. The defaults for solver and root serve callers
// such as FitRanges that have neither.
SampleOptions OptionsOf(int constants, int kso4, int scale, int pair, bool pco2Given, int boron,
                        int kf, int solver = kSolverBracketed, int root = 0) {
  if (constants < kFirstConstants || constants > kLastConstants) {
    throw std::invalid_argument("constants must be 1 to 12");
  }
  if (kso4 != kKso4Dickson && kso4 != kKso4Khoo) throw std::invalid_argument("kso4 must be 1 or 2");
  if (boron != kBoronUppstrom && boron != kBoronLee) throw std::invalid_argument("boron must be 1 or 2");
  if (kf != kKfDicksonRiley && kf != kKfPerezFraga) throw std::invalid_argument("kf must be 1 or 2");
  if (solver != kSolverBracketed && solver != kSolverClassic) throw std::invalid_argument("solver must be 1 or 2");
  // The number is an index into kScaleNames, so both ends are checked: a negative one would become
  // a huge index in the cast to std::size_t below.
  if (scale < 0 || scale >= static_cast<int>(kScaleNames.size())) {
    throw std::invalid_argument("scale must be 0 to 4");
  }
  if (!IsPair(static_cast<InputPair>(pair))) throw std::invalid_argument("pair must be 1 to 20");
  // One more value than the table has entries is allowed, because 0 stands for no root named and
  // the entries count from 1.
  if (root < 0 || root > static_cast<int>(kRootNames.size())) throw std::invalid_argument("root must be 0 to 2");
  SampleOptions o;
  o.constantsChoice = static_cast<ConstantsChoice>(constants);
  o.kso4Choice = static_cast<Kso4Choice>(kso4);
  o.phScale = kScaleNames[static_cast<std::size_t>(scale)].scale;
  o.inputPair = static_cast<InputPair>(pair);
  o.pco2Given = pco2Given;
  o.boronChoice = static_cast<BoronChoice>(boron);
  o.kfChoice = static_cast<KfChoice>(kf);
  // Root 0 leaves the default of SampleOptions in place; root 1 takes kRootNames[0] and root 2
  // takes kRootNames[1], the numbering that OptionNames hands out.
  if (root > 0) o.root = kRootNames[static_cast<std::size_t>(root - 1)].root;
  o.solver = static_cast<PhSolver>(solver);
  return o;
}

// The measured quantities' uncertainties in the module's units (ta, tc, ph,
// gas, then condition_sources: sal, t, tp, tsi, then co2, hco3, co3; TP, TSi
// and the species in umol/kg-SW) and the constants' (constant_sources: pk0
// ... pkspc, tb as a fraction) as the engine takes them.
using MeasuredUncertainties = std::array<double, 11>;
// Both arrays are read by position, so their order is a contract with the Python side: a quantity
// added or moved there must move here too. InputUncertaintiesFor then picks what the given pair
// needs from the measured values.
UncertaintySettings SettingsOf(InputPair pair, const MeasuredUncertainties& measured,
                       const std::array<double, 8>& constants) {
  MeasurementUncertainties m;
  m.ta = measured[0];
  m.tc = measured[1];
  m.ph = measured[2];
  m.gas = measured[3];
  m.sal = measured[4];
  m.temp = measured[5];
  // TP and TSi are scaled down here, while the other entries, the three species included, are
  // handed on in the units they came in.
  m.tp = measured[6] / kPerMillion;
  m.tsi = measured[7] / kPerMillion;
  m.co2 = measured[8];
  m.hco3 = measured[9];
  m.co3 = measured[10];
  UncertaintySettings settings;
  settings.inputs = InputUncertaintiesFor(pair, m);
  settings.constants = {constants[0], constants[1], constants[2], constants[3],
                    constants[4], constants[5], constants[6], constants[7]};
  // The check runs over the finished settings, as SourceUncertainties lays them out, so one loop
  // covers inputs and constants alike. The form !(u >= 0) also catches NaN, for which u < 0 would
  // be false; infinity passes that test and needs its own.
  for (const double u : SourceUncertainties(settings)) {
    if (!(u >= 0) || std::isinf(u)) {
      throw std::invalid_argument("an uncertainty must be a finite number of at least 0");
    }
  }
  return settings;
}

// The sources of nonzero uncertainty, in the order of UncertaintySource.
std::vector<UncertaintySource> SourcesOf(const UncertaintySettings& settings) {
  // The position k in the array is also the number of the source, hence the cast. Sources with
  // uncertainty 0 are left out, which shortens the budget's last axis: if just the entries 2 and 5
  // are nonzero, the result is {2, 5} and the axis has length 2.
  std::vector<UncertaintySource> sources;
  const std::array<double, kSourceCount> u = SourceUncertainties(settings);
  for (std::size_t k = 0; k < kSourceCount; ++k) {
    if (u[k] != 0) sources.push_back(static_cast<UncertaintySource>(k));
  }
  return sources;
}

// Checks one argument and describes it as a Column. The result points into the NumPy array, which
// must therefore outlive it; in SolveColumns the arguments last for the whole call. None gives an
// empty Column, and whether that is acceptable is left to the caller.
Column ColumnOf(const std::optional<FloatColumn>& array, py::ssize_t count, const char* name) {
  if (!array) return {};
  if (array->ndim() != 1) throw std::invalid_argument(std::string(name) + ": a column must be 1-D");
  const py::ssize_t size = array->shape(0);
  if (size != 1 && size != count) {
    throw std::invalid_argument(std::string(name) + ": a column holds 1 or count values");
  }
  // The second value is the step from sample to sample. A column of length 1 gets step 0, so with
  // count 500 its single value serves all 500 samples without being broadcast first; a full column
  // gets step 1.
  return {array->data(), size == 1 ? 0u : 1u};
}

// Checks the arguments, allocates the result arrays, points the result tables into them and lets
// ComputeSamples fill them without the GIL. All Python objects are created before the GIL is
// released, because the worker threads may touch nothing but the raw buffers.
py::tuple SolveColumns(int constants, int kso4, int scale, int pair, bool pco2Given, int boron,
                       int kf,
                       const std::optional<FloatColumn>& sal, const std::optional<FloatColumn>& tp,
                       const std::optional<FloatColumn>& tsi, const std::optional<FloatColumn>& t,
                       const std::optional<FloatColumn>& p, const std::optional<FloatColumn>& tOut,
                       const std::optional<FloatColumn>& pOut, const std::optional<FloatColumn>& given1,
                       const std::optional<FloatColumn>& given2, py::ssize_t count, bool withOutput,
                       const std::vector<std::size_t>& rows, const std::vector<std::size_t>& outputs,
                       unsigned threads,
                       const std::optional<MeasuredUncertainties>& measuredUncertainties,
                       const std::array<double, 8>& constantUncertainties, bool budget, int solver,
                       int root) {
  // This comes first because count is later cast to std::size_t and used as an array dimension.
  if (count < 0) throw std::invalid_argument("count must not be negative");
  const SampleOptions o = OptionsOf(constants, kso4, scale, pair, pco2Given, boron, kf, solver, root);
  SampleColumns columns{ColumnOf(sal, count, "sal"),    ColumnOf(tp, count, "tp"),
                        ColumnOf(tsi, count, "tsi"),    ColumnOf(t, count, "t"),
                        ColumnOf(p, count, "p"),        ColumnOf(tOut, count, "t_out"),
                        ColumnOf(pOut, count, "p_out"), ColumnOf(given1, count, "given1"),
                        ColumnOf(given2, count, "given2")};
  // ColumnOf accepts None for any column, so the ones the computation cannot do without are
  // checked here.
  for (const Column* required : {&columns.sal, &columns.tp, &columns.tsi, &columns.tempIn,
                                 &columns.presIn, &columns.given1, &columns.given2}) {
    if (!required->Present()) throw std::invalid_argument("only t_out and p_out may be None");
  }
  const std::size_t n = static_cast<std::size_t>(count);
  // The rows at output conditions follow those at input conditions, so without output the valid
  // row numbers end after the first group.
  const std::size_t rowsKept = withOutput ? kResultRows : kQuantitiesPerConditions;
  // Only the rows returned are allocated.
  py::array_t<float> values({static_cast<py::ssize_t>(rows.size()), count});
  py::array_t<std::int16_t> error(count);
  py::array_t<std::uint16_t> rangeIn(count);
  // Without output this is an empty array whose pointer is not passed on: the table gets null and
  // the caller gets None. otherRoot is handled the same way for pairs with a single solution.
  py::array_t<std::uint16_t> rangeOut(withOutput ? count : 0);
  const bool twoSolutions = HasTwoSolutions(o.inputPair);
  py::array_t<float> otherRoot(twoSolutions ? count : 0);
  ResultTable table{{}, error.mutable_data(), n, rangeIn.mutable_data(),
                    withOutput ? rangeOut.mutable_data() : nullptr,
                    twoSolutions ? otherRoot.mutable_data() : nullptr};
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (rows[k] >= rowsKept) throw std::invalid_argument("rows: no such row");
    // Row k of the returned array starts k * n floats into the buffer. With rows {3, 0} and n =
    // 100, result row 3 is written at offset 0 and result row 0 at offset 100, so the caller gets
    // the rows in the order asked for.
    table.values[rows[k]] = values.mutable_data() + k * n;
  }
  for (const std::size_t j : outputs) {
    // The outputs index the pointer tables below, so they are checked before use. An output that
    // belongs to the output conditions is refused when those are not computed.
    if (j >= kOutputCount || (kOutputPlaces[j].atOutput && !withOutput)) {
      throw std::invalid_argument("outputs: no such output");
    }
  }
  // Stays empty when no measured uncertainties are given; ComputeSamples then gets a null pointer,
  // and u and parts are returned as None.
  std::optional<UncertaintyTable> uncertainty;
  py::object u = py::none();
  py::object parts = py::none();
  py::list sourceNames;
  if (measuredUncertainties) {
    uncertainty.emplace();
    uncertainty->settings = SettingsOf(o.inputPair, *measuredUncertainties, constantUncertainties);
    const auto kept = static_cast<py::ssize_t>(outputs.size());
    py::array_t<double> uArray({kept, count});
    for (std::size_t k = 0; k < outputs.size(); ++k) {
      uncertainty->u[outputs[k]] = uArray.mutable_data() + k * n;
    }
    // This reference keeps the buffer alive once uArray goes out of scope; the pointers just
    // stored in uncertainty->u do not own it. The same holds for parts and budgetArray below.
    u = uArray;
    if (budget) {
      // The sources must be settled before the budget is allocated, since their number is the
      // length of its last axis.
      uncertainty->sources = SourcesOf(uncertainty->settings);
      const std::size_t sources = uncertainty->sources.size();
      py::array_t<double> budgetArray({kept, count, static_cast<py::ssize_t>(sources)});
      for (std::size_t k = 0; k < outputs.size(); ++k) {
        // Each output takes n * sources doubles, with the sources of one sample side by side. For
        // n = 100 and 3 sources, the second output starts at offset 300.
        uncertainty->budget[outputs[k]] = budgetArray.mutable_data() + k * n * sources;
      }
      parts = budgetArray;
      for (const UncertaintySource source : uncertainty->sources) {
        sourceNames.append(std::string(SourceName(o, source)));
      }
    }
  }
  // Ctrl-C: the loop asks between samples whether a signal came (a
  // Python handler runs with the GIL); KeyboardInterrupt is then raised here.
  const StopCheck signalled = [] {
    // ComputeSamples calls this on the calling thread while the GIL is released, so it has to be
    // taken back before any Python call. A nonzero result means a handler raised, and the Python
    // error stays set until it is thrown below.
    const py::gil_scoped_acquire held;
    return PyErr_CheckSignals() != 0;
  };
  bool finished = false;
  {
    // The inner scope limits how long the GIL is released: it is held again before the tuple is
    // built or an error is thrown, also when ComputeSamples itself throws.
    const py::gil_scoped_release released;
    finished = ComputeSamples(o, columns, table, threads, uncertainty ? &*uncertainty : nullptr,
                              signalled);
  }
  // A false result means that the signal check stopped the loop, so a Python error is pending and
  // error_already_set picks it up. The partly filled arrays are dropped rather than returned.
  if (!finished) throw py::error_already_set();
  return py::make_tuple(values, error, rangeIn, withOutput ? py::object(rangeOut) : py::none(), u,
                        parts, sourceNames, twoSolutions ? py::object(otherRoot) : py::none());
}

// The names of the budget's sources for a pair and its uncertainties.
py::list BudgetSources(int pair, bool pco2Given, const MeasuredUncertainties& measured,
                       const std::array<double, 8>& constants) {
  SampleOptions o;
  o.inputPair = static_cast<InputPair>(pair);
  o.pco2Given = pco2Given;
  py::list names;
  // Goes through the same SettingsOf and SourcesOf as SolveColumns, so the names match the
  // budget's last axis in number and order.
  for (const UncertaintySource source : SourcesOf(SettingsOf(o.inputPair, measured, constants))) {
    names.append(std::string(SourceName(o, source)));
  }
  return names;
}

// The fits the options use in each role of the range flags: per bit, (bit,
// key, fit, sMin, sMax, tMin, tMax), with fit None (and the limits NaN) where
// the options use no fit in that role or its range is not recorded.
py::list FitRanges(int constants, int kso4, int scale, int boron, int kf) {
  // The pair and the false for pCO2 are fillers that get past the checks of OptionsOf; the
  // caller's five choices are still checked there.
  const SampleOptions o = OptionsOf(constants, kso4, scale, kPairTaTc, false, boron, kf);
  const EngineOptions e = EngineOptionsOf(o);
  py::list list;
  for (const FitRangeFlags flag : kAllRangeFlags) {
    const std::optional<FitValidity> range = FitValidityOf(e, flag);
    const double none = std::numeric_limits<double>::quiet_NaN();
    list.append(py::make_tuple(
        static_cast<int>(flag), std::string(FitRangeFlagName(flag)),
        range ? py::object(py::str(std::string(range->fit))) : py::none(),
        range ? double(range->sMin) : none, range ? double(range->sMax) : none,
        range ? double(range->tMin) : none, range ? double(range->tMax) : none));
  }
  return list;
}

// The outputs of the uncertainty propagation: per output, the name of the
// reported quantity it is (with "_in" or "_out").
py::list UncertaintyOutputs() {
  // The position in this list is the number solve_columns takes in outputs, as both index
  // kOutputPlaces.
  py::list list;
  for (const OutputPlace& place : kOutputPlaces) {
    list.append(QuantityName(kReportQuantities[place.quantity], place.atOutput));
  }
  return list;
}

// The number of a scale in the module: its place in the table of names.
int ScaleNumber(PhScale scale) {
  // The inverse of the lookup in OptionsOf; -1 marks a scale that is not in the table.
  for (std::size_t i = 0; i < kScaleNames.size(); ++i) {
    if (kScaleNames[i].scale == scale) return static_cast<int>(i);
  }
  return -1;
}

template <std::size_t N>
py::list NamesOf(const std::array<OptionName, N>& table) {
  py::list list;
  for (const OptionName& entry : table) list.append(py::make_tuple(std::string(entry.name), entry.value));
  return list;
}

// The options by name (option_names.h) as (name, number) lists: "pair",
// "constants", "kso4", "boron", "kf", "solver", and "scale" with the scales an option
// names, numbered as solve_columns takes them.
py::dict OptionNames() {
  py::dict names;
  names["pair"] = NamesOf(kPairNames);
  names["constants"] = NamesOf(kConstantsChoiceNames);
  names["kso4"] = NamesOf(kKso4ChoiceNames);
  names["boron"] = NamesOf(kBoronChoiceNames);
  names["kf"] = NamesOf(kKfChoiceNames);
  names["solver"] = NamesOf(kSolverNames);
  py::list roots;
  for (std::size_t i = 0; i < kRootNames.size(); ++i) {
    // Numbered from 1, because 0 is taken by the natural solution; OptionsOf subtracts the 1
    // again.
    roots.append(py::make_tuple(std::string(kRootNames[i].name), static_cast<int>(i + 1)));
  }
  names["root"] = roots;
  py::list scales;
  // The bound is kNamedScales and not the table's size, which is what OptionsOf checks a scale
  // number against.
  for (std::size_t i = 0; i < kNamedScales; ++i) {
    scales.append(py::make_tuple(std::string(kScaleNames[i].name), static_cast<int>(i)));
  }
  names["scale"] = scales;
  return names;
}

// The scale each constants choice implies (ScaleImpliedBy), by number.
py::dict ImpliedScales() {
  py::dict implied;
  for (ConstantsChoice choice = kFirstConstants; choice <= kLastConstants; ++choice) {
    // A choice that implies no scale gets no key, so a lookup on the Python side has to allow for
    // a missing entry.
    if (const std::optional<PhScale> scale = ScaleImpliedBy(choice)) implied[py::int_(choice)] = ScaleNumber(*scale);
  }
  return implied;
}

// The units an input may be written in (input_units.h): per unit (spelling,
// kind, factor, offset), the kinds named as the module names them.
py::list InputUnitList() {
  const auto kindName = [](UnitKind kind) -> const char* {
    // Without a default case, a compiler that warns about unhandled enumerators can point out a
    // kind added to UnitKind but not here. The return after the switch covers a value that matches
    // no case.
    switch (kind) {
      case UnitKind::AmountPerMass: return "amount_per_mass";
      case UnitKind::AmountPerVolume: return "amount_per_volume";
      case UnitKind::Gas: return "gas";
      case UnitKind::Ph: return "ph";
      case UnitKind::PracticalSalinity: return "practical_salinity";
      case UnitKind::AbsoluteSalinity: return "absolute_salinity";
      case UnitKind::Temperature: return "temperature";
      case UnitKind::Pressure: return "pressure";
      case UnitKind::Depth: return "depth";
    }
    return "";
  };
  py::list list;
  for (const InputUnit& unit : InputUnits()) {
    list.append(py::make_tuple(std::string(unit.spelling), kindName(unit.kind), unit.factor, unit.offset));
  }
  return list;
}

// The names, units and long names of the reported quantities, in table order.
py::list Quantities() {
  py::list list;
  for (const ReportQuantity& q : kReportQuantities) {
    list.append(py::make_tuple(std::string(q.name), std::string(q.unit), std::string(q.longName)));
  }
  return list;
}

}  // namespace
}  // namespace ventiq

// The name must match that of the built extension, or Python cannot find its init function. The
// attributes are computed once, at import, from the same tables the functions above use, so the
// Python package needs no copies of them; an exception thrown here makes the import fail.
PYBIND11_MODULE(_ventiq, m) {
  using namespace ventiq;
  m.doc() = "The compiled sample loop of ventiq; use ventiq.solve.";
  // The names are bound to the parameters of SolveColumns by position, so the two lists must be
  // changed together. Two neighbours of the same type swapped here would still compile.
  m.def("solve_columns", &SolveColumns, py::arg("constants"), py::arg("kso4"), py::arg("scale"),
        py::arg("pair"), py::arg("pco2_given"), py::arg("boron"), py::arg("kf"), py::arg("sal"), py::arg("tp"), py::arg("tsi"),
        py::arg("t"), py::arg("p"), py::arg("t_out").none(true), py::arg("p_out").none(true),
        py::arg("given1"), py::arg("given2"), py::arg("count"), py::arg("with_output"),
        py::arg("rows"), py::arg("outputs"), py::arg("threads"), py::arg("measured_uncertainties").none(true),
        py::arg("constant_uncertainties"), py::arg("budget"), py::arg("solver") = int(kSolverBracketed),
        py::arg("root") = 0,
        "Every sample of the columns (float32, length 1 or count) computed; returns "
        "(values[len(rows), count] float32, error[count] int16, range_in[count] uint16, "
        "range_out[count] uint16 or None, u[len(outputs), count] float64 or None, "
        "budget[len(outputs), count, sources] float64 or None, the names of the sources, "
        "other_root[count] float32 for a pair with two solutions or None): root 0 takes "
        "the pair's natural solution, 1 the higher-pH one, 2 the lower; "
        "rows are indices of the result rows kept (the quantities at input conditions, "
        "then at output ones), outputs those of uncertainty_outputs. A signal's Python "
        "error (KeyboardInterrupt) is raised between samples.");
  m.def("fit_ranges", &FitRanges, py::arg("constants"), py::arg("kso4"), py::arg("scale"),
        py::arg("boron"), py::arg("kf"),
        "Per range flag: (bit, key, fit or None, sMin, sMax, tMin, tMax) for the options.");
  m.def("budget_sources", &BudgetSources, py::arg("pair"), py::arg("pco2_given"),
        py::arg("measured_uncertainties"), py::arg("constant_uncertainties"),
        "The names of the budget's sources, in the order of its last axis.");
  m.def("output_conditions_asked", &OutputConditionsAsked, py::arg("t_out_given"), py::arg("p_out_given"),
        "Whether samples given with (t_out, p_out) have output conditions: the rule of ventiq "
        "table and ventiq sample too.");
  m.attr("uncertainty_outputs") = UncertaintyOutputs();
  m.attr("input_units") = InputUnitList();
  m.def("normal_unit", &NormalUnit, py::arg("unit"),
        "A unit as compared: trimmed, lower case, the micro sign as u, the degree sign dropped.");
  {
    py::list flags;
    for (const FitRangeFlags flag : kAllRangeFlags) {
      flags.append(py::make_tuple(static_cast<int>(flag), std::string(FitRangeFlagName(flag))));
    }
    m.attr("range_flags") = flags;
  }
  {
    // The names of the sources other than the given values (uncertainty.h):
    // the measured conditions, then the constants with the uncertainties of
    // Orr et al (2018), each with the former spelling the module still takes.
    const std::array<double, kSourceCount> orr = SourceUncertainties(UncertaintySettings{});
    py::list conditions, constants;
    py::list defaults;
    // Starts at the salinity source, past those of the given pair, and relies on the enumeration's
    // order: conditions first, then the constants from kSourcePK0 on. The conditions and constants
    // must also come in the order in which SettingsOf reads them.
    for (std::size_t k = kSourceSal; k < kSourceCount; ++k) {
      const SourceNaming& naming = kSourceNames[k];
      const py::tuple names = py::make_tuple(std::string(naming.name), std::string(naming.batchName));
      if (k < kSourcePK0) {
        conditions.append(names);
      } else {
        constants.append(names);
        // Appended in step with the names, so entry i of the defaults belongs to entry i of
        // constant_sources.
        defaults.append(orr[k]);
      }
    }
    m.attr("condition_sources") = conditions;
    m.attr("constant_sources") = constants;
    // A tuple, so that Python code cannot alter the shared defaults in place.
    m.attr("default_constant_uncertainties") = py::tuple(defaults);
  }
  m.attr("__version__") = VENTIQ_VERSION_NUMBER;
  m.attr("option_names") = OptionNames();
  {
    py::list pairs;
    for (InputPair pair = kPairTaTc; pair <= kLastPair; ++pair) {
      // The same test decides in SolveColumns whether other_root is returned, so the list and the
      // results agree.
      if (HasTwoSolutions(pair)) pairs.append(static_cast<int>(pair));
    }
    m.attr("two_solution_pairs") = pairs;
    m.attr("other_root_name") = std::string(kOtherRootName);
  }
  m.attr("implied_scales") = ImpliedScales();
  m.attr("FRESH_SCALE") = ScaleNumber(PhScale::Fresh);
  m.attr("quantities") = Quantities();
  m.attr("MISSING_INPUT") = kMissingInput;
  m.attr("NO_SOLUTION") = kNoSolutionCode;
  m.attr("IMPOSSIBLE_INPUT") = kImpossibleInput;
}
