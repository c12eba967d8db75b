"""ventiq.solve: the same singles as the sample computation, sample by sample;
broadcasting, NaN and failing samples, the checks of the arguments."""

import itertools
import os
import signal
import subprocess
import threading
import time
import tracemalloc

import numpy as np
import pytest

import ventiq

# Conditions of the table: sal, tp, tsi, t, p, t_out, p_out, as text, so that
# the reference reads the very numbers Python parses. TP 1.57 and TSi 28.04
# are numbers whose quotient by 1e6 differs from their product with the single
# nearest to 1e-6. The last row has S = 0, where the GEOSECS and Peng
# constants fail.
CONDITIONS = [
    ("35", "1.57", "28.04", "25", "0", "2", "4000"),
    ("34.2", "0.4", "3.3", "12.5", "150", "28.1", "0"),
    ("20", "2", "40", "0.5", "2000", "15", "10"),
    ("0", "0", "0", "20", "0", "20", "0"),
]
# Given values per row of CONDITIONS.
GIVEN = {
    "ta": ["2300", "2350.7", "2100", "2300"],
    "tc": ["2000", "2100.3", "1900", "2000"],
    "ph": ["8.05", "7.7", "8.2", "8.1"],
    "fco2": ["400", "1200", "280.5", "400"],
    "pco2": ["401", "1190", "282", "401"],
}
# TC and fCO2 without solution: K0 fCO2 well above TC.
NO_SOLUTION_ROW = (("35", "0", "0", "25", "0", "25", "0"), {"tc": "2000", "fco2": "500000",
                                                            "pco2": "500000"})

GIVEN_PAIRS = [("ta", "tc"), ("ta", "ph"), ("ta", "fco2"), ("ta", "pco2"), ("tc", "ph"),
               ("tc", "fco2"), ("tc", "pco2"), ("ph", "fco2"), ("ph", "pco2")]
# The program's numbers of the pairs and pH scales, written out here.
PAIR_NUMBER = {"ta tc": 1, "ta ph": 2, "ta fco2": 3, "ta pco2": 3, "tc ph": 4, "tc fco2": 5,
               "tc pco2": 5, "ph fco2": 6, "ph pco2": 6}
SCALE_NUMBER = {"total": 0, "seawater": 1, "free": 2, "nbs": 3}
CONSTANTS_NAMES = ["roy", "goyet-poisson", "hansson", "mehrbach", "hansson-mehrbach",
                   "geosecs", "peng", "freshwater", "lueker", "millero2010", "waters2014",
                   "sulpis2020"]
BORON_NUMBER = {"uppstrom": 1, "lee": 2}
KF_NUMBER = {"dickson-riley": 1, "perez-fraga": 2}

QUANTITY_NAMES = [q[0] for q in ventiq.QUANTITIES]
RESULTS = [n + "_in" for n in QUANTITY_NAMES] + [n + "_out" for n in QUANTITY_NAMES]
FLAGS = ["error", "range_flags_in", "range_flags_out"]


def option_cases():
    """(pair, constants, kso4, scale, boron, kf) over every pair, choice, scale
    and gas with the default boron and KF, and the other boron and KF choices
    over every pair for a choice of each kind (seawater, GEOSECS, fresh
    water, one of the newer ones)."""
    for pair, constants, kso4 in itertools.product(GIVEN_PAIRS, range(1, 13), ("dickson", "khoo")):
        scales = [None] if constants == 8 else [None, "total", "seawater", "free", "nbs"]
        for scale in scales:
            yield pair, constants, kso4, scale, None, None
    for pair, constants, (boron, kf) in itertools.product(
            GIVEN_PAIRS, (1, 6, 8, 10),
            (("lee", "dickson-riley"), ("uppstrom", "perez-fraga"), ("lee", "perez-fraga"))):
        yield pair, constants, "dickson", None, boron, kf


def scale_number(constants, scale):
    if constants == 8:
        return 4  # the freshwater key
    if scale is None:
        return 3 if constants in (6, 7) else 0  # GEOSECS and Peng: NBS
    return SCALE_NUMBER[scale]


