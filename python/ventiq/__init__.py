"""The inorganic CO2 system of seawater (and fresh water) on NumPy arrays.

``ventiq.solve`` computes, for every sample of its (broadcast) arguments, the
quantities of VENTIQ's result pages from two given values of TA, TC, pH,
fCO2 (or pCO2), dissolved CO2 (CO2*), HCO3 and CO3, with the very singles the
program computes for the same sample.
``ventiq.xarray.solve`` does the same on xarray DataArrays and Datasets, lazily
on Dask-backed arrays.

Units are the program's: TA, TC, CO2*, HCO3, CO3, TP, TSi in umol/kg-SW, fCO2 and pCO2 in uatm,
temperatures in deg C, pressures in dbar.

Every result carries range flags of the fits whose published ranges exclude
its sample (RANGE_FLAGS, fit_ranges); with ``uncertainty=`` it also carries
the propagated standard uncertainties and, with ``budget=True``, the part of
each variance that each source contributes.
"""

import operator as _operator
import os as _os
import sys as _sys
import warnings as _warnings

import numpy as _np

from . import _ventiq

__all__ = ["solve", "result_names", "fit_ranges", "QUANTITIES", "CONSTANTS", "KSO4", "BORON",
           "KF", "SOLVERS", "SCALES", "RANGE_FLAGS", "UNCERTAINTY_OUTPUTS", "CONSTANT_UNCERTAINTIES",
           "ROOTS", "MISSING_INPUT", "IMPOSSIBLE_INPUT", "NO_SOLUTION"]

#: The version of the program the compiled module was built from ("1.5"; the
#: program shows it as "VENTIQ 01.05").
__version__ = _ventiq.__version__

#: (name, unit, long name) of every quantity reported at one set of conditions;
#: the results carry each name with "_in" or "_out" appended.
QUANTITIES = tuple(tuple(q) for q in _ventiq.quantities)

#: Error code of a sample with a NaN input.
MISSING_INPUT = _ventiq.MISSING_INPUT
#: Error code of a sample with an impossible input: a negative TA, TC, fCO2,
#: pCO2, TP or TSi, or a pressure below 0.
IMPOSSIBLE_INPUT = _ventiq.IMPOSSIBLE_INPUT
#: Error code of a sample without solution (TC with fCO2 and the dissolved CO2
#: above TC; no pH that gives the two values given).
NO_SOLUTION = _ventiq.NO_SOLUTION

#: The constants choices by name: K1 and K2 of 1 Roy et al (1993), 2 Goyet and
#: Poisson (1989), 3-5 the refits of Dickson and Millero (1987), 6 GEOSECS,
#: 7 Peng et al (1987), 8 fresh water (Millero 1979), 9 Lueker, Dickson and
#: Keeling (2000), 10 Millero (2010), 11 Waters, Millero and Woosley (2014),
#: 12 Sulpis et al (2020). Choices 9-12 take the other constants of 1-5.
#: The names of every option come from the compiled module, the table the
#: command line uses too.
CONSTANTS = dict(_ventiq.option_names["constants"])
#: The bisulfate choices by name.
KSO4 = dict(_ventiq.option_names["kso4"])
#: Total boron of the seawater constants: Uppstrom (1974) or Lee et al (2010).
BORON = dict(_ventiq.option_names["boron"])
#: KF: Dickson and Riley (1979) or Perez and Fraga (1987).
KF = dict(_ventiq.option_names["kf"])
#: The solution root= takes where the pair has two (tc with hco3, ta with
#: co3): the one of higher or of lower pH.
ROOTS = dict(_ventiq.option_names["root"])
#: The pH solves from TA: bracketed (Newton's iteration, then a bracketed root
#: finder on pH 2 to 14 where it does not finish) or classic (the interactive
#: program's Newton iteration alone, run error 6 where it does not finish).
SOLVERS = dict(_ventiq.option_names["solver"])

#: The bits of "range_flags_in" and "range_flags_out": bit -> (key, the role
#: of the fit). A set bit says the sample lies outside the published salinity
#: or temperature range of that fit; it is computed all the same.
#: fit_ranges(...) names the fit of each role for a set of options.
_RANGE_ROLES = {"K1K2": "K1 and K2 of the constants choice",
                "KSO4": "KSO4 of the bisulfate choice",
                "KF": "KF of the KF choice",
                "KB": "KB of Dickson (1990)",
                "Ksp": "solubility products of calcite and aragonite, Mucci (1983)",
                "fH": "activity coefficient of H+, Takahashi et al (1982)"}
