"""ventiq.xarray.solve: a chunked 3-D field, in memory, lazily on a cluster of
worker processes, and through a NetCDF file, all with the same singles."""

import os

import numpy as np
import pytest

import ventiq

xr = pytest.importorskip("xarray")
pytest.importorskip("dask.array")
import ventiq.xarray  # noqa: E402  (after the skips: it needs xarray)

SHAPE = (10, 80, 125)  # depth, lat, lon: 100000 points
CHUNKS = {"depth": 5, "lat": 40, "lon": 50}  # 2 x 2 x 3 = 12 chunks


@pytest.fixture(scope="module")
def field():
    """A smooth ocean with land (NaN) in one corner and one column of S = 0."""
    depth = np.linspace(0, 4000, SHAPE[0])
    lat = np.linspace(-70, 70, SHAPE[1])
    lon = np.linspace(0, 360, SHAPE[2], endpoint=False)
    d, la, lo = np.meshgrid(depth, lat, lon, indexing="ij")
    temperature = 28 * np.cos(np.radians(la)) * np.exp(-d / 1000) + 1.5
    salinity = 34.5 + 0.8 * np.sin(np.radians(lo)) - 0.2 * d / 4000
    salinity[:, 0, 0] = 0
    ta = 2300 + 50 * np.cos(np.radians(lo)) + 30 * d / 4000
    tc = 1950 + 300 * d / 4000 - 4 * temperature
    land = (la > 55) & (lo > 300)
    ta[land] = np.nan
    dims = ("depth", "lat", "lon")
    return xr.Dataset(
        {"talk": (dims, ta, {"units": "umol/kg"}), "dic": (dims, tc),
         "so": (dims, salinity), "thetao": (dims, temperature),
         "pres": ("depth", depth, {"units": "dbar"})},
        coords={"depth": ("depth", depth, {"units": "m"}), "lat": lat, "lon": lon})


def solve(data):
    # p in dbar, one value per depth; output at the surface at 25 deg C;
    # GEOSECS, which fails where S = 0.
    return ventiq.xarray.solve(data, ta="talk", tc="dic", sal="so", t="thetao",
                               p="pres", t_out=25, p_out=0, constants="geosecs")


def assert_same_attributes(a, b, name, ordered=True):
    # flag_masks is an array (a NumPy array again when read from NetCDF).
    assert (list(a) if ordered else sorted(a)) == (list(b) if ordered else sorted(b)), name
    for key in b:
        np.testing.assert_array_equal(a[key], b[key], err_msg=f"{name} {key}")


def assert_same_bits(result, expected, ordered=True):
    assert list(result.data_vars) == list(expected.data_vars)
    for name in expected.data_vars:
        a, b = result[name], expected[name]
        assert a.dims == b.dims and a.dtype == b.dtype, name
        np.testing.assert_array_equal(np.asarray(a).view(np.uint8), np.asarray(b).view(np.uint8),
                                      err_msg=name)
        assert_same_attributes(a.attrs, b.attrs, name, ordered)
    for name in expected.coords:
        np.testing.assert_array_equal(result[name], expected[name])
    # history says when each was made
    assert {k: v for k, v in result.attrs.items() if k != "history"} == \
        {k: v for k, v in expected.attrs.items() if k != "history"}


@pytest.fixture(scope="module")
def in_memory(field):
    return solve(field)


def test_in_memory_field_is_ventiq_solve_on_its_arrays_with_coordinates_and_attributes(
        field, in_memory):
    arrays = ventiq.solve(ta=field.talk.values, tc=field.dic.values, sal=field.so.values,
                          t=field.thetao.values, p=field.depth.values[:, None, None], t_out=25,
                          p_out=0, constants=6)
    assert list(in_memory.data_vars) == list(arrays)
    for name, values in arrays.items():
        assert in_memory[name].dims == ("depth", "lat", "lon")
        np.testing.assert_array_equal(in_memory[name].values.view(np.uint8),
                                      values.view(np.uint8), err_msg=name)
    error = in_memory.error.values
    assert (error[:, 0, 0] != 0).all() and (error[np.isnan(field.talk.values)] == -1).all()
    assert (error == 0).sum() > 0.9 * error.size
    np.testing.assert_array_equal(in_memory.lat, field.lat)
    assert in_memory.depth.attrs == {"units": "m"}
    assert in_memory.ta_in.attrs == {
        "units": "umol kg-1",
        "standard_name": "sea_water_alkalinity_per_unit_mass_expressed_as_mole_equivalent",
        "long_name": "total alkalinity at input conditions"}
    assert in_memory.omega_aragonite_out.attrs["long_name"] == \
        "saturation state of aragonite at output conditions"
    assert in_memory.ph_in.attrs["units"] == "1"
    assert in_memory.attrs["constants"] == "6 (geosecs)"
    assert in_memory.attrs["ph_scale"] == "nbs"


