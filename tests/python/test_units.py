"""ventiq.xarray.solve reads the units of its inputs (and the CF standard_name
of temperature and salinity): each known unit is the program's after
conversion, an unknown one is refused, and a CMIP-style dataset gives what the
same data converted by hand with TEOS-10 gives."""

import numpy as np
import pytest

import ventiq

xr = pytest.importorskip("xarray")
gsw = pytest.importorskip("gsw")
import ventiq.xarray  # noqa: E402  (after the skips)

PLAIN = dict(ta=2300.0, tc=2000.0, sal=35.0, t=25.0, p=1000.0, t_out=25.0, p_out=0.0)


def one(value, units, **attrs):
    return xr.DataArray(np.array([value]), dims="x", attrs=dict(units=units, **attrs))


def assert_same_bits(result, expected):
    for name in expected:
        if name in result:
            np.testing.assert_array_equal(result[name].values.view(np.uint8),
                                          np.asarray(expected[name]).reshape(1).view(np.uint8),
                                          err_msg=name)


# (argument, value, units): each the value of PLAIN in another unit.
AFFINE = [
    ("ta", 2.3, "mmol/kg"), ("ta", 0.0023, "mol kg-1"), ("ta", 2300.0, "\u00b5mol/kg"),
    ("ta", 2300.0, "umol/kg-SW"), ("tc", 2.0, "mmol kg^-1"),
    ("t", 298.15, "K"), ("t", 25.0, "degrees_Celsius"), ("t_out", 298.15, "kelvin"),
    ("p", 100.0, "bar"), ("p", 1e7, "Pa"), ("p", 1000.0, "dbar"), ("p_out", 0.0, "Pa"),
    ("sal", 35.0, "0.001"), ("sal", 35.0, "psu"),
    # Read by the table of ventiq table's header units: letter case and the
    # degree sign do not count.
    ("t", 25.0, "\u00b0C"), ("p", 1e5, "mbar"), ("p", 1000.0, "DBAR"), ("sal", 35.0, "PSS-78"),
]


@pytest.mark.parametrize("argument, value, units", AFFINE)
def test_a_known_unit_is_the_programs_after_conversion(argument, value, units):
    expected = ventiq.solve(**PLAIN)
    arguments = dict(PLAIN, **{argument: one(value, units)})
    assert_same_bits(ventiq.xarray.solve(**arguments), expected)


def test_a_gas_in_atm_or_pa_is_in_uatm():
    expected = ventiq.solve(ta=2300, fco2=400, sal=35, t=25)
    for value, units in ((400e-6, "atm"), (40.53, "Pa"), (400.0, "uatm")):  # 1 atm = 101325 Pa
        assert_same_bits(ventiq.xarray.solve(ta=2300, fco2=one(value, units), sal=35, t=25),
                         expected)


def test_per_volume_is_per_kilogram_by_the_density_of_seawater():
    # Seawater of S 35 at 25 deg C and the surface: 1023.34 kg/m3 (TEOS-10; EOS-80
    # gives 1023.343), so 2.3 mol/m3 is 2.3e6 / 1023.34 = 2247.5 umol/kg.
    result = ventiq.xarray.solve(ta=one(2.3, "mol m-3"), tc=one(2000.0, "mmol/m3"), sal=35,
                                 t=25, quantities=["ta_in", "tc_in"])
    assert result.ta_in.values[0] == pytest.approx(2247.5, abs=0.05)
    assert result.tc_in.values[0] == pytest.approx(1954.4, abs=0.05)
    litre = ventiq.xarray.solve(ta=one(2300.0, "umol/L"), tc=2000, sal=35, t=25)
    assert litre.ta_in.values[0] == pytest.approx(2247.5, abs=0.05)


def cmip_field():
    """talk and dic in mol m-3, potential temperature in K, so in 0.001 and
    depth in m, on lon and lat coordinates, as CMIP output has them."""
    depth = np.array([5.0, 500.0, 2000.0])
    lat = np.array([-60.0, 0.0, 45.0])
    lon = np.array([10.0, 200.0])
    d, la, lo = np.meshgrid(depth, lat, lon, indexing="ij")
    dims = ("lev", "lat", "lon")
    return xr.Dataset(
        {"talk": (dims, 2.35 + 0.0001 * d / 100, {"units": "mol m-3"}),
         "dic": (dims, 2.05 + 0.0002 * d / 100 + 0.001 * la / 60, {"units": "mol m-3"}),
         "thetao": (dims, 273.15 + 20 * np.cos(np.radians(la)) * np.exp(-d / 800) + 1,
                    {"units": "K", "standard_name": "sea_water_potential_temperature"}),
         "so": (dims, 34.5 + 0.3 * np.sin(np.radians(lo)) + 0 * d,
                {"units": "0.001", "standard_name": "sea_water_salinity"})},
        coords={"lev": ("lev", depth, {"units": "m", "positive": "down"}),
                "lat": ("lat", lat, {"standard_name": "latitude"}),
                "lon": ("lon", lon, {"standard_name": "longitude"})})