RANGE_FLAGS = {bit: (key, _RANGE_ROLES[key]) for bit, key in _ventiq.range_flags}

#: The results that get an uncertainty: "u_" + name (and "budget_" + name).
UNCERTAINTY_OUTPUTS = tuple(_ventiq.uncertainty_outputs)
# The names of the sources come from the compiled module, the table that
# ventiq table and the JSON of ventiq sample use too: the constants and the
# measured conditions, each with a former spelling.
_CONSTANT_KEYS = tuple(name for name, _ in _ventiq.constant_sources)
_FORMER_CONSTANT_KEYS = {former: name for name, former in _ventiq.constant_sources
                         if former != name}
_MEASURED_KEYS = ("ta", "tc", "ph", "gas") + tuple(name for name, _ in _ventiq.condition_sources) + \
    ("co2", "hco3", "co3")


def _renamed(old, new):
    """A DeprecationWarning for a key given in its former spelling, shown at
    the caller's line outside this package."""
    frame, level = _sys._getframe(1), 2  # 1 is this function, 2 its caller
    package = _os.path.dirname(__file__)
    while frame is not None and _os.path.dirname(frame.f_code.co_filename) == package:
        frame, level = frame.f_back, level + 1
    _warnings.warn(f"{old!r} is the former name of {new!r}, which replaces it; "
                  f"{old!r} is still taken but will go", DeprecationWarning, stacklevel=level)


class _ConstantUncertainties(dict):
    """The uncertainties of the constants by name; a former name (pK1, ...)
    still reads its value, with a DeprecationWarning."""

    def __missing__(self, key):
        if key in _FORMER_CONSTANT_KEYS:
            _renamed(key, _FORMER_CONSTANT_KEYS[key])
            return self[_FORMER_CONSTANT_KEYS[key]]
        raise KeyError(key)


#: Standard uncertainties of the constants of Orr et al (2018), table 1: pK
#: units (pk0, pk1, pk2, pkb, pkw, pkspa, pkspc), and "tb" total boron as a
#: fraction of itself. The former names pK0 ... pKspC still read.
CONSTANT_UNCERTAINTIES = _ConstantUncertainties(
    zip(_CONSTANT_KEYS, _ventiq.default_constant_uncertainties))
#: The pH scales by name (the freshwater constants have a scale of their own).
SCALES = dict(_ventiq.option_names["scale"])

_FRESH_SCALE = _ventiq.FRESH_SCALE
# The scale a constants choice implies: freshwater its own, GEOSECS and Peng
# et al the NBS scale.
_IMPLIED_SCALES = dict(_ventiq.implied_scales)
# The given pair by the arguments passed, in the order TA, TC, pH, gas.
_PAIRS = {tuple("gas" if g == "fco2" else g for g in name.split("-")): number
          for name, number in _ventiq.option_names["pair"]}
_GIVEN = ("ta", "tc", "ph", "fco2", "pco2", "co2", "hco3", "co3")
# The pairs with two solutions, and the result that names the one not taken.
_TWO_SOLUTIONS = frozenset(_ventiq.two_solution_pairs)
_OTHER_ROOT = _ventiq.other_root_name
_CONDITIONS = ("sal", "tp", "tsi", "t", "p", "t_out", "p_out")


class _TypeError(TypeError, ValueError):
    """An argument of the wrong type. It is a TypeError, and a ValueError as
    every wrong argument was before."""


def _whole_number(value, must):
    """value as an int; a bool or anything that is not a whole number is a
    _TypeError saying what it must be."""
    if isinstance(value, (bool, _np.bool_)):
        raise _TypeError(f"{must}, not {value!r}")
    try:
        return _operator.index(value)
    except TypeError:
        raise _TypeError(f"{must}, not {value!r}") from None


def _choice(value, names, what):
    """A choice given by name (any letter case) or by number."""
    if isinstance(value, str):
        key = value.lower()
        if key not in names:
            raise ValueError(f"{what} must be one of {', '.join(names)} or "
                             f"{min(names.values())} to {max(names.values())}, not {value!r}")
        return names[key]
    number = _whole_number(value, f"{what} must be a name or a number")
    if number not in names.values():
        raise ValueError(f"{what} must be {min(names.values())} to {max(names.values())}, "
                         f"not {number}")
    return number


