// The compiled part of the Python package ventiq: the sample loop of
// python/sample_loop.h on NumPy columns. Argument checking, option names and
// broadcasting live in python/ventiq/__init__.py; this layer takes plain
// numbers and one-dimensional float32 columns.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>

#include "python/sample_loop.h"

namespace py = pybind11;

namespace ventiq {
namespace {

using FloatColumn = py::array_t<float, py::array::c_style | py::array::forcecast>;

constexpr std::array<PhScale, 5> kScales = {PhScale::Total, PhScale::Seawater, PhScale::Free,
                                            PhScale::Nbs, PhScale::Fresh};
constexpr int kFirstConstants = kRoy;
constexpr int kLastConstants = kFreshwater;

SampleOptions OptionsOf(int constants, int kso4, int scale, int pair, bool pco2Given) {
  if (constants < kFirstConstants || constants > kLastConstants) {
    throw std::invalid_argument("constants must be 1 to 8");
  }
  if (kso4 != kKso4Dickson && kso4 != kKso4Khoo) throw std::invalid_argument("kso4 must be 1 or 2");
  if (scale < 0 || scale >= static_cast<int>(kScales.size())) {
    throw std::invalid_argument("scale must be 0 to 4");
  }
  if (pair < kPairTaTc || pair > kPairPhFco2) throw std::invalid_argument("pair must be 1 to 6");
  SampleOptions o;
  o.constantsChoice = static_cast<ConstantsChoice>(constants);
  o.kso4Choice = static_cast<Kso4Choice>(kso4);
  o.phScale = kScales[static_cast<std::size_t>(scale)];
  o.inputPair = static_cast<InputPair>(pair);
  o.pco2Given = pco2Given;
  return o;
}

Column ColumnOf(const std::optional<FloatColumn>& array, py::ssize_t count, const char* name) {
  if (!array) return {};
  if (array->ndim() != 1) throw std::invalid_argument(std::string(name) + ": a column must be 1-D");
  const py::ssize_t size = array->shape(0);
  if (size != 1 && size != count) {
    throw std::invalid_argument(std::string(name) + ": a column holds 1 or count values");
  }
  return {array->data(), size == 1 ? 0u : 1u};
}

py::tuple SolveColumns(int constants, int kso4, int scale, int pair, bool pco2Given,
                       const std::optional<FloatColumn>& sal, const std::optional<FloatColumn>& tp,
                       const std::optional<FloatColumn>& tsi, const std::optional<FloatColumn>& t,
                       const std::optional<FloatColumn>& p, const std::optional<FloatColumn>& tOut,
                       const std::optional<FloatColumn>& pOut, const std::optional<FloatColumn>& given1,
                       const std::optional<FloatColumn>& given2, py::ssize_t count, bool withOutput,
                       unsigned threads) {
  if (count < 0) throw std::invalid_argument("count must not be negative");
  const SampleOptions o = OptionsOf(constants, kso4, scale, pair, pco2Given);
  SampleColumns columns{ColumnOf(sal, count, "sal"),    ColumnOf(tp, count, "tp"),
                        ColumnOf(tsi, count, "tsi"),    ColumnOf(t, count, "t"),
                        ColumnOf(p, count, "p"),        ColumnOf(tOut, count, "t_out"),
                        ColumnOf(pOut, count, "p_out"), ColumnOf(given1, count, "given1"),
                        ColumnOf(given2, count, "given2")};
  for (const Column* required : {&columns.sal, &columns.tp, &columns.tsi, &columns.tempIn,
                                 &columns.presIn, &columns.given1, &columns.given2}) {
    if (!required->Present()) throw std::invalid_argument("only t_out and p_out may be None");
  }
  const py::ssize_t rows =
      static_cast<py::ssize_t>(kQuantitiesPerConditions) * (withOutput ? 2 : 1);
  py::array_t<float> values({rows, count});
  py::array_t<std::int16_t> error(count);
  const ResultTable table{values.mutable_data(), error.mutable_data(), static_cast<std::size_t>(count),
                          withOutput};
  {
    const py::gil_scoped_release released;
    ComputeSamples(o, columns, table, threads);
  }
  return py::make_tuple(values, error);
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

PYBIND11_MODULE(_ventiq, m) {
  using namespace ventiq;
  m.doc() = "The compiled sample loop of ventiq; use ventiq.solve.";
  m.def("solve_columns", &SolveColumns, py::arg("constants"), py::arg("kso4"), py::arg("scale"),
        py::arg("pair"), py::arg("pco2_given"), py::arg("sal"), py::arg("tp"), py::arg("tsi"),
        py::arg("t"), py::arg("p"), py::arg("t_out").none(true), py::arg("p_out").none(true),
        py::arg("given1"), py::arg("given2"), py::arg("count"), py::arg("with_output"),
        py::arg("threads"),
        "Every sample of the columns (float32, length 1 or count) computed; returns "
        "(values[rows, count] float32, error[count] int16).");
  m.attr("quantities") = Quantities();
  m.attr("MISSING_INPUT") = kMissingInput;
  m.attr("NO_SOLUTION") = kNoSolutionCode;
}
