"""ventiq.solve on xarray DataArrays and Datasets, lazily on Dask.

    import ventiq.xarray
    result = ventiq.xarray.solve(ds, ta="talk", tc="dic", sal="so", t="thetao", p="pres")

returns an xarray.Dataset of every result with the coordinates of the inputs;
each variable carries ``units`` and ``long_name`` attributes and the options
are attributes of the Dataset, so it can be written with ``to_netcdf`` as it is.
"""

import numpy as np
import xarray as xr

from . import QUANTITIES, RANGE_FLAGS, UNCERTAINTY_OUTPUTS, _compute, _given_names, _Options, \
    _threads

__all__ = ["solve"]

_ARGUMENTS = ("ta", "tc", "ph", "fco2", "pco2", "sal", "tp", "tsi", "t", "p", "t_out", "p_out")
_DIMENSIONLESS = "1"
_ERROR_ATTRS = {
    "long_name": "error code of the sample",
    "comment": "0 computed; 5 illegal function call, 6 overflow, 11 division by zero "
               "(run errors of the computation); -1 an input is NaN; "
               "-999 TC and fCO2 without solution. Where it is not 0 every result is NaN.",
}


def _attributes():
    """units and long_name of every result name."""
    attrs = {}
    for suffix, where in (("_in", "at input conditions"), ("_out", "at output conditions")):
        for name, unit, long_name in QUANTITIES:
            attrs[name + suffix] = {"units": unit or _DIMENSIONLESS,
                                    "long_name": f"{long_name} {where}"}
    attrs["error"] = _ERROR_ATTRS
    # Flags in the CF conventions' form: each bit a flag of its own.
    masks = np.array(sorted(RANGE_FLAGS), dtype=np.uint16)
    meanings = " ".join(f"{RANGE_FLAGS[int(m)][0]}_out_of_range" for m in masks)
    for suffix, where in (("_in", "input"), ("_out", "output")):
        attrs["range_flags" + suffix] = {
            "long_name": f"fits outside their published range at {where} conditions",
            "flag_masks": masks, "flag_meanings": meanings,
            "comment": "; ".join(f"{m}: {RANGE_FLAGS[int(m)][1]}" for m in masks) +
                       ". The sample is computed all the same; the Dataset's attribute "
                       "fit_ranges names the fits and their ranges."}
    for name in UNCERTAINTY_OUTPUTS:
        unit = attrs[name]["units"]
        attrs["u_" + name] = {"units": unit,
                              "long_name": "standard uncertainty of " + attrs[name]["long_name"]}
        squared = _DIMENSIONLESS if unit == _DIMENSIONLESS else f"({unit})2"
        attrs["budget_" + name] = {
            "units": squared,
            "long_name": "part of the variance of " + attrs[name]["long_name"] +
                         " from each source"}
    return attrs


_ATTRS = _attributes()


def _fit_ranges_text(options):
    """The fits behind the range flags, for the attributes."""
    parts = []
    for bit, (key, fit, (s_min, s_max), (t_min, t_max)) in options.fit_ranges().items():
        if fit is not None:
            parts.append(f"{bit} {key}: {fit}, S {s_min:g} to {s_max:g}, "
                         f"t {t_min:g} to {t_max:g} deg C")
    return "; ".join(parts)


def _resolve(data, name, value):
    """An argument: a DataArray, a number, or the name of a variable of data."""
    if isinstance(value, str):
        if data is None:
            raise ValueError(f"{name}={value!r} names a variable, but no Dataset is given")
        if value not in data.variables:
            raise ValueError(f"{name}={value!r}: the Dataset has no such variable")
        return data[value]
    if isinstance(value, xr.Dataset):
        raise ValueError(f"{name} must be a DataArray, a number or a variable name, not a Dataset")
    return value


def _is_dask(value):
    return isinstance(value, xr.DataArray) and value.chunks is not None


def solve(data=None, *, ta=None, tc=None, ph=None, fco2=None, pco2=None, sal, t, tp=0.0,
          tsi=0.0, p=0.0, t_out=None, p_out=None, constants="roy", kso4="dickson",
          scale=None, boron="uppstrom", kf="dickson-riley", uncertainty=None, budget=False,
          quantities=None, threads=None):
    """ventiq.solve on xarray objects; returns an xarray.Dataset.

    Each of ta, tc, ph, fco2, pco2, sal, tp, tsi, t, p, t_out, p_out is a
    DataArray, a number, or (with a Dataset as data) the name of one of its
    variables. They are aligned and broadcast by dimension name, as xarray
    does. The pair, the options, the units and the results are those of
    ventiq.solve (see its documentation): the Dataset holds one variable per
    result, with the quantities at output conditions only when t_out or p_out
    is given. The range flags carry flag_masks and flag_meanings (CF
    conventions). With budget=True each "budget_" variable has a dimension
    "source" after those of the inputs, with the names of the sources as its
    coordinate.

    On Dask-backed inputs nothing is computed here: each chunk becomes one task
    of the sample loop, run when the result is computed or written (for
    example with to_netcdf), on whatever scheduler is in use (threads, or a
    dask.distributed cluster). Such a task uses one thread unless threads
    says otherwise, since Dask runs several tasks at once; on in-memory inputs
    the loop uses every core by default.
    """
    values = {name: _resolve(data, name, value) for name, value in
              zip(_ARGUMENTS, (ta, tc, ph, fco2, pco2, sal, tp, tsi, t, p, t_out, p_out))}
    given = _given_names(values)
    # option errors now, not in a task
    options = _Options(given, constants, kso4, scale, boron, kf, uncertainty, budget)
    with_output = t_out is not None or p_out is not None
    names = [n for n in options.result_names(with_output, quantities) if n != "budget_sources"]
    sources = list(options.budget_sources())
    lazy = any(_is_dask(value) for value in values.values())
    threads = _threads(1 if threads is None and lazy else threads)
    inputs = dict(values, given1=values[given[0]], given2=values[given[1]])
    # The arguments of the loop that are passed, in the order of the blocks.
    columns = [k for k in ("sal", "tp", "tsi", "t", "p", "t_out", "p_out", "given1", "given2")
               if inputs[k] is not None]

    def compute_block(*blocks):
        result = _compute(options, with_output, names, threads, dict(zip(columns, blocks)))
        outputs = tuple(result[n] for n in names)
        return outputs if len(outputs) > 1 else outputs[0]

    def dtype_of(name):
        if name == "error":
            return np.int16
        if name.startswith("range_flags"):
            return np.uint16
        if name.startswith(("u_", "budget_")):
            return np.float64
        return np.float32

    core = [["source"] if n.startswith("budget_") else [] for n in names]
    results = xr.apply_ufunc(compute_block, *(inputs[k] for k in columns),
                             output_core_dims=core,
                             dask="parallelized", output_dtypes=[dtype_of(n) for n in names],
                             dask_gufunc_kwargs={"output_sizes": {"source": len(sources)}}
                             if sources else None,
                             keep_attrs="override")  # the coordinates keep theirs
    if not isinstance(results, tuple):
        results = (results,)
    variables = {}
    for name, result in zip(names, results):
        if not isinstance(result, xr.DataArray):
            result = xr.DataArray(result)
        result = result.rename(name)
        result.attrs = dict(_ATTRS[name])
        variables[name] = result
    dataset = xr.Dataset(variables)
    if sources:
        dataset = dataset.assign_coords(source=("source", np.array(sources, dtype=str),
                                                {"long_name": "source of uncertainty"}))
    dataset.attrs = options.attributes()
    dataset.attrs["fit_ranges"] = _fit_ranges_text(options)
    return dataset