class _Options:
    """The options of a computation, checked: what the compiled loop takes."""

    def __init__(self, given, constants, kso4, scale, boron="uppstrom", kf="dickson-riley",
                 uncertainty=None, budget=False, root=None, *, solver="bracketed"):
        if len(given) != 2:
            raise ValueError("give exactly two of ta, tc, ph, fco2, pco2, co2, hco3, co3 "
                             f"(given: {', '.join(given) or 'none'})")
        if given == ["fco2", "pco2"]:
            raise ValueError("fco2 and pco2 are the same gas value: give one of them "
                             "with one of ta, tc, ph, hco3, co3")
        gas = [g for g in given if g in ("fco2", "pco2")]
        if gas and "co2" in given:
            raise ValueError(f"co2 and {gas[0]} are one quantity twice (CO2* = K0 fCO2): "
                             "give one of them with another value")
        self.given = tuple(given)
        self.pco2_given = "pco2" in given
        key = tuple("gas" if g in ("fco2", "pco2") else g for g in given)
        self.pair = _PAIRS[key]
        self.two_solutions = self.pair in _TWO_SOLUTIONS
        if root is None:
            self.root = 0
        else:
            if not isinstance(root, str) or root.lower() not in ROOTS:
                raise ValueError(f"root must be one of {', '.join(ROOTS)}, not {root!r}")
            if not self.two_solutions:
                raise ValueError(f"root={root!r}: {' and '.join(given)} have one solution; "
                                 "tc with hco3 and ta with co3 may have two")
            self.root = ROOTS[root.lower()]
        self.constants = _choice(constants, CONSTANTS, "constants")
        self.kso4 = _choice(kso4, KSO4, "kso4")
        self.boron = _choice(boron, BORON, "boron")
        self.kf = _choice(kf, KF, "kf")
        self.solver = _choice(solver, SOLVERS, "solver")
        self.measured, self.constant_u = _uncertainties(uncertainty)
        if budget and self.measured is None:
            raise ValueError("budget=True needs uncertainty={...}")
        self.budget = bool(budget)
        implied = _IMPLIED_SCALES.get(self.constants)
        if implied == _FRESH_SCALE:
            if scale is not None:
                raise ValueError("the freshwater constants have a pH scale of their own: "
                                 "leave scale out")
            self.scale = _FRESH_SCALE
        elif scale is None:
            self.scale = SCALES["total"] if implied is None else implied
        else:
            if not isinstance(scale, str):
                raise _TypeError(f"scale must be one of {', '.join(SCALES)}, not {scale!r}")
            if scale.lower() not in SCALES:
                raise ValueError(f"scale must be one of {', '.join(SCALES)}, not {scale!r}")
            self.scale = SCALES[scale.lower()]

    def attributes(self):
        """The options as text, for the attributes of a data set."""
        constants = {v: k for k, v in CONSTANTS.items()}[self.constants]
        kso4 = {v: k for k, v in KSO4.items()}[self.kso4]
        scale = "freshwater" if self.scale == _FRESH_SCALE else \
            {v: k for k, v in SCALES.items()}[self.scale]
        attributes = {"constants": f"{self.constants} ({constants})", "kso4": kso4,
                      "boron": {v: k for k, v in BORON.items()}[self.boron],
                      "kf": {v: k for k, v in KF.items()}[self.kf],
                      "solver": {v: k for k, v in SOLVERS.items()}[self.solver],
                      "ph_scale": scale, "given": ", ".join(self.given)}
        if self.two_solutions:
            taken = {v: k for k, v in ROOTS.items()}.get(self.root)
            attributes["root"] = taken or ("high" if self.given == ("tc", "hco3") else "low")
        if self.measured is not None:
            measured = dict(zip(_MEASURED_KEYS, self.measured))
            gas = "pco2" if self.pco2_given else "fco2"
            attributes["uncertainty"] = ", ".join(
                f"{gas if k == 'gas' else k} {v:g}" for k, v in measured.items() if v) or "none"
            attributes["uncertainty_constants"] = ", ".join(
                f"{k} {v:g}" for k, v in zip(_CONSTANT_KEYS, self.constant_u))
        return attributes

    def result_names(self, with_output, quantities):
        """result_names for these options: a pair with two solutions adds
        "other_root_ph_in" after "error" (when quantities selects it or
        selects nothing)."""
        wanted = [quantities] if isinstance(quantities, str) else quantities
        other = self.two_solutions and (wanted is None or _OTHER_ROOT in wanted)
        if wanted is not None:
            wanted = [q for q in wanted if not (self.two_solutions and q == _OTHER_ROOT)]
        names = result_names(with_output, wanted, self.measured is not None, self.budget)
        if other:
            names.insert(names.index("error") + 1, _OTHER_ROOT)
        return names

    def fit_ranges(self):
        ranges = {}
        for bit, key, fit, s_min, s_max, t_min, t_max in _ventiq.fit_ranges(
                self.constants, self.kso4, self.scale, self.boron, self.kf):
            ranges[bit] = (key, fit, (s_min, s_max), (t_min, t_max))
        return ranges

    def budget_sources(self):
        """The sources of the budget: those of nonzero uncertainty."""
        if not self.budget:
            return ()
        return tuple(_ventiq.budget_sources(self.pair, self.pco2_given, self.measured,
                                            self.constant_u))


