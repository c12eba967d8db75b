"""The inorganic CO2 system of seawater (and fresh water) on NumPy arrays.

``ventiq.solve`` computes, for every sample of its (broadcast) arguments, the
quantities of VENTIQ's result pages from two given values of TA, TC, pH and
fCO2 (or pCO2), with the very singles the program computes for the same sample.
``ventiq.xarray.solve`` does the same on xarray DataArrays and Datasets, lazily
on Dask-backed arrays.

Units are the program's: TA, TC, TP, TSi in umol/kg-SW, fCO2 and pCO2 in uatm,
temperatures in deg C, pressures in dbar.
"""

import operator
import os

import numpy as np

from . import _ventiq

__all__ = ["solve", "result_names", "QUANTITIES", "CONSTANTS", "KSO4", "SCALES",
           "MISSING_INPUT", "NO_SOLUTION"]

#: (name, unit, long name) of every quantity reported at one set of conditions;
#: the results carry each name with "_in" or "_out" appended.
QUANTITIES = tuple(tuple(q) for q in _ventiq.quantities)

#: Error code of a sample with a NaN input.
MISSING_INPUT = _ventiq.MISSING_INPUT
#: Error code of a TC, fCO2 (pCO2) sample without solution (K0 fCO2 / TC >= 1).
NO_SOLUTION = _ventiq.NO_SOLUTION

#: The constants choices by name.
CONSTANTS = {"roy": 1, "goyet-poisson": 2, "hansson": 3, "mehrbach": 4,
             "hansson-mehrbach": 5, "geosecs": 6, "peng": 7, "freshwater": 8}
#: The bisulfate choices by name.
KSO4 = {"dickson": 1, "khoo": 2}
#: The pH scales by name (the freshwater constants have a scale of their own).
SCALES = {"total": 0, "seawater": 1, "free": 2, "nbs": 3}

_GEOSECS, _PENG, _FRESHWATER = 6, 7, 8
_FRESH_SCALE = 4
_NBS_SCALE = SCALES["nbs"]
# The given pair by the arguments passed, in the order TA, TC, pH, gas.
_PAIRS = {("ta", "tc"): 1, ("ta", "ph"): 2, ("ta", "gas"): 3,
          ("tc", "ph"): 4, ("tc", "gas"): 5, ("ph", "gas"): 6}
_GIVEN = ("ta", "tc", "ph", "fco2", "pco2")
_CONDITIONS = ("sal", "tp", "tsi", "t", "p", "t_out", "p_out")


def _choice(value, names, what):
    """A choice given by name (any letter case) or by number."""
    if isinstance(value, str):
        key = value.lower()
        if key not in names:
            raise ValueError(f"{what} must be one of {', '.join(names)} or "
                             f"{min(names.values())} to {max(names.values())}, not {value!r}")
        return names[key]
    if isinstance(value, (bool, np.bool_)):
        raise ValueError(f"{what} must be a name or a number, not {value!r}")
    try:
        number = operator.index(value)
    except TypeError:
        raise ValueError(f"{what} must be a name or a number, not {value!r}") from None
    if number not in names.values():
        raise ValueError(f"{what} must be {min(names.values())} to {max(names.values())}, "
                         f"not {number}")
    return number


class _Options:
    """The options of a computation, checked: what the compiled loop takes."""

    def __init__(self, given, constants, kso4, scale):
        if len(given) != 2:
            raise ValueError("give exactly two of ta, tc, ph, fco2, pco2 "
                             f"(given: {', '.join(given) or 'none'})")
        if given == ["fco2", "pco2"]:
            raise ValueError("fco2 and pco2 are the same gas value: give one of them "
                             "with one of ta, tc, ph")
        self.given = tuple(given)
        self.pco2_given = "pco2" in given
        key = tuple("gas" if g in ("fco2", "pco2") else g for g in given)
        self.pair = _PAIRS[key]
        self.constants = _choice(constants, CONSTANTS, "constants")
        self.kso4 = _choice(kso4, KSO4, "kso4")
        if self.constants == _FRESHWATER:
            if scale is not None:
                raise ValueError("the freshwater constants have a pH scale of their own: "
                                 "leave scale out")
            self.scale = _FRESH_SCALE
        elif scale is None:
            # GEOSECS and Peng et al are defined on the NBS scale.
            self.scale = _NBS_SCALE if self.constants in (_GEOSECS, _PENG) else SCALES["total"]
        else:
            if not isinstance(scale, str) or scale.lower() not in SCALES:
                raise ValueError(f"scale must be one of {', '.join(SCALES)}, not {scale!r}")
            self.scale = SCALES[scale.lower()]

    def attributes(self):
        """The options as text, for the attributes of a data set."""
        constants = {v: k for k, v in CONSTANTS.items()}[self.constants]
        kso4 = {v: k for k, v in KSO4.items()}[self.kso4]
        scale = "freshwater" if self.scale == _FRESH_SCALE else \
            {v: k for k, v in SCALES.items()}[self.scale]
        return {"constants": f"{self.constants} ({constants})", "kso4": kso4,
                "ph_scale": scale, "given": ", ".join(self.given)}