def rows_of(pair):
    rows = [(c, GIVEN[pair[0]][i], GIVEN[pair[1]][i]) for i, c in enumerate(CONDITIONS)]
    if pair[0] == "tc" and pair[1] in ("fco2", "pco2"):
        conditions, given = NO_SOLUTION_ROW
        rows.append((conditions, given[pair[0]], given[pair[1]]))
    return rows


def run_reference(lines, *arguments):
    program = os.environ.get("VENTIQ_REFERENCE")
    if not program:
        pytest.skip("VENTIQ_REFERENCE (the reference program) is not set: run through ctest")
    out = subprocess.run([program, *arguments], input="\n".join(lines) + "\n",
                         capture_output=True, text=True, check=True).stdout.splitlines()
    assert len(out) == len(lines)
    return [line.split() for line in out]


def reference(lines):
    """The reference program's results: per line (code, range flags in, out,
    56 uint32 or None)."""
    results = []
    for fields in run_reference(lines):
        code, flags_in, flags_out = (int(f) for f in fields[:3])
        bits = np.array([int(f, 16) for f in fields[3:]], dtype=np.uint32) if code == 0 else None
        results.append((code, flags_in, flags_out, bits))
    return results


def head_of(pair, constants, kso4, scale, boron=None, kf=None):
    """The options of a reference line."""
    return (f"{constants} {1 if kso4 == 'dickson' else 2} {scale_number(constants, scale)} "
            f"{PAIR_NUMBER[' '.join(pair)]} {int(pair[1] == 'pco2')} "
            f"{BORON_NUMBER[boron or 'uppstrom']} {KF_NUMBER[kf or 'dickson-riley']}")


def test_every_pair_choice_scale_and_gas_gives_the_singles_of_the_sample_computation():
    cases = list(option_cases())
    lines = []
    for case in cases:
        head = head_of(*case)
        for conditions, g1, g2 in rows_of(case[0]):
            lines.append(" ".join((head,) + conditions + (g1, g2)))
    expected = iter(reference(lines))
    computed = failed = 0
    for pair, constants, kso4, scale, boron, kf in cases:
        rows = rows_of(pair)
        columns = list(zip(*[c for c, _, _ in rows]))
        arguments = {name: np.array([float(v) for v in column])
                     for name, column in zip(("sal", "tp", "tsi", "t", "p", "t_out", "p_out"),
                                             columns)}
        arguments[pair[0]] = np.array([float(g1) for _, g1, _ in rows])
        arguments[pair[1]] = np.array([float(g2) for _, _, g2 in rows])
        # Names and numbers of the constants are the same choice.
        name = CONSTANTS_NAMES[constants - 1] if constants % 2 else constants
        # Boron and KF left out are their defaults.
        chosen = {k: v for k, v in (("boron", boron), ("kf", kf)) if v is not None}
        result = ventiq.solve(**arguments, constants=name, kso4=kso4, scale=scale, **chosen)
        assert list(result) == RESULTS + FLAGS
        table = np.stack([result[n] for n in RESULTS], axis=1).view(np.uint32)
        for i in range(len(rows)):
            code, flags_in, flags_out, bits = next(expected)
            case = f"{pair} constants {constants} {kso4} {scale} {boron} {kf} row {i}"
            assert result["error"][i] == code, case
            assert result["range_flags_in"][i] == flags_in, case
            assert result["range_flags_out"][i] == flags_out, case
            if code == 0:
                computed += 1
                np.testing.assert_array_equal(table[i], bits, err_msg=case)
            else:
                failed += 1
                assert np.isnan(table[i].view(np.float32)).all(), case
    # The table exercises both roads, computed and failed samples.
    assert computed > 0 and failed > 0


# CO2*, HCO3 and CO3 per row of CONDITIONS, beside GIVEN; the last row of
# HCO3 is above its peak at that TC (no solution for tc and hco3).
SPECIES = {"co2": ["15", "40.5", "8", "20"], "hco3": ["1850", "1950.2", "1600", "1990"],
           "co3": ["200", "90.3", "250", "150"]}