def _nonnegative(value, what):
    if isinstance(value, (bool, _np.bool_)) or not isinstance(value, (int, float, _np.number)):
        raise _TypeError(f"{what} must be a number, not {value!r}")
    value = float(value)
    if not _np.isfinite(value) or value < 0:
        raise ValueError(f"{what} must be a finite number of at least 0, not {value!r}")
    return value


def _constant_uncertainties(value):
    """The eight uncertainties of the constants from "default", "none" or a dict."""
    constants = dict(CONSTANT_UNCERTAINTIES)
    if isinstance(value, str) and value in ("default", "none"):
        if value == "none":
            constants = dict.fromkeys(_CONSTANT_KEYS, 0.0)
    elif isinstance(value, dict):
        unknown = [k for k in value if k not in _CONSTANT_KEYS and k not in _FORMER_CONSTANT_KEYS]
        if unknown:
            raise ValueError(f"no such constant: {', '.join(map(str, unknown))} "
                             f"(the constants are {', '.join(_CONSTANT_KEYS)})")
        given = {}
        for k, v in value.items():
            name = _FORMER_CONSTANT_KEYS.get(k, k)
            if name != k:
                _renamed(k, name)
            if name in given:
                raise ValueError(f"the uncertainty of {name} is given twice ({given[name]!r} "
                                 f"and {k!r})")
            given[name] = k
            constants[name] = _nonnegative(v, f"uncertainty of {k}")
    else:
        raise _TypeError(f"uncertainty constants must be 'default', 'none' or a dict, "
                         f"not {value!r}")
    return tuple(constants[k] for k in _CONSTANT_KEYS)


def _uncertainties(uncertainty):
    """(the eight measured uncertainties, the eight of the constants), or
    (None, None) without uncertainty."""
    if uncertainty is None:
        return None, None
    if not isinstance(uncertainty, dict):
        raise _TypeError(f"uncertainty must be a dict, not {uncertainty!r}")
    if "fco2" in uncertainty and "pco2" in uncertainty:
        raise ValueError("give the uncertainty of fco2 or of pco2, not both")
    measured = dict.fromkeys(_MEASURED_KEYS, 0.0)
    constants = _constant_uncertainties(uncertainty.get("constants", "default"))
    for key, value in uncertainty.items():
        if key == "constants":
            continue
        if key in ("fco2", "pco2"):
            measured["gas"] = _nonnegative(value, f"uncertainty of {key}")
        elif key in _MEASURED_KEYS and key != "gas":
            measured[key] = _nonnegative(value, f"uncertainty of {key}")
        else:
            raise ValueError(f"no such uncertainty: {key!r} (the keys are ta, tc, ph, fco2 or "
                             "pco2, co2, hco3, co3, sal, t, tp, tsi, constants)")
    return tuple(measured[k] for k in _MEASURED_KEYS), constants


def fit_ranges(constants="roy", kso4="dickson", scale=None, boron="uppstrom",
               kf="dickson-riley"):
    """The fits behind the range flags for a set of options (named as for
    solve): {bit: (key, fit, (s_min, s_max), (t_min, t_max))}, the ranges
    inclusive, in salinity and deg C; fit None (the limits NaN) where the
    options use no fit in that role or its paper gives no range."""
    return _Options(["ta", "tc"], constants, kso4, scale, boron, kf).fit_ranges()


