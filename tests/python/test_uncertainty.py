"""ventiq.solve's range flags and uncertainties: the flags of the published
ranges, and u and its budget equal to PropagateUncertainty of the sample
computation, sample by sample, to the bit."""

import numpy as np
import pytest

import ventiq
from test_solve import head_of, run_reference

# The outputs of the propagation under the module's names, in the engine's
# order (TA and TC at input conditions, the rest at both).
OUTPUTS = ["ta_in", "tc_in", "ph_in", "fco2_in", "pco2_in", "hco3_in", "co3_in",
           "alk_borate_in", "alk_hydroxide_in", "alk_phosphate_in", "alk_silicate_in",
           "revelle_in", "omega_calcite_in", "omega_aragonite_in", "xco2_in",
           "ph_out", "fco2_out", "pco2_out", "hco3_out", "co3_out", "alk_borate_out",
           "alk_hydroxide_out", "alk_phosphate_out", "alk_silicate_out", "revelle_out",
           "omega_calcite_out", "omega_aragonite_out", "xco2_out"]
# The sources in the engine's order; the given values are named by the pair.
OTHER_SOURCES = ["sal", "t", "tp", "tsi", "pk0", "pk1", "pk2", "pkb", "pkw", "pkspa",
                 "pkspc", "tb"]
# The engine holds concentrations in mol/kg-SW, gas in atm, xCO2 as a mole
# fraction; the results are in umol/kg-SW, uatm and ppm.
MICRO_UNITS = {"umol/kg-SW", "uatm", "ppm"}
UNITS = {q[0]: q[1] for q in ventiq.QUANTITIES}
# Standard uncertainties of the constants, Orr et al (2018), table 1.
ORR_2018 = {"pk0": 0.002, "pk1": 0.0075, "pk2": 0.015, "pkb": 0.01, "pkw": 0.01,
            "pkspa": 0.02, "pkspc": 0.02, "tb": 0.02}
MEASURED = ("ta", "tc", "ph", "gas", "sal", "t", "tp", "tsi")


def factor(output):
    return 1e6 if UNITS[output.rsplit("_", 1)[0]] in MICRO_UNITS else 1.0


@pytest.mark.parametrize("options, sal, t, t_out, expected_in, expected_out", [
    # K1 and K2 of Lueker et al (2000): S 19 to 43, 2 to 35 deg C.
    (dict(constants="lueker"), 35, 25, 20, 0, 0),
    (dict(constants="lueker"), 5, 25, 20, 1, 1),
    (dict(constants="lueker"), 35, 25, 36, 0, 1),
    # Sulpis et al (2020): S 30.73 to 37.57, -1.67 to 31.80 deg C.
    (dict(constants="sulpis2020"), 30, 10, 10, 1, 1),
    (dict(constants="sulpis2020"), 35, 31.9, 10, 1, 0),
    # Millero (2010) reaches down to S 1; KSO4 (Dickson 1990), KB (Dickson
    # 1990) and the solubility products (Mucci 1983) stop at S 5.
    (dict(constants="millero2010"), 2, 25, 25, 2 | 8 | 16, 2 | 8 | 16),
    # KF of Perez and Fraga (1987): S 10 to 40, 9 to 33 deg C; Dickson and
    # Riley (1979) record no range.
    (dict(constants="waters2014", kf="perez-fraga"), 35, 5, 20, 4, 0),
    (dict(constants="waters2014"), 35, 5, 20, 0, 0),
])
def test_a_sample_outside_a_published_range_is_computed_and_flagged(
        options, sal, t, t_out, expected_in, expected_out):
    result = ventiq.solve(ta=2300, tc=2000, sal=sal, t=t, t_out=t_out, **options)
    assert result["error"] == 0 and np.isfinite(result["ph_out"])
    assert result["range_flags_in"] == expected_in
    assert result["range_flags_out"] == expected_out
    assert result["range_flags_in"].dtype == np.uint16


def test_the_flags_and_the_fits_behind_them_are_documented():
    assert {bit: key for bit, (key, _) in ventiq.RANGE_FLAGS.items()} == \
        {1: "K1K2", 2: "KSO4", 4: "KF", 8: "KB", 16: "Ksp", 32: "fH"}
    ranges = ventiq.fit_ranges("lueker")
    assert ranges[1] == ("K1K2", "K1 K2 Lueker et al (2000)", (19, 43), (2, 35))
    assert ranges[4] == ("KF", "KF Dickson and Riley (1979)", (0, 45), (0, 45))
    assert ventiq.fit_ranges("lueker", kf="perez-fraga")[4][2:] == ((10, 40), (9, 33))
    # A sample's flags are those of the fits whose ranges exclude it.
    result = ventiq.solve(ta=2300, tc=2000, sal=15, t=1, constants="lueker", kf="perez-fraga")
    outside = [bit for bit, (_, fit, (s0, s1), (t0, t1)) in ranges.items()
               if fit is not None and not (s0 <= 15 <= s1 and t0 <= 1 <= t1)]
    outside.append(4)
    assert result["range_flags_in"] == sum(outside)


