"""ventiq table on spreadsheet exports: every input cell comes back as it was,
and the results are those of ventiq.solve on the same rows, single for single.

The exports (tests/fixtures/table) hold the user's own columns, units in the
header names, quoted cells with delimiters, quotes and line breaks, blank and
text cells, a negative TA and a sample without solution: a comma table with a
byte-order mark and LF, a tab table with CR LF, temperatures in K, pressures
in bar and TA in mol/kg, and a semicolon table with decimal commas. Where
gnumeric's ssconvert is installed, both tables are also opened as a
spreadsheet opens them: every cell of the input must be the same cell in the
output, and the result cells the numbers of ventiq.solve.
"""

import csv
import inspect
import io
import json
import math
import os
import pathlib
import re
import shutil
import subprocess

import numpy as np
import pytest

import ventiq

FIXTURES = pathlib.Path(__file__).resolve().parents[1] / "fixtures" / "table"

# Per export: its options, its delimiter and decimal mark, the keyword of
# ventiq.solve each column gives with the conversion to the program's unit
# (written out by hand from the units in the header), and the output columns.
EXPORTS = {
    "export.csv": dict(
        options=["--uncertainty", "--u-ta", "2", "--u-tc", "1.5", "--budget"],
        delimiter=",", comma=False,
        columns={"Depth (m)": ("p", 1, 0), "Sal": ("sal", 1, 0), "Temp (degC)": ("t", 1, 0),
                 "TA [umol/kg]": ("ta", 1, 0), "DIC [umol/kg]": ("tc", 1, 0),
                 "PO4 (umol/kg)": ("tp", 1, 0), "SiO4 (umol/kg)": ("tsi", 1, 0)},
        uncertainty={"ta": 2.0, "tc": 1.5}),
    "export.tsv": dict(
        options=["--quantities", "all"],
        delimiter="\t", comma=False,
        columns={"salinity": ("sal", 1, 0), "T (K)": ("t", 1, -273.15),
                 "pressure (bar)": ("p", 10, 0), "t_out": ("t_out", 1, 0), "p_out": ("p_out", 1, 0),
                 "alkalinity (mol/kg)": ("ta", 1e6, 0), "pH": ("ph", 1, 0)},
        uncertainty=None),
    "export_semicolon.csv": dict(
        options=["--decimal-comma", "--constants", "lueker"],
        delimiter=";", comma=True,
        columns={"S": ("sal", 1, 0), "T_in (\u00b0C)": ("t", 1, 0), "P (dbar)": ("p", 1, 0),
                 "DIC (\u00b5mol/kg)": ("tc", 1, 0), "pCO2 (\u00b5atm)": ("pco2", 1, 0),
                 "Silicate": ("tsi", 1, 0), "Phosphate": ("tp", 1, 0)},
        uncertainty=None),
}


def run_table(name, tmp_path):
    export = EXPORTS[name]
    output = tmp_path / ("out-" + name)
    done = subprocess.run([os.environ["VENTIQ_PROGRAM"], "table", "-q", *export["options"],
                           str(FIXTURES / name), "-o", str(output)], capture_output=True)
    # Every export has blank or text cells: finished, with warnings.
    assert done.returncode == 1, done.stderr.decode()
    return output


def rows_of(path, delimiter):
    text = path.read_bytes().decode("utf-8-sig")
    return list(csv.reader(io.StringIO(text, newline=""), delimiter=delimiter))


def number(text, comma):
    text = text.strip()
    if comma:
        if "." in text:
            return math.nan
        text = text.replace(",", ".")
    try:
        return float(text)
    except ValueError:
        return math.nan


@pytest.mark.parametrize("name", sorted(EXPORTS))
def test_cells_kept_and_results_equal_solve(name, tmp_path):
    export = EXPORTS[name]
    output = run_table(name, tmp_path)
    given = rows_of(FIXTURES / name, export["delimiter"])
    written = rows_of(output, export["delimiter"])
    header = given[0]
    assert len(written) == len(given)
    # The same bytes before the results: the mark, the line ends, the quotes.
    raw_in = (FIXTURES / name).read_bytes()
    raw_out = output.read_bytes()
    assert raw_out.startswith(raw_in.split(b"\n", 1)[0].rstrip(b"\r"))
    assert raw_out.count(b"\r\n") == raw_in.count(b"\r\n")
    for row_in, row_out in zip(given, written):
        if not row_in:
            assert row_out == []  # an empty line stays empty
            continue
        assert row_out[:len(header)] == row_in

    names = written[0][len(header):]
    out_rows = [r for r in written[1:] if r]
    result = solved(name, given)

    errors = np.array([int(r[len(header) + names.index("error")]) for r in out_rows])
    np.testing.assert_array_equal(errors, result["error"])
    assert set(errors) & {-1}, "the export has a blank or text cell"
    compared = 0
    for k, column in enumerate(names):
        if column in ("error", "range_flags"):
            continue
        cells = [r[len(header) + k] for r in out_rows]
        for cell, value, error in zip(cells, expected_column(result, column), result["error"]):
            if error != 0 or np.isnan(value):
                assert cell == "", (column, cell)
                continue
            assert as_result(column, number(cell, export["comma"])) == value, (column, cell, value)
            compared += 1
    assert compared > 0