def _given_names(values):
    return [name for name in _GIVEN if values[name] is not None]


def result_names(with_output=True, quantities=None, uncertainty=False, budget=False):
    """The keys of a result, in order: the quantities at input conditions,
    at output conditions (with_output), then "error" and the range flags
    ("range_flags_in", and "range_flags_out" with_output); with uncertainty
    "u_" + each of UNCERTAINTY_OUTPUTS, with budget "budget_" + each and
    "budget_sources". quantities, when given, selects among the quantities
    (e.g. ["ph_in", "omega_aragonite_out"]); the uncertainties and budgets
    of the selected ones come with them."""
    names = [q[0] + "_in" for q in QUANTITIES]
    if with_output:
        names += [q[0] + "_out" for q in QUANTITIES]
    if quantities is not None:
        wanted = [quantities] if isinstance(quantities, str) else list(quantities)
        unknown = [q for q in wanted if q not in names and q != "error"]
        if unknown:
            raise ValueError(f"no such result: {', '.join(unknown)} "
                             f"(the results are {', '.join(names)})")
        names = [n for n in names if n in wanted]
    outputs = [n for n in UNCERTAINTY_OUTPUTS if n in names]
    flags = ["range_flags_in"] + (["range_flags_out"] if with_output else [])
    extra = ["u_" + n for n in outputs] if uncertainty else []
    if uncertainty and budget:
        extra += ["budget_" + n for n in outputs] + ["budget_sources"]
    return names + ["error"] + flags + extra


_MOST_THREADS = 2**31 - 1


def _in_dask_worker():
    """Whether this runs in a task on a dask.distributed worker."""
    distributed = _sys.modules.get("distributed")  # never imported here for this
    if distributed is None:
        return False
    try:
        distributed.get_worker()
    except (ValueError, AttributeError):
        return False
    return True


def _threads(threads):
    if threads is None:
        # A task of a Dask worker has one of the worker's threads; else every
        # core this process may run on.
        if _in_dask_worker():
            return 1
        return len(_os.sched_getaffinity(0)) if hasattr(_os, "sched_getaffinity") else 0
    number = _whole_number(threads, "threads must be a whole number")
    if not 1 <= number <= _MOST_THREADS:
        raise ValueError(f"threads must be 1 to {_MOST_THREADS}, not {threads!r}")
    return number