# Samples over the pairs and choices: (given, options, conditions, uncertainty).
UNCERTAINTY_CASES = [
    (dict(ta=2300, tc=2000), dict(constants="lueker"),
     dict(sal=35, t=25, tp=1.57, tsi=28.04, p=0, t_out=2, p_out=4000),
     dict(ta=2, tc=2, sal=0.01, t=0.05, tp=0.1, tsi=1)),
    (dict(ta=2350, ph=7.9), dict(constants="roy", kso4="khoo", scale="seawater"),
     dict(sal=20, t=12, tp=2, tsi=40, p=100, t_out=25, p_out=0),
     dict(ta=3, ph=0.005, constants={"pk1": 0.01, "tb": 0}),
     ),
    (dict(tc=2100, pco2=1190), dict(constants="sulpis2020", boron="lee"),
     dict(sal=34.2, t=5, tp=0.4, tsi=3.3, p=0, t_out=20, p_out=0),
     dict(tc=2, pco2=5, constants="none")),
    (dict(ph=8.05, fco2=400), dict(constants="peng"),
     dict(sal=35, t=25, tp=1, tsi=10, p=0, t_out=2, p_out=0),
     dict(ph=0.01, fco2=2, t=0.1)),
    (dict(ta=2300, fco2=300), dict(constants="freshwater"),
     dict(sal=0, t=15, tp=0, tsi=0, p=0, t_out=15, p_out=0),
     dict(ta=2, fco2=3)),
]


def settings_of(uncertainty):
    """The 16 numbers of the reference line: the measured ones, the constants."""
    measured = {k: 0.0 for k in MEASURED}
    constants = dict(ORR_2018)
    for key, value in uncertainty.items():
        if key == "constants":
            constants = dict.fromkeys(ORR_2018, 0.0) if value == "none" else \
                dict(constants, **value)
        else:
            measured["gas" if key in ("fco2", "pco2") else key] = value
    return [measured[k] for k in MEASURED] + [constants[k] for k in ORR_2018]


def test_uncertainties_and_budget_are_those_of_the_propagation_bit_for_bit():
    lines = []
    for given, options, conditions, uncertainty in UNCERTAINTY_CASES:
        pair = tuple(given)
        head = head_of(pair, ventiq.CONSTANTS[options["constants"]], options.get("kso4", "dickson"),
                       options.get("scale"), options.get("boron"), options.get("kf"))
        numbers = [conditions[k] for k in ("sal", "tp", "tsi", "t", "p", "t_out", "p_out")]
        numbers += list(given.values()) + settings_of(uncertainty)
        lines.append(" ".join([head] + [repr(float(v)) for v in numbers]))
    expected = run_reference(lines, "--uncertainty")
    for case, fields in zip(UNCERTAINTY_CASES, expected):
        given, options, conditions, uncertainty = case
        result = ventiq.solve(**given, **options, **conditions, uncertainty=uncertainty,
                              budget=True, threads=1)
        assert fields[0] == "0" and result["error"] == 0, case
        words = np.array([int(f, 16) for f in fields[1:]], dtype=np.uint64).view(np.float64)
        u, parts = words[:len(OUTPUTS)], words[len(OUTPUTS):].reshape(len(OUTPUTS), -1)
        sources = list(given) + OTHER_SOURCES
        settings = settings_of(uncertainty)
        measured = dict(zip(MEASURED, settings[:8]))
        u_of_source = [measured["gas" if g in ("fco2", "pco2") else g] for g in given]
        u_of_source += [measured[k] for k in ("sal", "t", "tp", "tsi")] + settings[8:]
        # The budget holds the sources of nonzero uncertainty, in the engine's order.
        assert list(result["budget_sources"]) == \
            [s for s, v in zip(sources, u_of_source) if v != 0], case
        columns = [sources.index(s) for s in result["budget_sources"]]
        for j, name in enumerate(OUTPUTS):
            got_u, got_parts = result["u_" + name], result["budget_" + name]
            if not np.isfinite(result[name]):  # not shown for the choice
                assert np.isnan(got_u) and np.isnan(got_parts).all(), f"{case} {name}"
                continue
            want_u = np.float64(u[j] * factor(name))
            want_parts = parts[j, columns] * (factor(name) * factor(name))
            assert got_u.view(np.uint64) == want_u.view(np.uint64), f"{case} {name}"
            np.testing.assert_array_equal(got_parts.view(np.uint64), want_parts.view(np.uint64),
                                          err_msg=f"{case} {name}")


