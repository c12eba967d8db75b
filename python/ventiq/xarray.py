"""ventiq.solve on xarray DataArrays and Datasets, lazily on Dask.

    import ventiq.xarray
    result = ventiq.xarray.solve(ds, ta="talk", tc="dic", sal="so", t="thetao", p="lev",
                                 temperature="potential")
    ventiq.xarray.to_zarr(result, "carbonate.zarr")   # one task per chunk

returns an xarray.Dataset of every result with the coordinates of the inputs,
in the CF conventions: each variable carries ``units`` (as UDUNITS writes
them), ``long_name`` and, where the CF table has one, ``standard_name``; the
options, ``Conventions``, ``source`` and ``history`` are attributes of the
Dataset, so it can be written with ``to_netcdf`` or ``to_zarr`` as it is.
"""

import contextlib as _contextlib

import numpy as _np
import xarray as _xr

from . import QUANTITIES as _QUANTITIES
from . import RANGE_FLAGS as _RANGE_FLAGS
from . import UNCERTAINTY_OUTPUTS as _UNCERTAINTY_OUTPUTS
from . import _OTHER_ROOT, _compute, _given_names, _Options, _threads, _TypeError, _units, _ventiq

__all__ = ["solve", "to_netcdf", "to_zarr"]

_ARGUMENTS = ("ta", "tc", "ph", "fco2", "pco2", "co2", "hco3", "co3", "sal", "tp", "tsi", "t", "p",
              "t_out", "p_out")
_DIMENSIONLESS = "1"
_ERROR_ATTRS = {
    "long_name": "error code of the sample",
    "comment": "0 computed; 5 illegal function call, 6 overflow, 11 division by zero "
               "(run errors of the computation); -1 an input is NaN; -2 an impossible "
               "input (a negative TA, TC, fCO2, pCO2, CO2*, HCO3, CO3, TP or TSi, or a "
               "pressure below 0); -999 no solution (TC and fCO2, no pH that gives the two "
               "values given, or a TC or fCO2 that would be below 0). "
               "Where it is not 0 every result is NaN.",
}


# The program's units as UDUNITS writes them (CF conventions), and their squares.
_UDUNITS = {"umol/kg-SW": "umol kg-1", "uatm": "uatm", "ppm": "1e-6", "deg C": "degC",
            "dbar": "dbar", "": _DIMENSIONLESS}
_SQUARED = {"umol kg-1": "umol2 kg-2", "uatm": "uatm2", "1e-6": "1e-12", "degC": "degC2",
            "dbar": "dbar2", _DIMENSIONLESS: _DIMENSIONLESS}
# CF standard names of the quantities that have one; the pH of the chosen
# scale has the total scale's where that is the scale used.
_STANDARD_NAMES = {
    "ta": "sea_water_alkalinity_per_unit_mass_expressed_as_mole_equivalent",
    "tc": "moles_of_dissolved_inorganic_carbon_per_unit_mass_in_sea_water",
    "fco2": "fugacity_of_carbon_dioxide_in_sea_water",
    "pco2": "partial_pressure_of_carbon_dioxide_in_sea_water",
    "ph_total": "sea_water_ph_reported_on_total_scale",
    "t": "sea_water_temperature",
    "p": "sea_water_pressure_due_to_sea_water",
}
# The scale of "the chosen scale" in the long names.
_SCALE_NAMES = {"total": "total", "seawater": "seawater", "free": "free", "nbs": "NBS",
                "freshwater": "freshwater constants'"}