# The pairs 7-20 by their numbers, the gas value as fco2 and as pco2.
SPECIES_PAIRS = {("ta", "co2"): 7, ("ta", "hco3"): 8, ("ta", "co3"): 9, ("tc", "co2"): 10,
                 ("tc", "hco3"): 11, ("tc", "co3"): 12, ("ph", "co2"): 13, ("ph", "hco3"): 14,
                 ("ph", "co3"): 15, ("fco2", "hco3"): 16, ("pco2", "hco3"): 16,
                 ("fco2", "co3"): 17, ("pco2", "co3"): 17, ("co2", "hco3"): 18,
                 ("co2", "co3"): 19, ("hco3", "co3"): 20}
TWO_SOLUTIONS = {("tc", "hco3"), ("ta", "co3")}


def test_species_pairs_give_the_singles_of_the_sample_computation():
    values = dict(GIVEN, **SPECIES)
    cases = list(itertools.product(SPECIES_PAIRS, (1, 7, 8, 10)))
    lines = []
    for pair, constants in cases:
        head = (f"{constants} 1 {scale_number(constants, None)} {SPECIES_PAIRS[pair]} "
                f"{int('pco2' in pair)} 1 1")
        for i, conditions in enumerate(CONDITIONS):
            lines.append(" ".join((head,) + conditions + (values[pair[0]][i], values[pair[1]][i])))
    expected = iter(reference(lines))
    codes = set()
    for pair, constants in cases:
        columns = list(zip(*CONDITIONS))
        arguments = {name: np.array([float(v) for v in column])
                     for name, column in zip(("sal", "tp", "tsi", "t", "p", "t_out", "p_out"),
                                             columns)}
        for name in pair:
            arguments[name] = np.array([float(v) for v in values[name]])
        result = ventiq.solve(**arguments, constants=constants)
        extra = ["other_root_ph_in"] if pair in TWO_SOLUTIONS else []
        assert list(result) == RESULTS + FLAGS[:1] + extra + FLAGS[1:], pair
        table = np.stack([result[n] for n in RESULTS], axis=1).view(np.uint32)
        for i in range(len(CONDITIONS)):
            code, flags_in, flags_out, bits = next(expected)
            case = f"{pair} constants {constants} row {i}"
            codes.add(code)
            assert result["error"][i] == code, case
            if code == 0:
                np.testing.assert_array_equal(table[i], bits, err_msg=case)
            else:
                assert np.isnan(table[i].view(np.float32)).all(), case
                if extra:
                    assert np.isnan(result["other_root_ph_in"][i]), case
    assert {0, ventiq.NO_SOLUTION} <= codes


def test_two_solutions_are_chosen_by_root_and_the_other_is_named():
    samples = dict(tc=2100, hco3=1885, sal=35, t=20)
    natural, high, low = (ventiq.solve(**samples, root=root) for root in (None, "high", "Low"))
    assert natural["ph_in"] == high["ph_in"] > low["ph_in"]
    assert natural["other_root_ph_in"] == low["ph_in"]
    assert low["other_root_ph_in"] == high["ph_in"]
    # HCO3 comes back as given at both solutions.
    np.testing.assert_allclose([high["hco3_in"], low["hco3_in"]], 1885, rtol=1e-5)
    carbonate = dict(ta=2300, co3=200, sal=35, t=20)
    lower, upper = ventiq.solve(**carbonate), ventiq.solve(**carbonate, root="high")
    assert lower["ph_in"] < 9 < 10 < upper["ph_in"]
    assert lower["other_root_ph_in"] == upper["ph_in"]
    # A pair with one solution has no other_root_ph_in; a chosen quantity keeps it only
    # when it is asked for.
    assert "other_root_ph_in" not in ventiq.solve(ta=2300, hco3=1800, sal=35, t=20)
    assert list(ventiq.solve(**samples, quantities=["ph_in", "other_root_ph_in"])) == \
        ["ph_in", "error", "other_root_ph_in", "range_flags_in"]


def test_given_species_are_sources_of_the_uncertainty():
    # pH = pK2 + log10(CO3 / HCO3): u(pH) = hypot(u(CO3) / CO3, u(HCO3) / HCO3) / ln 10.
    r = ventiq.solve(hco3=1850, co3=190, sal=35, t=25, budget=True,
                     uncertainty={"hco3": 5, "co3": 4, "constants": "none"})
    assert list(r["budget_sources"]) == ["hco3", "co3"]
    np.testing.assert_allclose(r["u_ph_in"], np.hypot(4 / 190, 5 / 1850) / np.log(10), rtol=1e-3)