def test_without_output_conditions_the_uncertainties_are_those_at_input_conditions():
    # Enough samples that a read beyond the rows at input conditions would
    # leave the table's memory (it once did, from about 32,000 samples).
    samples = dict(ta=np.linspace(2200, 2400, 40000), tc=2000, sal=35, t=20,
                   uncertainty={"ta": 2, "tc": 2, "constants": "none"}, budget=True)
    without = ventiq.solve(**samples)
    inputs = [n for n in OUTPUTS if n.endswith("_in")]
    assert [k for k in without if k.startswith("u_")] == ["u_" + n for n in inputs]
    same_conditions = ventiq.solve(**samples, t_out=20)
    for name in ["u_" + n for n in inputs] + ["budget_" + n for n in inputs]:
        np.testing.assert_array_equal(without[name].view(np.uint64),
                                      same_conditions[name].view(np.uint64), err_msg=name)


def test_the_budget_adds_up_to_u_squared_and_names_its_sources():
    result = ventiq.solve(ta=[2300, 2400], ph=[7.9, 8.1], sal=33, t=[4, 28], t_out=15,
                          tp=1, tsi=20, uncertainty={"ta": 2, "ph": 0.003, "sal": 0.01},
                          budget=True)
    assert list(result["budget_sources"]) == ["ta", "ph", "sal", "pk0", "pk1", "pk2", "pkb",
                                              "pkw", "pkspa", "pkspc", "tb"]
    for name in ventiq.UNCERTAINTY_OUTPUTS:
        budget = result["budget_" + name]
        assert budget.shape == (2, len(result["budget_sources"])) and budget.dtype == np.float64
        np.testing.assert_allclose(budget.sum(axis=-1), result["u_" + name] ** 2, rtol=1e-12,
                                   atol=0, err_msg=name)
    # TA and pH given: TA's only source is its own measurement.
    np.testing.assert_array_equal(result["budget_ta_in"][:, 1:], 0)
    assert 0 < result["budget_ph_out"][0, 1] < result["u_ph_out"][0] ** 2


def test_uncertainty_options_their_defaults_and_threads():
    assert list(ventiq.UNCERTAINTY_OUTPUTS) == OUTPUTS
    assert ventiq.CONSTANT_UNCERTAINTIES == ORR_2018
    samples = dict(ta=np.linspace(2200, 2400, 300), tc=2000, sal=35, t=20, t_out=3)
    plain = ventiq.solve(**samples)
    default = ventiq.solve(**samples, uncertainty={"ta": 2}, threads=1)
    # The values are those without uncertainty, to the bit.
    for name in plain:
        np.testing.assert_array_equal(default[name].view(np.uint8), plain[name].view(np.uint8))
    for same in (dict(ta=2, constants="default"), dict(ta=2, constants=ORR_2018),
                 dict(ta=2, ph=0.01, fco2=9)):  # quantities not given are not used
        other = ventiq.solve(**samples, uncertainty=same, threads=4)
        for name in default:
            np.testing.assert_array_equal(other[name].view(np.uint8),
                                          default[name].view(np.uint8), err_msg=name)
    exact = ventiq.solve(**samples, uncertainty={"constants": "none"})
    np.testing.assert_array_equal(exact["u_ph_in"], 0)
    # Where a sample is not computed, its uncertainties are NaN too.
    failed = ventiq.solve(ta=2300, tc=2000, sal=[35, 0], t=20, constants="geosecs",
                          uncertainty={"ta": 2}, budget=True)
    assert failed["error"][1] != 0 and np.isnan(failed["u_ph_in"][1])
    assert np.isnan(failed["budget_ph_in"][1]).all() and np.isfinite(failed["u_ph_in"][0])


def test_the_former_names_of_the_constants_still_work_with_a_deprecation_warning():
    samples = dict(ta=2300, tc=2000, sal=35, t=20, t_out=3, budget=True)
    now = ventiq.solve(**samples, uncertainty={"ta": 2, "constants": {"pk1": 0.01, "tb": 0.03}})
    for former in ({"pK1": 0.01, "TB": 0.03}, {"pK1": 0.01, "tb": 0.03}):
        with pytest.warns(DeprecationWarning, match="'pK1' is the former name of 'pk1'") as seen:
            then = ventiq.solve(**samples, uncertainty={"ta": 2, "constants": former})
        assert {w.filename for w in seen} == {__file__}  # shown at the caller's line
        for name in now:
            np.testing.assert_array_equal(then[name], now[name], err_msg=name)
    with pytest.warns(DeprecationWarning):
        assert ventiq.CONSTANT_UNCERTAINTIES["pKspA"] == ORR_2018["pkspa"]
    with pytest.raises(ValueError, match="pk2 is given twice"), pytest.warns(DeprecationWarning):
        ventiq.solve(**samples, uncertainty={"ta": 2, "constants": {"pk2": 0.01, "pK2": 0.02}})
    with pytest.raises(KeyError):
        ventiq.CONSTANT_UNCERTAINTIES["pK9"]