def test_dask_field_is_lazy_one_task_per_chunk(field, in_memory, tmp_path):
    chunked = field.chunk(CHUNKS)
    lazy = solve(chunked)
    assert lazy.ph_in.chunks == chunked.talk.chunks
    # One task of the sample loop per chunk computes every result; each
    # result variable is a lookup in it.
    graph = lazy.__dask_graph__()
    loop = [name for name in graph.layers if name.startswith("ventiq-solve-")]
    assert len(loop) == 1 and len(graph.layers[loop[0]]) == 12
    assert_same_bits(lazy.compute(scheduler="threads"), in_memory)
    # Written by ventiq.xarray, the reads, lookups and writes of a chunk are
    # part of its one task: the graph has a task per chunk and those the
    # chunks share (each piece of the 1-D pressure and its layout for the
    # chunks of its depths; the end of the write), as many with three
    # variables as with all 57.
    shared = 2 * len(chunked.chunks["depth"]) + 2
    for write in (ventiq.xarray.to_zarr, ventiq.xarray.to_netcdf):
        sizes = []
        for quantities in (None, ["ph_in"]):
            result = ventiq.xarray.solve(chunked, ta="talk", tc="dic", sal="so", t="thetao",
                                         p="pres", t_out=25, p_out=0, quantities=quantities)
            path = tmp_path / f"{write.__name__}-{len(result.data_vars)}"
            graph = dict(write(result, str(path), compute=False).__dask_graph__())
            chunks = [k for k in graph if isinstance(k, tuple) and k[0].startswith("ventiq-chunk-")]
            assert len(chunks) == 12
            sizes.append(len(graph))
        assert sizes == [12 + shared] * 2


def test_chosen_quantities_are_those_variables_of_the_whole_result(field, in_memory):
    flags = ["error", "range_flags_in", "range_flags_out"]
    for quantities, expected in (([], flags),
                                 (["omega_calcite_out", "ph_in"],
                                  ["ph_in", "omega_calcite_out"] + flags)):
        lazy = ventiq.xarray.solve(field.chunk(CHUNKS), ta="talk", tc="dic", sal="so",
                                   t="thetao", p="pres", t_out=25, p_out=0,
                                   constants="geosecs", quantities=quantities)
        assert_same_bits(lazy.compute(), in_memory[expected])


def test_distributed_cluster_of_two_processes_gives_the_in_memory_result(field, in_memory,
                                                                         tmp_path):
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True,
                                  dashboard_address=None,
                                  local_directory=str(tmp_path)) as cluster, \
            distributed.Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        result = solve(field.chunk(CHUNKS)).compute()
        # One NetCDF file written by both processes, a chunk at a time.
        ventiq.xarray.to_netcdf(solve(field.chunk(CHUNKS)), tmp_path / "field.nc")
        # ventiq.solve in a task takes one of the worker's threads, not every core.
        assert client.submit(ventiq._threads, None).result() == 1
        assert client.submit(ventiq._threads, 3).result() == 3
    assert_same_bits(result, in_memory)
    with xr.open_dataset(tmp_path / "field.nc") as back:
        assert_same_bits(back.load(), in_memory)
    assert ventiq._threads(None) == len(os.sched_getaffinity(0))


@pytest.mark.parametrize("write", ["xarray", "ventiq", "ventiq in memory"])
def test_netcdf_round_trip_keeps_every_bit_and_attribute(field, in_memory, tmp_path, write):
    path = tmp_path / "field.nc"
    lazy = solve(field.chunk(CHUNKS))
    if write == "xarray":
        lazy.to_netcdf(path)
    else:
        ventiq.xarray.to_netcdf(in_memory if write.endswith("memory") else lazy, path)
    with xr.open_dataset(path) as back:
        assert_same_bits(back.load(), in_memory)
        # Lazily stored in the chunks of the computation, each written whole.
        if write != "ventiq in memory":
            assert back.ph_in.encoding["chunksizes"] == (5, 40, 50)
    with pytest.raises(TypeError):
        ventiq.xarray.to_netcdf(in_memory.ph_in, path)