def _attributes(scale):
    """units, standard_name and long_name of every result name, for the pH
    scale used (as _Options.attributes names it)."""
    attrs = {}
    for suffix, where in (("_in", "at input conditions"), ("_out", "at output conditions")):
        for name, unit, long_name in _QUANTITIES:
            long_name = long_name.replace("the chosen scale",
                                          f"the {_SCALE_NAMES[scale]} scale")
            attrs[name + suffix] = {"units": _UDUNITS[unit]}
            standard_name = _STANDARD_NAMES.get("ph_total" if name == "ph" and
                                                scale == "total" else name)
            if standard_name is not None:
                attrs[name + suffix]["standard_name"] = standard_name
            attrs[name + suffix]["long_name"] = f"{long_name} {where}"
    attrs["error"] = _ERROR_ATTRS
    attrs[_OTHER_ROOT] = {"units": _DIMENSIONLESS,
                          "long_name": "pH on the {} scale at input conditions of the solution "
                                       "not taken (NaN: none)".format(_SCALE_NAMES[scale])}
    # Flags in the CF conventions' form: each bit a flag of its own.
    masks = _np.array(sorted(_RANGE_FLAGS), dtype=_np.uint16)
    meanings = " ".join(f"{_RANGE_FLAGS[int(m)][0]}_out_of_range" for m in masks)
    for suffix, where in (("_in", "input"), ("_out", "output")):
        attrs["range_flags" + suffix] = {
            "long_name": f"fits outside their published range at {where} conditions",
            "flag_masks": masks, "flag_meanings": meanings,
            "comment": "; ".join(f"{m}: {_RANGE_FLAGS[int(m)][1]}" for m in masks) +
                       ". The sample is computed all the same; the Dataset's attribute "
                       "fit_ranges names the fits and their ranges."}
    for name in _UNCERTAINTY_OUTPUTS:
        unit = attrs[name]["units"]
        attrs["u_" + name] = {"units": unit,
                              "long_name": "standard uncertainty of " + attrs[name]["long_name"]}
        attrs["budget_" + name] = {
            "units": _SQUARED[unit],
            "long_name": "part of the variance of " + attrs[name]["long_name"] +
                         " from each source"}
    return attrs


def _dataset_attributes(options, plan, data):
    """The options, the fits behind the flags, and the CF conventions'
    Conventions, source and history (that of data continued)."""
    import datetime

    from . import __version__

    attrs = options.attributes()
    attrs["fit_ranges"] = _fit_ranges_text(options)
    attrs["salinity"] = plan.salinity
    attrs["temperature"] = plan.temperature
    source = "; ".join(f"{k} {v}" for k, v in attrs.items() if k != "fit_ranges")
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    history = f"{now} ventiq.xarray.solve, VENTIQ {__version__}"
    earlier = data.attrs.get("history") if data is not None else None
    return dict(attrs, Conventions="CF-1.8", source=f"VENTIQ {__version__} ({source})",
                history=f"{earlier}\n{history}" if earlier else history)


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
    if value is None or isinstance(value, _xr.DataArray):
        return value
    if isinstance(value, (bool, _np.bool_)) or _np.ndim(value) != 0 or \
            _np.asarray(value).dtype.kind not in "iuf":
        # An array without dimension names could not be broadcast by name.
        raise _TypeError(f"{name} must be a DataArray, a number or a variable name, "
                         f"not {type(value).__name__}")
    return value


def _what(name, given, value):
    """The argument as an error names it: with its variable's name."""
    if isinstance(given, str):
        return f"{name}={given!r}"
    if isinstance(value, _xr.DataArray) and value.name is not None:
        return f"{name} ({value.name!r})"
    return name


# Names and CF standard names of longitude and latitude coordinates.
_POSITION_NAMES = {"lon": ("lon", "longitude", "nav_lon"), "lat": ("lat", "latitude", "nav_lat")}


def _position(data, values, which):
    """Longitude or latitude from the Dataset's variables or the coordinates of
    the inputs: by standard_name, else by a usual name; None if none."""
    places = [data] if data is not None else []
    places += [v for v in values.values() if isinstance(v, _xr.DataArray)]
    for by_standard_name in (True, False):
        for place in places:
            for key, variable in place.coords.items() if isinstance(place, _xr.DataArray) else \
                    place.variables.items():
                if by_standard_name and variable.attrs.get("standard_name") == \
                        {"lon": "longitude", "lat": "latitude"}[which]:
                    return place[key]
                if not by_standard_name and str(key).lower() in _POSITION_NAMES[which]:
                    return place[key]
    return None