def solved(name, given):
    """ventiq.solve on the rows of an export (given: its records, header
    first), each column converted to the program's unit by hand."""
    export = EXPORTS[name]
    header, rows = given[0], [r for r in given[1:] if r]
    arguments = {}
    for column, (keyword, factor, offset) in export["columns"].items():
        at = header.index(column)
        arguments[keyword] = np.array([number(r[at], export["comma"]) * factor + offset for r in rows])
    options = dict(constants="lueker") if "lueker" in export["options"] else {}
    if export["uncertainty"]:
        options.update(uncertainty=export["uncertainty"], budget=True)
    return ventiq.solve(**arguments, **options)


def expected_column(result, column):
    """The values of ventiq.solve for a result column of ventiq table."""
    if column.startswith("budget_"):
        output_name, source = re.fullmatch(r"budget_(.*_(?:in|out))_(.*)", column).groups()
        return result["budget_" + output_name][:, list(result["budget_sources"]).index(source)]
    return result[column]


def as_result(column, read):
    """A number read from a cell as the type of its result: u and budget are
    float64, the rest the singles of the result pages."""
    return (np.float64 if column.startswith(("u_", "budget_")) else np.float32)(read)


def gnumeric_cells(path, tmp_path):
    """Every cell as a spreadsheet reads the file: (row, column) -> (type, value)."""
    target = tmp_path / (path.name + ".gnumeric")
    # The converter is no part of the program: no sanitizer runtime preloaded
    # into it (the module's tests preload one into the interpreter).
    env = {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "ASAN_OPTIONS")}
    env.update(HOME=str(tmp_path), LC_ALL="C")
    subprocess.run(["ssconvert", "--export-type=Gnumeric_XmlIO:sax:0", str(path), str(target)],
                   check=True, capture_output=True, env=env, timeout=120)
    cells = {}
    for m in re.finditer(r'<gnm:Cell Row="(\d+)" Col="(\d+)" ValueType="(\d+)"[^>]*>(.*?)</gnm:Cell>',
                         target.read_text(), re.S):
        cells[int(m[1]), int(m[2])] = (m[3], m[4])
    return cells


@pytest.mark.skipif(shutil.which("ssconvert") is None, reason="ssconvert is missing")
@pytest.mark.parametrize("name", sorted(EXPORTS))
def test_spreadsheet_sees_every_input_cell_again(name, tmp_path):
    export = EXPORTS[name]
    output = run_table(name, tmp_path)
    # The spreadsheet's importer looks at the file name for the delimiter.
    source = tmp_path / ("in-" + name)
    shutil.copy(FIXTURES / name, source)
    before = gnumeric_cells(source, tmp_path)
    after = gnumeric_cells(output, tmp_path)
    assert before
    for place, cell in before.items():
        assert after.get(place) == cell, place
    # The results stand in the columns after the input's, on the same rows.
    width = max(col for _, col in before) + 1
    ph_column = width + rows_of(output, export["delimiter"])[0][width:].index("ph_in")
    computed_rows = {row for (row, col), (kind, _) in after.items() if col == ph_column and row > 0}
    assert computed_rows
    if not export["comma"]:  # read as numbers where the decimal mark is the importer's
        assert all(after[row, ph_column][0] == "40" for row in computed_rows)
    # What the spreadsheet reads in the result cells is what ventiq.solve gives
    # for the same rows, and a row not computed has no result cells at all. The
    # sheet's rows are the records. (An importer in a locale with the decimal
    # point takes a decimal comma for a thousands separator, in the input's own
    # cells as in the results: that export's numbers are compared above, as
    # text, and here only where the cells stand.)
    given = rows_of(source, export["delimiter"])
    names = rows_of(output, export["delimiter"])[0][width:]
    result = solved(name, given)
    data_rows = [row for row, record in enumerate(given) if row > 0 and record]
    compared = 0
    for k, column in enumerate(names):
        if column in ("error", "range_flags"):
            continue
        for row, value, error in zip(data_rows, expected_column(result, column), result["error"]):
            cell = after.get((row, width + k))
            if error != 0 or np.isnan(value):
                assert cell is None, (row, column, cell)
                continue
            assert cell is not None, (row, column)
            if not export["comma"]:
                assert cell[0] == "40" and as_result(column, float(cell[1])) == value, (row, column, cell, value)
            compared += 1
    assert compared > 0