def solve(*, ta=None, tc=None, ph=None, fco2=None, pco2=None, co2=None, hco3=None, co3=None,
          sal, t, tp=0.0, tsi=0.0, p=0.0, t_out=None, p_out=None, constants="roy",
          kso4="dickson", scale=None, boron="uppstrom", kf="dickson-riley", uncertainty=None,
          budget=False, quantities=None, threads=None, solver="bracketed", root=None):
    """The CO2 system of every sample from two given values.

    Given values: exactly two of ``ta``, ``tc`` (umol/kg-SW), ``ph`` (on the
    chosen scale), ``fco2`` or ``pco2`` (uatm), ``co2`` (dissolved CO2, CO2*
    = K0 fCO2), ``hco3`` and ``co3`` (umol/kg-SW); which two are passed is the
    pair (20 pairs). Anything else (one, three, fco2 with pco2, or co2 with
    fco2 or pco2, the same quantity twice) is a ValueError.

    Two solutions: tc with hco3 and ta with co3 can each have two between
    pH 2 and 12 (HCO3 at fixed TC peaks near pH (pK1 + pK2) / 2; TA with CO3
    has a second root near pH 10 to 11.5). By default the higher-pH one is
    taken for tc with hco3 and the lower-pH one for ta with co3, in natural
    waters the one nearer pH 8; ``root="high"`` or ``root="low"`` chooses
    (a ValueError for the other pairs). Where only one lies in pH 2 to 12, it
    is taken. The result then also holds "other_root_ph_in" (float32): the pH
    at input conditions of the solution not taken, NaN where there is none.

    Conditions: salinity ``sal``, total phosphate ``tp`` and silicate ``tsi``
    (umol/kg-SW, default 0), temperature ``t`` (deg C) and pressure ``p`` (dbar,
    default 0) of the given values; ``t_out`` and ``p_out`` the output
    conditions. When neither is passed the results hold the quantities at input
    conditions only; when one is passed, the other equals its input value.

    Every value argument is a scalar or an array; they are broadcast together
    the NumPy way, and each value is rounded to the nearest float32 single, as
    the program stores a number it reads.

    Options: ``constants`` 1 to 12 or roy, goyet-poisson, hansson, mehrbach,
    hansson-mehrbach, geosecs, peng, freshwater, lueker, millero2010,
    waters2014, sulpis2020 (see CONSTANTS); ``kso4`` dickson or khoo (1, 2);
    ``scale`` total, seawater, free or nbs (default: total, NBS for geosecs
    and peng; the freshwater constants have their own scale and take none);
    ``boron`` uppstrom (Uppstrom 1974, the default) or lee (Lee et al 2010),
    the total boron of the seawater constants (GEOSECS and Peng keep their
    own); ``kf`` dickson-riley (Dickson and Riley 1979, the default) or
    perez-fraga (Perez and Fraga 1987); ``solver`` bracketed (the default:
    Newton's iteration on pH, and for a solve it does not finish a bracketed
    root finder on pH 2 to 14, so that error 6 means that no pH there
    balances the alkalinity) or classic (the interactive program's Newton
    iteration alone, which fails with error 6 on some river and estuary
    waters, among them many with the Peng constants below S 5).

    ``uncertainty``: a dict of standard uncertainties, by measured quantity
    (scalars, in the units of the arguments): ``ta``, ``tc`` (umol/kg-SW),
    ``ph``, ``fco2`` or ``pco2`` (uatm), ``co2``, ``hco3``, ``co3``
    (umol/kg-SW), ``sal``, ``t`` (deg C; the input
    temperature), ``tp``, ``tsi`` (umol/kg-SW), 0 where left out, and of the
    constants: ``"constants": "default"`` (Orr et al 2018, the default; see
    CONSTANT_UNCERTAINTIES), ``"none"``, or a dict overriding some of pk0, pk1,
    pk2, pkb, pkw, pkspa, pkspc (pK units) and tb (a fraction of total boron);
    the former names pK0 ... pKspC are still taken, with a DeprecationWarning.
    Uncertainties of quantities that are not the given pair are not used.
    They are propagated to first order, with uncorrelated sources, by central
    differences through the same computation. The result then holds
    "u_" + name (float64) for each result of UNCERTAINTY_OUTPUTS, in the units
    of that result (umol/kg-SW, uatm, ppm; pH, the Revelle factor and the
    omegas as they are). ``budget=True`` adds, for each, "budget_" + name
    (float64, the broadcast shape plus a last axis over the sources): the part
    of the variance of the result that each source contributes, in its units
    squared; they add up to u squared. "budget_sources" names the sources
    along that axis (those of nonzero uncertainty: the given values by their
    names, then sal, t, tp, tsi, pk0, pk1, pk2, pkb, pkw, pkspa, pkspc, tb: the
    names of the uncertainty keys).
    u and the budget are NaN where the result is NaN or the propagation fails.
    Each source of nonzero uncertainty costs about four more computations of
    the sample, and the budget holds a float64 per output, source and sample:
    on large grids choose the results with ``quantities``.

    ``quantities`` selects results by name (default: all); only those are
    computed into arrays, so a selection also takes less memory. ``threads``
    is the number of threads of the loop, 1 to 2**31 - 1 (default: every
    core, but one in a task on a dask.distributed worker, whose threads are
    the worker's share of the cores). The loop runs without the GIL and looks
    for a signal between samples: Ctrl-C raises KeyboardInterrupt within about
    a second.

    Returns a dict of arrays of the broadcast shape: every quantity of
    ``QUANTITIES`` as float32, named with "_in" (and "_out" with output
    conditions), the same singles as the program's result pages; quantities the
    pages do not show for the constants choice are NaN. "error" (int16) is 0
    where the sample computed, else the program's run-error code (5 illegal
    function call, 6 overflow, 11 division by zero), MISSING_INPUT (-1) where an
    input is NaN or a masked entry of a masked array, IMPOSSIBLE_INPUT (-2)
    where ta, tc, fco2, pco2, co2, hco3, co3, tp or tsi is negative or p or
    p_out below 0, or NO_SOLUTION (-999) where the sample has no solution (TC
    and fCO2 with the dissolved CO2 alone above TC, no pH that gives the two
    values given, or a solve whose TC or fCO2 would be below 0); such a
    sample has NaN in every result. No sample raises for the
    whole array.

    "range_flags_in" and "range_flags_out" (uint16, the latter with output
    conditions) hold the bits of RANGE_FLAGS of the fits whose published
    salinity or temperature range excludes the sample at its input and at its
    output temperature (0: every fit in range); the sample is computed all
    the same. fit_ranges names the fits and their ranges.
    """
    values = dict(ta=ta, tc=tc, ph=ph, fco2=fco2, pco2=pco2, co2=co2, hco3=hco3, co3=co3)
    options = _Options(_given_names(values), constants, kso4, scale, boron, kf, uncertainty,
                       budget, root, solver=solver)
    with_output = _ventiq.output_conditions_asked(t_out is not None, p_out is not None)
    names = options.result_names(with_output, quantities)
    inputs = dict(sal=sal, tp=tp, tsi=tsi, t=t, p=p, t_out=t_out, p_out=p_out,
                  given1=values[options.given[0]], given2=values[options.given[1]])
    return _compute(options, with_output, names, _threads(threads), inputs)