def _dimensions(arrays, values, given):
    """The dimensions of the results: those of the inputs in the order they
    first appear, the conditions first and then the given values."""
    order = ["sal", "tp", "tsi", "t", "p", "t_out", "p_out", "lon", "lat"] + list(given)
    dims = []
    for name in order:
        if isinstance(values.get(name), _xr.DataArray):
            dims += [d for d in values[name].dims if d not in dims]
    for array in arrays:
        dims += [d for d in array.dims if d not in dims]
    return tuple(dims)


def _shape(arrays, dims):
    sizes = {}
    for array in arrays:
        sizes.update(array.sizes)
    return tuple(sizes[d] for d in dims)


def _layout(array, dims):
    """The data of array with its axes in the order of dims and a unit axis
    for each dimension it lacks, so that blocks broadcast the NumPy way."""
    data = array.transpose(*[d for d in dims if d in array.dims]).data
    return data[tuple(slice(None) if d in array.dims else None for d in dims)]


def _pick(results, name):
    return results[name]


# The name of the tasks that solve a chunk (with a token after it), by which
# the writers find them.
_SOLVE = "ventiq-solve"


def _lazy_results(compute_block, blocks, dims, names, sources):
    """The results as Dask arrays: one task per chunk computes every result
    of its samples (a dict of NumPy arrays); each result is taken from it by
    a task of its own that only looks it up."""
    import dask.array as da

    index = tuple(range(len(dims)))
    pairs = []
    for block in blocks:
        pairs += [block, index] if isinstance(block, (_np.ndarray, da.Array)) else [block, None]
    solved = da.blockwise(compute_block, index, *pairs, token=_SOLVE, dtype=_np.float32,
                          concatenate=True, meta=_np.empty((0,) * len(dims), dtype=object))
    results = {}
    for name in names:
        dtype = _dtype_of(name)
        if name.startswith("budget_"):
            results[name] = solved.map_blocks(
                _pick, name, dtype=dtype, new_axis=len(dims),
                chunks=solved.chunks + ((sources,),),
                meta=_np.empty((0,) * (len(dims) + 1), dtype=dtype))
        else:
            results[name] = solved.map_blocks(_pick, name, dtype=dtype,
                                              meta=_np.empty((0,) * len(dims), dtype=dtype))
    return results


def _dtype_of(name):
    if name == "error":
        return _np.int16
    if name.startswith("range_flags"):
        return _np.uint16
    if name.startswith(("u_", "budget_")):
        return _np.float64
    return _np.float32


def _is_dask(value):
    return isinstance(value, _xr.DataArray) and value.chunks is not None