def _given_names(values):
    return [name for name in _GIVEN if values[name] is not None]


def result_names(with_output=True, quantities=None):
    """The keys of a result, in order: the quantities at input conditions,
    at output conditions (with_output), then "error". quantities, when given,
    selects among the first two groups (e.g. ["ph_in", "omega_aragonite_out"])."""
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
    return names + ["error"]


def _threads(threads):
    if threads is None:  # every core this process may run on
        return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else 0
    if isinstance(threads, bool) or operator.index(threads) < 1:
        raise ValueError(f"threads must be a positive number, not {threads!r}")
    return operator.index(threads)


def solve(*, ta=None, tc=None, ph=None, fco2=None, pco2=None, sal, t, tp=0.0, tsi=0.0,
          p=0.0, t_out=None, p_out=None, constants="roy", kso4="dickson", scale=None,
          quantities=None, threads=None):
    """The CO2 system of every sample from two given values.

    Given values: exactly two of ``ta``, ``tc`` (umol/kg-SW), ``ph`` (on the
    chosen scale), ``fco2`` or ``pco2`` (uatm); which two are passed is the
    pair. Anything else (one, three, or fco2 with pco2) is a ValueError.

    Conditions: salinity ``sal``, total phosphate ``tp`` and silicate ``tsi``
    (umol/kg-SW, default 0), temperature ``t`` (deg C) and pressure ``p`` (dbar,
    default 0) of the given values; ``t_out`` and ``p_out`` the output
    conditions. When neither is passed the results hold the quantities at input
    conditions only; when one is passed, the other equals its input value.

    Every value argument is a scalar or an array; they are broadcast together
    the NumPy way, and each value is rounded to the nearest float32 single, as
    the program stores a number it reads.

    Options: ``constants`` 1 to 8 or roy, goyet-poisson, hansson, mehrbach,
    hansson-mehrbach, geosecs, peng, freshwater; ``kso4`` dickson or khoo (1,
    2); ``scale`` total, seawater, free or nbs (default: total, NBS for geosecs
    and peng; the freshwater constants have their own scale and take none).

    ``quantities`` selects results by name (default: all); ``threads`` is the
    number of threads of the loop (default: every core). The loop runs without
    the GIL.

    Returns a dict of arrays of the broadcast shape: every quantity of
    ``QUANTITIES`` as float32, named with "_in" (and "_out" with output
    conditions), the same singles as the program's result pages; quantities the
    pages do not show for the constants choice are NaN. "error" (int16) is 0
    where the sample computed, else the program's run-error code (5 illegal
    function call, 6 overflow, 11 division by zero), MISSING_INPUT (-1) where an
    input is NaN, or NO_SOLUTION (-999) for TC and fCO2 without solution; such
    a sample has NaN in every result. No sample raises for the whole array.
    """
    values = dict(ta=ta, tc=tc, ph=ph, fco2=fco2, pco2=pco2)
    options = _Options(_given_names(values), constants, kso4, scale)
    with_output = t_out is not None or p_out is not None
    names = result_names(with_output, quantities)
    inputs = dict(sal=sal, tp=tp, tsi=tsi, t=t, p=p, t_out=t_out, p_out=p_out,
                  given1=values[options.given[0]], given2=values[options.given[1]])
    return _compute(options, with_output, names, _threads(threads), inputs)


def _compute(options, with_output, names, threads, inputs):
    """The loop on checked options; inputs: sal, tp, tsi, t, p, t_out, p_out
    (None: absent), given1, given2."""
    arrays = {k: np.asarray(v) for k, v in inputs.items() if v is not None}
    for k, a in arrays.items():
        if a.dtype.kind not in "biuf":
            raise ValueError(f"{k} must be numbers, not {a.dtype}")
    shape = np.broadcast_shapes(*(a.shape for a in arrays.values()))
    count = int(np.prod(shape, dtype=np.int64))
    columns = {}
    with np.errstate(over="ignore"):  # beyond the singles: infinite, error 6 of its sample
        for k, a in arrays.items():
            if a.size == 1:
                columns[k] = np.asarray(a, dtype=np.float32).reshape(1)
            else:
                columns[k] = np.ascontiguousarray(np.broadcast_to(a, shape),
                                                  dtype=np.float32).reshape(-1)
    table, error = _ventiq.solve_columns(
        options.constants, options.kso4, options.scale, options.pair, options.pco2_given,
        columns["sal"], columns["tp"], columns["tsi"], columns["t"], columns["p"],
        columns.get("t_out"), columns.get("p_out"), columns["given1"], columns["given2"],
        count, with_output, threads)
    row = {n: i for i, n in enumerate(result_names(with_output))}
    result = {n: table[row[n]].reshape(shape) for n in names[:-1]}
    result["error"] = error.reshape(shape)
    return result


def __getattr__(name):
    # ventiq.xarray on first use, so that importing ventiq needs NumPy only.
    if name == "xarray":
        import importlib
        return importlib.import_module(".xarray", __name__)
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