@pytest.mark.parametrize("write", ["xarray", "ventiq"])
def test_zarr_round_trip_keeps_every_bit_and_attribute(field, in_memory, tmp_path, write):
    pytest.importorskip("zarr")
    path = tmp_path / "field.zarr"
    lazy = solve(field.chunk(CHUNKS))
    # Written chunk by chunk: each chunk of each variable is one object of the store.
    lazy.to_zarr(path) if write == "xarray" else ventiq.xarray.to_zarr(lazy, path)
    assert len(list((path / "ph_in").glob("*.*.*"))) == 12
    with xr.open_zarr(path) as back:
        assert back.ph_in.chunks == field.chunk(CHUNKS).talk.chunks
        # Zarr sorts the variables and their attributes by name.
        assert_same_bits(back[list(in_memory.data_vars)].load(), in_memory, ordered=False)


def test_an_impossible_input_is_its_error_code_lazily_too(field):
    small = field.isel(lat=slice(10, 12), lon=slice(0, 3))
    negative = small.dic.where(small.lon != small.lon[1], -small.dic)
    result = ventiq.xarray.solve(small.chunk({"depth": 5}), ta="talk", tc=negative.chunk(),
                                 sal="so", t="thetao", p="pres").compute()
    error = result.error.values
    assert (error[:, :, 1] == ventiq.IMPOSSIBLE_INPUT).all() and (error[:, :, [0, 2]] == 0).all()
    assert np.isnan(result.ph_in.values[:, :, 1]).all()
    assert "-2 an impossible input" in result.error.attrs["comment"]


def test_argument_errors_come_at_once_not_in_a_task(field):
    lazy = field.chunk(CHUNKS)
    with pytest.raises(ValueError):
        ventiq.xarray.solve(lazy, ta="talk", sal="so", t="thetao")
    with pytest.raises(ValueError):
        ventiq.xarray.solve(lazy, ta="talk", tc="nothing", sal="so", t="thetao")
    with pytest.raises(ValueError):
        ventiq.xarray.solve(lazy, ta="talk", tc="dic", sal="so", t="thetao", constants=13)
    with pytest.raises(ValueError):
        ventiq.xarray.solve(lazy, ta="talk", tc="dic", sal="so", t="thetao", kf="perez")
    with pytest.raises(ValueError):
        ventiq.xarray.solve(lazy, ta="talk", tc="dic", sal="so", t="thetao",
                            uncertainty={"ta": -2})
    # Arrays without dimension names, a Dataset for a value, a DataArray for data.
    for wrong in (dict(data=lazy, tc=lazy.dic.values), dict(data=lazy, tc=lazy),
                  dict(data=lazy.dic, tc="dic")):
        with pytest.raises(TypeError):
            ventiq.xarray.solve(ta="talk", sal="so", t="thetao", **wrong)


def test_options_uncertainty_budget_and_flags_pass_through_lazily(field):
    small = field.isel(lat=slice(0, 8), lon=slice(0, 10))  # S = 0 at one corner
    options = dict(constants="lueker", kf="perez-fraga", boron="lee",
                   uncertainty={"ta": 2, "tc": 2, "constants": {"pk1": 0.01}}, budget=True)
    lazy = ventiq.xarray.solve(small.chunk({"depth": 5, "lat": 4}), ta="talk", tc="dic",
                               sal="so", t="thetao", p=small.pres, t_out=25, **options)
    arrays = ventiq.solve(ta=small.talk.values, tc=small.dic.values, sal=small.so.values,
                          t=small.thetao.values, p=small.depth.values[:, None, None], t_out=25,
                          **options)
    result = lazy.compute()
    assert list(result.data_vars) == [n for n in arrays if n != "budget_sources"]
    np.testing.assert_array_equal(result.source, arrays["budget_sources"])
    for name in result.data_vars:
        np.testing.assert_array_equal(result[name].values.view(np.uint8),
                                      arrays[name].view(np.uint8), err_msg=name)
    assert result.budget_ph_in.dims == ("depth", "lat", "lon", "source")
    assert result.u_ta_in.attrs["units"] == "umol kg-1"
    assert result.budget_fco2_out.attrs["units"] == "uatm2"
    assert result.sel(source="tc").budget_tc_in.max() > 0
    flags = result.range_flags_in
    assert list(flags.attrs["flag_masks"]) == [1, 2, 4, 8, 16, 32]
    assert flags.attrs["flag_meanings"].split()[0] == "K1K2_out_of_range"
    assert flags.attrs["flag_masks"].dtype == flags.dtype
    assert (flags.values[:, 0, 0] & 1).all()  # S = 0: outside Lueker et al (2000)
    assert "Lueker et al (2000), S 19 to 43" in result.attrs["fit_ranges"]
    assert result.attrs["boron"] == "lee" and result.attrs["kf"] == "perez-fraga"