def solve(data=None, *, ta=None, tc=None, ph=None, fco2=None, pco2=None, co2=None, hco3=None,
          co3=None, sal, t, tp=0.0, tsi=0.0, p=0.0, t_out=None, p_out=None, constants="roy",
          kso4="dickson", scale=None, boron="uppstrom", kf="dickson-riley", uncertainty=None,
          budget=False, quantities=None, threads=None, salinity=None, temperature=None,
          lon=None, lat=None, solver="bracketed", root=None):
    """ventiq.solve on xarray objects; returns an xarray.Dataset.

    Each of ta, tc, ph, fco2, pco2, co2, hco3, co3, sal, tp, tsi, t, p, t_out,
    p_out is a
    DataArray, a number, or (with a Dataset as data) the name of one of its
    variables; anything else (a NumPy array, which has no dimension names) is
    a TypeError. They are aligned and broadcast by dimension name, as xarray
    does. The pair, the options, the units and the results are those of
    ventiq.solve (see its documentation; root= as there): the Dataset holds one variable per
    result, with the quantities at output conditions only when t_out or p_out
    is given. The range flags carry flag_masks and flag_meanings (CF
    conventions). With budget=True each "budget_" variable has a dimension
    "source" after those of the inputs, with the names of the sources as its
    coordinate.

    Units: the ``units`` attribute of each input is read; an input without
    one (or a number) is in the program's units, umol/kg-SW, uatm, deg C, dbar.
    Known units (another is a ValueError naming the variable and the unit):

    - ta, tc, co2, hco3, co3, tp, tsi: mol, mmol or umol (also written with the micro sign)
      per kilogram: "mol/kg", "mol kg-1", "mol kg^-1", "umol/kg-SW" and the
      like; per volume: per m3 ("mol m-3", "mmol/m3", "mol m^-3", ...) or per
      litre ("umol/L", "umol l-1", ...), divided by the in-situ density of the
      sample's seawater from TEOS-10 (gsw.rho of its absolute salinity,
      conservative temperature and pressure);
    - fco2, pco2: "uatm", "microatm", "atm", "Pa" (1 atm = 101325 Pa);
    - ph: "1";
    - sal: "1", "0.001", "1e-3", "psu", "PSU", "PSS-78" (practical salinity),
      "g/kg", "g kg-1", "g kg^-1" (absolute salinity, with salinity="absolute");
    - t, t_out: "degC", "deg C", "degree_C", "degrees_C", "degree_Celsius",
      "degrees_Celsius", "Celsius", "celsius"; "K", "kelvin", "Kelvin",
      "degK", "degree_K", "degrees_K";
    - p, p_out: sea pressure (0 at the surface) in "dbar", "decibar", "bar",
      "Pa", "hPa", "kPa", "MPa"; or a depth in "m" ("meter", "metre", ...),
      positive down unless the variable's ``positive`` attribute is "up",
      made a pressure at the latitude by gsw.p_from_z.

    ``salinity``: "practical" or "absolute" (made practical by gsw.SP_from_SA,
    which needs the position); ``temperature`` of t: "insitu", "potential" or
    "conservative" (made in situ by gsw.t_from_CT); t_out is in situ. Left
    out, each is what the input's CF standard_name says
    (sea_water_practical_salinity, sea_water_salinity,
    sea_water_absolute_salinity; sea_water_temperature,
    sea_water_potential_temperature, sea_water_conservative_temperature),
    else practical and in situ; a standard_name that contradicts the argument
    is a ValueError. ``lon`` and ``lat`` (a DataArray, a number or a variable
    name) default to the coordinates or variables with standard_name
    longitude and latitude, else those named lon, longitude, nav_lon and lat,
    latitude, nav_lat. Where a practical salinity needs an absolute one (a
    density, a potential or conservative temperature) and no position is
    found, the reference salinity stands for it (gsw.SR_from_SP: the
    anomaly, at most about 0.03 g/kg, left out).

    On Dask-backed inputs nothing is computed here: each chunk becomes one task
    of the sample loop (every result of the chunk; each result variable is a
    lookup in it), run when the result is computed or written (for
    example with to_netcdf), on whatever scheduler is in use (threads, or a
    dask.distributed cluster). ventiq.xarray.to_zarr and to_netcdf write it
    with one task per chunk, its lookups and writes included. Such a task uses one thread unless threads
    says otherwise, since Dask runs several tasks at once; on in-memory inputs
    the loop uses every core by default.
    """
    if data is not None and not isinstance(data, _xr.Dataset):
        raise _TypeError(f"data must be an xarray Dataset or None, not {type(data).__name__}")
    arguments = dict(zip(_ARGUMENTS, (ta, tc, ph, fco2, pco2, co2, hco3, co3, sal, tp, tsi, t, p,
                                      t_out, p_out)))
    values = {name: _resolve(data, name, value) for name, value in arguments.items()}
    given = _given_names(values)
    # option and unit errors now, not in a task
    options = _Options(given, constants, kso4, scale, boron, kf, uncertainty, budget, root,
                       solver=solver)
    plan = _units.Plan({k: v.attrs if isinstance(v, _xr.DataArray) else None
                        for k, v in values.items() if v is not None},
                       {k: _what(k, arguments[k], v) for k, v in values.items()},
                       salinity, temperature)
    position = {"lon": _resolve(data, "lon", lon), "lat": _resolve(data, "lat", lat)}
    for which in position:
        if position[which] is None and (plan.needs_sa or plan.needs_lat):
            position[which] = _position(data, values, which)
    if plan.needs_position and (position["lon"] is None or position["lat"] is None):
        raise ValueError("an absolute salinity needs the longitude and latitude: pass lon= "
                         "and lat=, or give the data lon and lat coordinates")
    if plan.needs_lat and position["lat"] is None:
        raise ValueError("a depth in m needs the latitude to become a pressure: pass lat= "
                         "or give the data a lat coordinate")
    if plan.needs_sa or plan.needs_lat:
        import gsw
    else:
        gsw = None
        position = {"lon": None, "lat": None}
    values.update(position)
    with_output = _ventiq.output_conditions_asked(t_out is not None, p_out is not None)
    names = [n for n in options.result_names(with_output, quantities) if n != "budget_sources"]
    sources = list(options.budget_sources())
    lazy = any(_is_dask(value) for value in values.values())
    threads = _threads(1 if threads is None and lazy else threads)
    # The arguments that are passed, in the order of the blocks.
    columns = [k for k, v in values.items() if v is not None]

    def compute_block(*blocks):
        converted = plan.apply(dict(zip(columns, blocks)), gsw)
        inputs = {k: converted.get(k) for k in ("sal", "tp", "tsi", "t", "p", "t_out", "p_out")}
        inputs.update(given1=converted[given[0]], given2=converted[given[1]])
        return _compute(options, with_output, names, threads, inputs)

    arrays = _xr.align(*(v for v in values.values() if isinstance(v, _xr.DataArray)),
                      join="exact")
    dims = _dimensions(arrays, values, given)
    aligned = iter(arrays)
    blocks = [_layout(next(aligned), dims) if isinstance(values[k], _xr.DataArray)
              else values[k] for k in columns]
    if lazy:
        results = _lazy_results(compute_block, blocks, dims, names, len(sources))
    else:
        results = compute_block(*blocks)
        results = {n: results[n].reshape(_shape(arrays, dims) + results[n].shape[len(dims):])
                   for n in names}
    coords = {}
    for array in arrays:
        for key, coord in array.coords.items():
            coords.setdefault(key, coord)
    attrs = _attributes(options.attributes()["ph_scale"])
    variables = {}
    for name in names:
        variable_dims = dims + (("source",) if name.startswith("budget_") else ())
        # Lazily, NetCDF stores each variable in chunks of the Dask chunks:
        # each write fills whole chunks, where a contiguous variable would
        # first be filled whole with its fill value.
        encoding = {"chunksizes": tuple(c[0] for c in results[name].chunks)} if lazy else {}
        variables[name] = _xr.Variable(variable_dims, results[name], dict(attrs[name]),
                                       encoding)
    dataset = _xr.Dataset(variables, coords=coords)
    if sources:
        dataset = dataset.assign_coords(source=("source", _np.array(sources, dtype=str),
                                                {"long_name": "source of uncertainty"}))
    dataset.attrs = _dataset_attributes(options, plan, data)
    return dataset