def test_a_cmip_style_field_is_the_same_data_converted_by_hand(tmp_path):
    ds = cmip_field()
    # From a NetCDF file read lazily to a NetCDF file, as a model's output goes.
    ds.to_netcdf(tmp_path / "cmip.nc")
    with xr.open_dataset(tmp_path / "cmip.nc", chunks={"lev": 1}) as lazy:
        ventiq.xarray.to_netcdf(ventiq.xarray.solve(lazy, ta="talk", tc="dic", sal="so",
                                                    t="thetao", p="lev"),
                                tmp_path / "carbonate.nc")
    out = xr.open_dataset(tmp_path / "carbonate.nc").load()
    # By hand with TEOS-10: pressure from depth, absolute salinity, in-situ
    # temperature from the potential one, and the in-situ density.
    lat, lon = ds.lat.values[None, :, None], ds.lon.values[None, None, :]
    p = gsw.p_from_z(-ds.lev.values[:, None, None], lat)
    sa = gsw.SA_from_SP(ds.so.values, p, lon, lat)
    ct = gsw.CT_from_pt(sa, ds.thetao.values - 273.15)
    t = gsw.t_from_CT(sa, ct, p)
    density = gsw.rho(sa, ct, p)
    by_hand = ventiq.solve(ta=ds.talk.values * 1e6 / density, tc=ds.dic.values * 1e6 / density,
                           sal=ds.so.values, t=t, p=p)
    for name in ("ph_in", "ta_in", "tc_in", "omega_aragonite_in"):
        np.testing.assert_array_equal(out[name].values, by_hand[name], err_msg=name)
    assert (out.error == 0).all()
    # 500 m at the equator is about 503 dbar (Saunders 1981).
    assert p[1, 1, 0] == pytest.approx(503, abs=1)
    assert out.ph_in.dims == ("lev", "lat", "lon")


def test_absolute_salinity_and_conservative_temperature():
    ds = cmip_field().isel(lev=[1])
    sa = gsw.SA_from_SP(ds.so, 500, ds.lon, ds.lat)
    ct = gsw.CT_from_pt(sa, ds.thetao - 273.15)
    sa.attrs = {"units": "g kg-1", "standard_name": "sea_water_absolute_salinity"}
    ct.attrs = {"units": "degC", "standard_name": "sea_water_conservative_temperature"}
    given = dict(ta=2300, tc=2050, p=500)
    practical = ventiq.xarray.solve(ds, sal="so", t="thetao", **given)
    # The kinds said by the arguments or by the standard names alike.
    said = ventiq.xarray.solve(sal=sa, t=ct, salinity="absolute", temperature="conservative",
                               **given)
    read = ventiq.xarray.solve(sal=sa, t=ct, **given)
    np.testing.assert_array_equal(said.ph_in, read.ph_in)
    # SP from SA and t from CT come back to the practical inputs within
    # rounding: the pH within a few units of its last place.
    np.testing.assert_allclose(read.ph_in, practical.ph_in, rtol=0, atol=3e-6)


def test_a_depth_is_a_pressure_at_its_latitude_downwards_or_as_a_height():
    # 1000 m at 30 degrees north: gsw.p_from_z (Saunders 1981 gives 1008 dbar).
    expected = ventiq.solve(ta=2300, tc=2000, sal=35, t=5, p=gsw.p_from_z(-1000.0, 30.0))
    for depth in (one(1000.0, "m"), one(1000.0, "metres", positive="down"),
                  one(-1000.0, "m", positive="up")):
        assert_same_bits(ventiq.xarray.solve(ta=2300, tc=2000, sal=35, t=5, p=depth, lat=30),
                         expected)
    assert gsw.p_from_z(-1000.0, 30.0) == pytest.approx(1008, abs=1.5)


@pytest.mark.parametrize("arguments, words", [
    (dict(ta=one(2300, "mol/s")), ["ta", "mol/s"]),
    (dict(t=one(25, "degF")), ["t", "degF"]),
    (dict(p=one(1000, "psi")), ["p", "psi"]),
    (dict(ph=one(8.1, "pH units"), tc=None), ["ph", "pH units"]),
    (dict(sal=one(35, "g/kg")), ["absolute"]),
    (dict(t=one(25, "degC", standard_name="sea_water_potential_temperature")
          .rename("thetao"), temperature="insitu"), ["thetao", "potential"]),
    (dict(sal=one(35, "g/kg", standard_name="sea_water_absolute_salinity"),
          salinity="practical"), ["absolute"]),
    (dict(temperature="in-situ"), ["temperature"]),
    (dict(p=one(500, "m")), ["latitude"]),
    (dict(sal=one(35, "g/kg"), salinity="absolute"), ["longitude"]),
])
def test_unknown_units_and_contradictions_are_refused_naming_them(arguments, words):
    arguments = dict(dict(ta=2300, tc=2000, sal=35, t=25), **arguments)
    arguments = {k: v for k, v in arguments.items() if v is not None}
    if "ph" in arguments:
        arguments.pop("tc", None)
    with pytest.raises(ValueError) as refused:
        ventiq.xarray.solve(**arguments)
    for word in words:
        assert word in str(refused.value)


def test_a_variable_of_a_dataset_is_named_by_its_name():
    ds = xr.Dataset({"talk": ("x", [2300.0], {"units": "furlongs"})})
    with pytest.raises(ValueError, match="ta='talk' has units 'furlongs'"):
        ventiq.xarray.solve(ds, ta="talk", tc=2000, sal=35, t=25)