@pytest.mark.parametrize("output", [{}, {"t_out": 2.0}, {"p_out": 1000.0}, {"t_out": 2.0, "p_out": 1000.0}])
def test_output_conditions_follow_one_rule_in_sample_table_and_solve(output, tmp_path):
    """Output conditions only when t_out or p_out is given, the other then the
    input's: the same keys and the same singles from the three front ends."""
    sample = dict(ta=2300.0, tc=2000.0, sal=35.0, t=20.0, p=10.0)
    expected = ventiq.solve(**sample, **output)
    asked = bool(output)
    assert any(k.endswith("_out") for k in expected) == asked
    # The conditions the results are at: those given, else the input's.
    at = {"t_out": output.get("t_out", sample["t"]), "p_out": output.get("p_out", sample["p"])}
    if asked:
        assert (expected["t_out"], expected["p_out"]) == (at["t_out"], at["p_out"])

    program = os.environ["VENTIQ_PROGRAM"]
    options = ["--ta", "2300", "--tc", "2000", "--sal", "35", "--t-in", "20", "--p-in", "10"]
    options += [x for k, v in output.items() for x in ("--" + k.replace("_", "-"), repr(v))]
    done = subprocess.run([program, "sample", "--json", *options], capture_output=True, check=True)
    document = json.loads(done.stdout)
    names = [k for k in expected if k.endswith(("_in", "_out")) and not k.startswith("range_flags")]
    assert [k for k in document if k.endswith(("_in", "_out"))] == names
    for name in names:
        value = document[name]
        assert (np.isnan(expected[name]) and value is None) or np.float32(value) == expected[name], name

    table = tmp_path / "samples.csv"
    header = ["sal", "t", "p", "ta", "tc", *output]
    row = [sample.get(k, output.get(k)) for k in header]
    table.write_text(",".join(header) + "\n" + ",".join(map(repr, row)) + "\n")
    done = subprocess.run([program, "table", "-q", "--quantities", "all", str(table)], capture_output=True,
                          check=True)
    written = rows_of_text(done.stdout.decode())
    columns = written[0][len(header):]
    assert [c for c in columns if c.endswith(("_in", "_out"))] == names
    for column, cell in zip(columns, written[1][len(header):]):
        if column in names:
            assert (cell == "" and np.isnan(expected[column])) or np.float32(cell) == expected[column], column


def rows_of_text(text):
    return list(csv.reader(io.StringIO(text, newline="")))


def test_ventiq_table_and_solve_name_values_and_results_alike():
    """The values a table's columns hold (--map NAME) are solve's keyword
    arguments, and the quantities of --quantities are solve's results."""
    shown = subprocess.run([os.environ["VENTIQ_PROGRAM"], "table", "--help"], capture_output=True,
                           check=True).stdout.decode()
    values = re.search(r"--map NAME=COLUMN +the value NAME \(([^)]*)\)", shown)[1].split(", ")
    keywords = list(inspect.signature(ventiq.solve).parameters)
    assert sorted(values) == sorted(keywords[:keywords.index("constants")])
    listed = re.search(r"The quantities of --quantities, each with _in \(and _out\):(.*?), all \(every",
                       shown, re.S)[1]
    assert listed.split() == [q[0] + "," for q in ventiq.QUANTITIES[:-1]] + [ventiq.QUANTITIES[-1][0]]


def test_sample_json_names_uncertainties_and_their_sources_as_solve():
    """u_ keys and the budget's sources of ventiq sample --json are those of
    ventiq.solve, with the same numbers (the JSON's as singles)."""
    expected = ventiq.solve(ta=2300.0, tc=2000.0, sal=35.0, t=20.0, t_out=5.0, budget=True,
                            uncertainty={"ta": 2.0, "t": 0.1})
    done = subprocess.run([os.environ["VENTIQ_PROGRAM"], "sample", "--json", "--ta", "2300", "--tc", "2000",
                           "--sal", "35", "--t-in", "20", "--t-out", "5", "--uncertainty", "--u-ta", "2",
                           "--u-t", "0.1", "--budget"], capture_output=True, check=True)
    document = json.loads(done.stdout)
    sources = list(expected["budget_sources"])
    assert sources == ["ta", "t", "pk0", "pk1", "pk2", "pkb", "pkw", "pkspa", "pkspc", "tb"]
    for name in ventiq.UNCERTAINTY_OUTPUTS:
        assert np.float32(document["u_" + name]) == np.float32(expected["u_" + name]), name
        parts = document["budget"][name]
        assert list(parts) == sources, name
        for k, source in enumerate(sources):
            assert np.float32(parts[source]) == np.float32(expected["budget_" + name][k]), (name, source)