@pytest.mark.parametrize("arguments", [
    dict(co2=15, fco2=400),                # one quantity twice
    dict(co2=15, pco2=400),
    dict(co2=15, hco3=1800, co3=200),      # three given values
    dict(ta=2300, tc=2000, root="high"),   # one solution: nothing to choose
    dict(tc=2100, hco3=1885, root="middle"),
    dict(tc=2100, hco3=1885, root=1),
])
def test_species_arguments_that_are_refused(arguments):
    with pytest.raises(ValueError):
        ventiq.solve(**arguments, sal=35, t=25)


def test_choice6_at_zero_salinity_fails_alone_and_pair5_without_solution_is_coded():
    result = ventiq.solve(ta=2300, tc=2000, sal=[35, 0, 34], t=20, constants="geosecs")
    assert result["error"][0] == 0 and result["error"][2] == 0
    assert result["error"][1] in (5, 6, 11)
    for name in RESULTS[:len(QUANTITY_NAMES)]:
        assert np.isnan(result[name][1]), name
    assert np.isfinite(result["ph_in"][[0, 2]]).all()
    result = ventiq.solve(tc=2000, fco2=[400, 500000], sal=35, t=25)
    np.testing.assert_array_equal(result["error"], [0, ventiq.NO_SOLUTION])
    assert ventiq.NO_SOLUTION == -999
    assert np.isnan(result["ta_in"][1]) and np.isfinite(result["ta_in"][0])


def one_by_one(shape, **arrays):
    """ventiq.solve of each element of the broadcast arguments alone."""
    arrays = {k: np.broadcast_to(np.asarray(v, dtype=float), shape) for k, v in arrays.items()}
    results = {}
    for index in np.ndindex(*shape):
        single = ventiq.solve(**{k: a[index] for k, a in arrays.items()}, t_out=3, threads=1)
        for name, value in single.items():
            results.setdefault(name, np.empty(shape, dtype=value.dtype))[index] = value
    return results


def bytes_of(array):
    return np.ascontiguousarray(array).reshape(-1).view(np.uint8)


def assert_same_bits(result, expected):
    assert list(result) == list(expected)
    for name in expected:
        assert result[name].shape == expected[name].shape, name
        assert result[name].dtype == expected[name].dtype, name
        np.testing.assert_array_equal(bytes_of(result[name]), bytes_of(expected[name]),
                                      err_msg=name)


def test_arguments_broadcast_the_numpy_way():
    ta = np.array([[2250.0], [2300.0], [2400.0]])  # (3, 1)
    tc = np.array([1950.0, 2000.0, 2050.0, 2100.0])  # (4,)
    t = np.array([[5.0, 10.0, 15.0, 20.0]] * 3)  # (3, 4)
    result = ventiq.solve(ta=ta, tc=tc, sal=35, t=t, t_out=3)
    assert result["ph_in"].shape == (3, 4)
    assert_same_bits(result, one_by_one((3, 4), ta=ta, tc=tc, sal=35, t=t))
    assert ventiq.solve(ta=2300, tc=2000, sal=35, t=25)["ph_in"].shape == ()
    with pytest.raises(ValueError):
        ventiq.solve(ta=[2300, 2400], tc=[2000, 2100, 2200], sal=35, t=25)


def test_nan_and_infinite_inputs_spoil_their_own_sample_only():
    sal = np.array([35.0, np.nan, 34.0, 33.0])
    tc = np.array([2000.0, 2000.0, np.nan, 1e39])  # 1e39: beyond the largest single
    result = ventiq.solve(ta=2300, tc=tc, sal=sal, t=20, t_out=[3, 3, 3, np.nan])
    np.testing.assert_array_equal(result["error"], [0, ventiq.MISSING_INPUT,
                                                    ventiq.MISSING_INPUT, ventiq.MISSING_INPUT])
    result = ventiq.solve(ta=2300, tc=tc, sal=sal, t=20)
    np.testing.assert_array_equal(result["error"], [0, -1, -1, 6])
    for name in RESULTS[:len(QUANTITY_NAMES)]:
        assert np.isnan(result[name][1:]).all(), name
    alone = ventiq.solve(ta=2300, tc=2000, sal=35, t=20)
    assert result["ph_in"][0].view(np.uint32) == alone["ph_in"].view(np.uint32)