def test_cf_attributes_name_units_udunits_parses_and_the_scale_used(field, tmp_path):
    import shutil
    import subprocess
    from datetime import datetime, timezone

    small = field.isel(lat=slice(0, 2), lon=slice(0, 2)).assign_attrs(history="made by hand")
    result = ventiq.xarray.solve(small, ta="talk", tc="dic", sal="so", t="thetao", p="pres",
                                 t_out=20, uncertainty={"ta": 2}, budget=True)
    units = {v.attrs["units"] for v in result.data_vars.values() if "units" in v.attrs}
    assert {"umol kg-1", "uatm", "1e-6", "1", "degC", "dbar", "umol2 kg-2"} <= units
    # The standard names used, each with its canonical units in the CF
    # standard-name table; the carbonate species (the table's are per m3),
    # the saturation states, xCO2 (the table's is of air) and the other pH
    # scales have none that fits.
    canonical = {
        "sea_water_alkalinity_per_unit_mass_expressed_as_mole_equivalent": "mol kg-1",
        "moles_of_dissolved_inorganic_carbon_per_unit_mass_in_sea_water": "mol kg-1",
        "sea_water_ph_reported_on_total_scale": "1",
        "fugacity_of_carbon_dioxide_in_sea_water": "Pa",
        "partial_pressure_of_carbon_dioxide_in_sea_water": "Pa",
        "sea_water_temperature": "K",
        "sea_water_pressure_due_to_sea_water": "dbar"}
    named = {n: v.attrs["standard_name"] for n, v in result.data_vars.items()
             if "standard_name" in v.attrs}
    assert sorted(named) == sorted(f"{q}_{c}" for q in ("ta", "tc", "ph", "fco2", "pco2",
                                                        "ph_total", "t", "p")
                                   for c in ("in", "out"))
    assert set(named.values()) == set(canonical)
    udunits = shutil.which("udunits2")
    if udunits is not None:  # Debian's udunits-bin
        def convert(have, want=""):
            return subprocess.run([udunits, "-H", have, "-W", want], capture_output=True,
                                  text=True, stdin=subprocess.DEVNULL)
        for unit in units:
            parsed = convert(unit)
            assert "recognize" not in parsed.stderr + parsed.stdout, unit
        # The units of a standard name convert to its canonical units.
        for name, standard_name in named.items():
            converted = convert(result[name].attrs["units"], canonical[standard_name])
            assert converted.returncode == 0 and "not convertible" not in \
                converted.stderr + converted.stdout, name
    # The pH of the chosen scale is the total scale's by default, with its
    # CF standard name; on another scale the long name says which.
    assert result.ph_in.attrs["standard_name"] == "sea_water_ph_reported_on_total_scale"
    assert result.ph_in.attrs["long_name"] == "pH on the total scale at input conditions"
    free = ventiq.xarray.solve(small, ta="talk", tc="dic", sal="so", t="thetao", scale="free")
    assert "standard_name" not in free.ph_in.attrs
    assert free.pk1_in.attrs["long_name"] == \
        "pK1 of carbonic acid on the free scale at input conditions"
    assert result.attrs["Conventions"] == "CF-1.8"
    assert result.attrs["source"].startswith(f"VENTIQ {ventiq.__version__} (constants 1 (roy);")
    for option in ("kso4 dickson", "boron uppstrom", "kf dickson-riley", "ph_scale total",
                   "given ta, tc", "uncertainty ta 2", "salinity practical",
                   "temperature insitu"):
        assert option in result.attrs["source"], option
    earlier, now = result.attrs["history"].split("\n")
    assert earlier == "made by hand" and now.endswith(f"ventiq.xarray.solve, VENTIQ "
                                                      f"{ventiq.__version__}")
    stamp = datetime.strptime(now.split()[0], "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=timezone.utc)
    assert abs((datetime.now(timezone.utc) - stamp).total_seconds()) < 600