def _unmasked(value):
    """An argument as an array; a masked entry of a masked array is NaN, a
    missing input."""
    if not _np.ma.isMaskedArray(value) or not _np.ma.is_masked(value):
        return _np.asarray(value)
    if value.dtype.kind not in "biuf":
        return _np.asarray(value)  # refused by the caller
    return _np.ma.filled(value.astype(_np.float64), _np.nan)


def _compute(options, with_output, names, threads, inputs):
    """The loop on checked options; inputs: sal, tp, tsi, t, p, t_out, p_out
    (None: absent), given1, given2."""
    arrays = {k: _unmasked(v) for k, v in inputs.items() if v is not None}
    for k, a in arrays.items():
        if a.dtype.kind not in "biuf":
            raise _TypeError(f"{k} must be numbers, not {a.dtype}")
    shape = _np.broadcast_shapes(*(a.shape for a in arrays.values()))
    count = int(_np.prod(shape, dtype=_np.int64))
    columns = {}
    with _np.errstate(over="ignore"):  # beyond the singles: infinite, error 6 of its sample
        for k, a in arrays.items():
            if a.size == 1:
                columns[k] = _np.asarray(a, dtype=_np.float32).reshape(1)
            else:
                columns[k] = _np.ascontiguousarray(_np.broadcast_to(a, shape),
                                                  dtype=_np.float32).reshape(-1)
    # Only the rows and uncertainties returned are computed into arrays.
    wanted = set(names)
    all_rows = result_names(with_output)[:len(QUANTITIES) * (2 if with_output else 1)]
    rows = [i for i, n in enumerate(all_rows) if n in wanted]
    outputs = [j for j, n in enumerate(UNCERTAINTY_OUTPUTS) if "u_" + n in wanted]
    table, error, range_in, range_out, u, budget, sources, other_root = _ventiq.solve_columns(
        options.constants, options.kso4, options.scale, options.pair, options.pco2_given,
        options.boron, options.kf,
        columns["sal"], columns["tp"], columns["tsi"], columns["t"], columns["p"],
        columns.get("t_out"), columns.get("p_out"), columns["given1"], columns["given2"],
        count, with_output, rows, outputs, threads, options.measured,
        options.constant_u or _ventiq.default_constant_uncertainties, options.budget,
        solver=options.solver, root=options.root)
    arrays = {all_rows[i]: table[k] for k, i in enumerate(rows)}
    arrays.update(error=error, range_flags_in=range_in, range_flags_out=range_out)
    arrays[_OTHER_ROOT] = other_root
    for k, j in enumerate(outputs):
        name = UNCERTAINTY_OUTPUTS[j]
        arrays["u_" + name] = u[k]
        if budget is not None:
            arrays["budget_" + name] = budget[k]
    result = {}
    for n in names:
        if n == "budget_sources":
            result[n] = _np.array(sources, dtype=str)
        elif n.startswith("budget_"):
            result[n] = arrays[n].reshape(shape + (len(sources),))
        else:
            result[n] = arrays[n].reshape(shape)
    return result


def __getattr__(name):
    # ventiq.xarray on first use, so that importing ventiq needs NumPy only.
    if name == "xarray":
        import importlib
        return importlib.import_module(".xarray", __name__)
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