def test_masked_entries_are_missing_inputs():
    ta = np.ma.masked_array([2300.0, 2300.0, 2350.0, 2300.0], mask=[False, True, False, False])
    tc = np.ma.masked_array([2000, 2000, 2000, 2000], mask=[False, False, True, False])  # ints
    sal = np.ma.masked_array([35.0, 35.0, 35.0, 35.0])  # a mask of nothing
    result = ventiq.solve(ta=ta, tc=tc, sal=sal, t=20)
    np.testing.assert_array_equal(result["error"], [0, ventiq.MISSING_INPUT,
                                                    ventiq.MISSING_INPUT, 0])
    assert np.isnan(result["ph_in"][1:3]).all()
    plain = ventiq.solve(ta=ta.data, tc=tc.data, sal=35, t=20)
    assert_same_bits({n: result[n][[0, 3]] for n in result},
                     {n: plain[n][[0, 3]] for n in plain})


@pytest.mark.parametrize("arguments", [
    dict(ta=-1), dict(tc=-0.5), dict(tp=-1), dict(tsi=-2), dict(p=-1), dict(p_out=-10),
    dict(tc=None, fco2=-400), dict(tc=None, pco2=-1),
])
def test_an_impossible_input_spoils_its_own_sample_only(arguments):
    base = dict(ta=2300, tc=2000, tp=1, tsi=10, p=100, t_out=5, p_out=0)
    name, value = next((k, v) for k, v in arguments.items() if v is not None)
    samples = {k: v for k, v in dict(base, **arguments).items() if v is not None}
    samples[name] = [base.get(name, 400), value, base.get(name, 400)]
    result = ventiq.solve(**samples, sal=35, t=20, uncertainty={"ta": 2})
    np.testing.assert_array_equal(result["error"], [0, ventiq.IMPOSSIBLE_INPUT, 0])
    assert ventiq.IMPOSSIBLE_INPUT == -2
    for key in RESULTS + ["u_ph_in"]:
        assert np.isnan(result[key][1]) and np.isfinite(result[key][[0, 2]]).all(), key


def test_output_conditions_default_to_the_input_ones_or_are_left_out():
    both = ventiq.solve(ta=2300, tc=2000, sal=35, t=25, p=100, t_out=25, p_out=100)
    only_t = ventiq.solve(ta=2300, tc=2000, sal=35, t=25, p=100, t_out=25)
    only_p = ventiq.solve(ta=2300, tc=2000, sal=35, t=25, p=100, p_out=100)
    assert_same_bits(only_t, both)
    assert_same_bits(only_p, both)
    without = ventiq.solve(ta=2300, tc=2000, sal=35, t=25, p=100)
    assert list(without) == RESULTS[:len(QUANTITY_NAMES)] + FLAGS[:2]
    assert_same_bits(without, {n: both[n] for n in without})
    picked = ventiq.solve(ta=2300, tc=2000, sal=35, t=25, p=100, t_out=2,
                          quantities=["omega_aragonite_out", "ph_in"])
    assert list(picked) == ["ph_in", "omega_aragonite_out"] + FLAGS


def test_threads_split_the_samples_without_changing_a_bit():
    rng = np.random.default_rng(7)
    n = 20000
    arguments = dict(ta=rng.uniform(2000, 2500, n), ph=rng.uniform(7.4, 8.4, n),
                     sal=rng.uniform(0, 40, n), t=rng.uniform(-2, 35, n),
                     p=rng.uniform(0, 5000, n), t_out=rng.uniform(-2, 35, n),
                     tp=rng.uniform(0, 3, n), tsi=rng.uniform(0, 100, n), constants=7)
    serial = ventiq.solve(**arguments, threads=1)
    assert_same_bits(ventiq.solve(**arguments, threads=7), serial)
    assert_same_bits(ventiq.solve(**arguments), serial)