def to_zarr(result, store=None, **kwargs):
    """result.to_zarr(store, **kwargs) of a lazy result of solve, with one
    task per chunk: the task that solves a chunk also reads its inputs and
    writes every variable of it, so the graph does not grow with the number
    of variables and no result leaves the worker that computed it. Returns
    what computing xarray's write returns, or with compute=False the
    dask.delayed.Delayed of the write. A result in memory is written as
    result.to_zarr writes it."""
    return _write(result, "to_zarr", store, kwargs)


def to_netcdf(result, path, **kwargs):
    """result.to_netcdf(path, **kwargs) with one task per chunk, as to_zarr.
    The chunks are written one at a time (a NetCDF file takes one writer at
    a time) while the others are being solved."""
    return _write(result, "to_netcdf", path, kwargs)


def _write(result, method, target, kwargs):
    if not isinstance(result, _xr.Dataset):
        raise _TypeError(f"result must be an xarray Dataset, not {type(result).__name__}")
    import dask

    compute = kwargs.pop("compute", True)
    # Without the low-level fusion the tasks keep their names, by which the
    # chunks are found.
    with dask.config.set({"optimization.fuse.active": False}):
        delayed = getattr(result, method)(target, compute=False, **kwargs)
    delayed = _one_task_per_chunk(delayed)
    return delayed.compute() if compute else delayed