def peak_memory(call):
    """The peak of the memory traced (NumPy's arrays with the rest) during call."""
    tracemalloc.start()
    try:
        call()
        return tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()


def test_chosen_quantities_take_only_their_own_memory():
    n = 100000
    ta = np.linspace(2200, 2400, n, dtype=np.float32)  # a column already: no copy
    # Kept: ph_in (4 bytes a sample), error and the two range flags (2 each),
    # 10 bytes; every result would take 122.
    peak = peak_memory(lambda: ventiq.solve(ta=ta, tc=2000, sal=35, t=20, t_out=3,
                                            quantities=["ph_in"]))
    assert peak < 16 * n
    # With uncertainty only u_ph_in (8 bytes) comes with it, not all 28.
    few = ta[:10000]
    peak = peak_memory(lambda: ventiq.solve(ta=few, tc=2000, sal=35, t=20, t_out=3,
                                            quantities=["ph_in"], uncertainty={"ta": 2}))
    assert peak < 32 * few.size


def test_ctrl_c_raises_keyboard_interrupt_during_a_long_solve():
    # Uninterrupted this takes 10 s or more on two threads; the loop looks
    # for a signal between samples.
    samples = dict(ta=np.linspace(2200, 2400, 200000), tc=2000, sal=35, t=20, t_out=3,
                   uncertainty={"ta": 2, "tc": 2}, budget=True, threads=2)
    timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
    start = time.monotonic()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            ventiq.solve(**samples)
    finally:
        timer.cancel()
    assert time.monotonic() - start < 5


@pytest.mark.parametrize("arguments, error", [
    (dict(ta=2300), ValueError),                             # one given value
    (dict(ta=2300, tc=2000, ph=8.0), ValueError),            # three
    (dict(fco2=400, pco2=400), ValueError),                  # the gas twice
    (dict(ta=2300, tc=2000, constants=13), ValueError),
    (dict(ta=2300, tc=2000, constants=0), ValueError),
    (dict(ta=2300, tc=2000, constants="bogus"), ValueError),
    (dict(ta=2300, tc=2000, constants=True), TypeError),
    (dict(ta=2300, tc=2000, constants=2.5), TypeError),
    (dict(ta=2300, tc=2000, kso4=3), ValueError),
    (dict(ta=2300, tc=2000, boron="lee2010"), ValueError),
    (dict(ta=2300, tc=2000, boron=3), ValueError),
    (dict(ta=2300, tc=2000, kf="perez"), ValueError),
    (dict(ta=2300, tc=2000, kf=0), ValueError),
    (dict(ta=2300, tc=2000, solver="newton"), ValueError),
    (dict(ta=2300, tc=2000, solver=3), ValueError),
    (dict(ta=2300, tc=2000, uncertainty=[2, 2]), TypeError),  # not a dict
    (dict(ta=2300, tc=2000, uncertainty={"alk": 2}), ValueError),  # no such quantity
    (dict(ta=2300, tc=2000, uncertainty={"ta": -1}), ValueError),
    (dict(ta=2300, tc=2000, uncertainty={"ta": float("nan")}), ValueError),
    (dict(ta=2300, tc=2000, uncertainty={"ta": "2"}), TypeError),
    (dict(ta=2300, tc=2000, uncertainty={"ta": [1, 2]}), TypeError),
    (dict(ta=2300, fco2=400, uncertainty={"fco2": 2, "pco2": 2}), ValueError),
    (dict(ta=2300, tc=2000, uncertainty={"constants": "orr"}), ValueError),
    (dict(ta=2300, tc=2000, uncertainty={"constants": {"pK3": 0.01}}), ValueError),
    (dict(ta=2300, tc=2000, uncertainty={"constants": {"pk1": float("inf")}}), ValueError),
    (dict(ta=2300, tc=2000, budget=True), ValueError),       # a budget without uncertainty
    (dict(ta=2300, tc=2000, scale="nbs-ish"), ValueError),
    (dict(ta=2300, tc=2000, scale=1), TypeError),
    (dict(ta=2300, tc=2000, constants="freshwater", scale="total"), ValueError),
    (dict(ta=2300, tc=2000, threads=0), ValueError),
    (dict(ta=2300, tc=2000, threads=2**40), ValueError),     # beyond the int range
    (dict(ta=2300, tc=2000, threads=2.5), TypeError),
    (dict(ta=2300, tc=2000, quantities=["ph"]), ValueError),
    (dict(ta="2300", tc=2000), TypeError),
])
def test_wrong_arguments_raise_type_or_value_error(arguments, error):
    # A wrong type is a TypeError that is also the ValueError it was before.
    with pytest.raises(error) as raised:
        ventiq.solve(**arguments, sal=35, t=25)
    assert isinstance(raised.value, ValueError)
    assert "\n" not in str(raised.value)