def _one_task_per_chunk(delayed):
    """The graph of a write with the tasks of each chunk made one: the task
    that solves it, the tasks upstream of it that feed it alone (the reads
    of its inputs) and those downstream of it and of no other chunk (the
    lookups, encodings and writes of its variables). Tasks shared by chunks
    stay as they are; a graph of another shape is returned unchanged."""
    from dask.base import tokenize
    from dask.core import get_deps, toposort
    from dask.delayed import Delayed

    graph = dict(delayed.__dask_graph__())
    roots = {k for k in graph if isinstance(k, tuple) and isinstance(k[0], str) and
             k[0].startswith(_SOLVE + "-")}
    if len(roots) < 2:
        return delayed
    dependencies, dependents = get_deps(graph)
    order = toposort(graph, dependencies=dependencies)
    owners = {}
    for key in order:
        owners[key] = frozenset([key]) if key in roots else \
            frozenset().union(*(owners[d] for d in dependencies[key]))
    chunk_of = {key: next(iter(o)) for key, o in owners.items() if len(o) == 1}
    for key in reversed(order):
        if not owners[key] and dependents[key]:
            chunks = {chunk_of.get(d) for d in dependents[key]}
            if len(chunks) == 1 and None not in chunks:
                chunk_of[key] = chunks.pop()
    if delayed.key in chunk_of:
        return delayed
    members = {root: {} for root in roots}
    for key, root in chunk_of.items():
        members[root][key] = graph[key]
    name = f"ventiq-chunk-{tokenize(delayed.key)}"
    fused = {root: (name,) + root[1:] for root in roots}
    out = {}
    for key, task in graph.items():
        if key in chunk_of:
            continue
        if dependencies[key] & chunk_of.keys():
            # Only a list of the writes waits for them (that of dask's store).
            if not isinstance(task, list) or not all(_is_key(k, graph) for k in task):
                return delayed
            task = list(dict.fromkeys(fused[chunk_of[k]] if k in chunk_of else k
                                      for k in task))
        out[key] = task
    for root, tasks in members.items():
        inputs = sorted({d for k in tasks for d in dependencies[k]} - tasks.keys(), key=str)
        outputs = [k for k in tasks if dependents[k] - tasks.keys()]
        out[fused[root]] = (_ChunkTasks(tasks, inputs, outputs),) + tuple(inputs)
    return Delayed(delayed.key, out)


def _is_key(value, graph):
    try:
        return value in graph
    except TypeError:  # unhashable: data, not a key
        return False


class _ChunkTasks:
    """The tasks of one chunk, run in one task: called with the values of
    the keys they need from outside, it runs them all and returns nothing
    (what leaves the chunk is written). The writes (outputs) come last; those
    into a NetCDF file take its lock once and open the file once for all the
    variables of the chunk, where each write alone would take the lock and
    open and close the file."""

    def __init__(self, tasks, inputs, outputs):
        self.tasks, self.inputs, self.outputs = tasks, inputs, outputs

    def __call__(self, *values):
        from dask.core import _execute_task, get

        cache = dict(zip(self.inputs, values))
        before = {k: t for k, t in self.tasks.items() if k not in self.outputs}
        get(before, list(before), cache=cache)
        with _one_opening(self.tasks[k] for k in self.outputs):
            for key in self.outputs:
                _execute_task(self.tasks[key], cache)


@_contextlib.contextmanager
def _one_opening(writes):
    """While the writes run: each NetCDF file they write held open under its
    lock, taken once (xarray's stores of a dask.distributed or
    multiprocessing run open and close the file for each write)."""
    stores = {}
    for task in writes:
        for argument in task[1:] if isinstance(task, tuple) else ():
            store = getattr(argument, "datastore", None)
            if getattr(store, "autoclose", False) and hasattr(store, "lock"):
                stores[id(store)] = store
    with _contextlib.ExitStack() as stack:
        for store in stores.values():
            lock = store.lock
            stack.enter_context(lock)
            stack.callback(setattr, store, "lock", lock)
            stack.callback(setattr, store, "autoclose", True)
            stack.callback(store.close, needs_lock=False)
            store.lock, store.autoclose = _contextlib.nullcontext(), False
        yield