def test_options_by_name_and_number_and_their_scales():
    samples = dict(ta=2300, tc=2000, sal=35, t=25)
    by_name = ventiq.solve(**samples, constants="Hansson-Mehrbach", kso4="khoo", scale="FREE")
    by_number = ventiq.solve(**samples, constants=5, kso4=2, scale="free")
    assert_same_bits(by_name, by_number)
    # GEOSECS and Peng default to the NBS scale, the others to the total scale.
    assert_same_bits(ventiq.solve(**samples, constants="peng"),
                     ventiq.solve(**samples, constants="peng", scale="nbs"))
    assert_same_bits(ventiq.solve(**samples), ventiq.solve(**samples, scale="total"))
    fresh = ventiq.solve(**samples, constants="freshwater")
    assert np.isnan(fresh["ph_total_in"]) and np.isfinite(fresh["ph_in"])


def test_version_is_the_one_the_program_prints():
    # `ventiq --version` prints "VENTIQ 01.05" for version 1.5: the module
    # carries the same two numbers in the dotted form packaging expects.
    printed = subprocess.run([os.environ["VENTIQ_PROGRAM"], "--version"], capture_output=True,
                             text=True, check=True).stdout
    assert printed.startswith("VENTIQ ") and printed.endswith("\n")
    major, minor = printed[len("VENTIQ "):-1].split(".")
    assert len(major) == len(minor) == 2
    assert ventiq.__version__ == f"{int(major)}.{int(minor)}"


# River waters on which Newton's iteration cycles, with the root pH found by
# bisection on the alkalinity equation; in the last, the solves of the
# Revelle factor cycle. The bracketed solver (the default) computes them;
# solver="classic" fails them with error 6, as the interactive program does.
@pytest.mark.parametrize("constants, given, tsi, t, sal, root", [
    ("roy", dict(ta=100, tc=60), 150, 5, 0.05, 9.3178),
    ("peng", dict(ta=100, tc=60), 50, 5, 0.05, 9.6749),
    ("millero2010", dict(ta=100, tc=60), 100, 5, 0.05, 9.6308),
    ("peng", dict(ta=80, fco2=25), 150, 10, 0.5, 8.2241),
])
def test_bracketed_solver_computes_river_waters_newton_cannot(constants, given, tsi, t, sal, root):
    solved = ventiq.solve(**given, sal=sal, t=t, tsi=tsi, t_out=5, constants=constants)
    assert solved["error"] == 0
    assert abs(float(solved["ph_in"]) - root) < 0.00005
    assert np.isfinite(solved["revelle_in"]) and np.isfinite(solved["ph_out"])
    named = ventiq.solve(**given, sal=sal, t=t, tsi=tsi, t_out=5, constants=constants,
                         solver="bracketed")
    assert named["ph_in"].tobytes() == solved["ph_in"].tobytes()
    classic = ventiq.solve(**given, sal=sal, t=t, tsi=tsi, t_out=5, constants=constants,
                           solver="classic")
    assert classic["error"] == 6 and np.isnan(classic["ph_in"])
    assert ventiq.SOLVERS == {"bracketed": 1, "classic": 2}


def test_xarray_names_the_solver():
    xr = pytest.importorskip("xarray")
    import ventiq.xarray  # noqa: F401  (it needs xarray)
    ta = xr.DataArray([100.0, 2300.0], dims="x")
    for solver in ("bracketed", "classic"):
        result = ventiq.xarray.solve(ta=ta, tc=60, sal=0.05, t=5, tsi=150, solver=solver)
        assert result.attrs["solver"] == solver
    assert int(result.error[0]) == 6
