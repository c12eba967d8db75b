"""The units of xarray inputs and their conversion to the program's units.

ventiq.xarray.solve reads the ``units`` attribute of each input (and the CF
``standard_name`` of salinity and temperature) when the call is made, so that
an unknown unit is refused at once; the conversion itself runs on the NumPy
blocks of the samples, inside the task that computes them. Densities, absolute
salinity, in-situ temperature and pressure from depth come from TEOS-10
(IOC, SCOR and IAPSO 2010) through the gsw package.
"""

import numpy as _np

from . import _ventiq

# The argument of each kind; the program's units: umol/kg-SW, uatm, pH as it
# is, practical salinity, deg C, dbar.
_AMOUNTS = ("ta", "tc", "tp", "tsi", "co2", "hco3", "co3")
_GASES = ("fco2", "pco2")
_TEMPERATURES = ("t", "t_out")
_PRESSURES = ("p", "p_out")

# The units known, from the compiled module (the table ventiq table reads its
# header units by): per kind {unit as compared: (factor, offset)} and the
# spellings, for the messages. A value in a unit is value * factor + offset
# in the program's unit; per volume it is then divided by the density.
_UNITS = {}
_SPELLINGS = {}
for _spelling, _kind, _factor, _offset in _ventiq.input_units:
    _UNITS.setdefault(_kind, {})[_ventiq.normal_unit(_spelling)] = (_factor, _offset)
    _SPELLINGS.setdefault(_kind, []).append(_spelling)


def _known(*kinds):
    return [spelling for kind in kinds for spelling in _SPELLINGS[kind]]


SALINITY = ("practical", "absolute")
TEMPERATURE = ("insitu", "potential", "conservative")
# What a CF standard_name says an input is.
_SALINITY_NAMES = {"sea_water_practical_salinity": "practical", "sea_water_salinity": "practical",
                   "sea_water_absolute_salinity": "absolute"}
_TEMPERATURE_NAMES = {"sea_water_temperature": "insitu",
                      "sea_water_potential_temperature": "potential",
                      "sea_water_conservative_temperature": "conservative"}


def _normal(unit):
    return _ventiq.normal_unit(str(unit))


def _refuse(what, unit, known):
    raise ValueError(f"{what} has units {unit!r}, which are not known; the known units are "
                   f"{', '.join(known)} (or no units attribute: the program's units)")


class Plan:
    """How the inputs become the program's: per argument an affine map
    (factor, offset), a division by the density (per volume), or a depth; the
    salinity and temperature kinds; whether longitude and latitude are needed.

    attributes: per argument its attributes (None for a number); what: per
    argument the text that names it in an error (the variable's name).
    """

    def __init__(self, attributes, what, salinity=None, temperature=None, positive=None):
        self.affine = {}
        self.per_volume = {}
        self.depth = {}  # argument -> +1 for a depth (positive down), -1 for a height
        self.salinity = _kind(attributes.get("sal"), what.get("sal"), salinity, SALINITY,
                              _SALINITY_NAMES, "salinity")
        self.temperature = _kind(attributes.get("t"), what.get("t"), temperature, TEMPERATURE,
                                 _TEMPERATURE_NAMES, "temperature")
        for name, attrs in attributes.items():
            if attrs is None or "units" not in attrs:
                continue
            self._read(name, str(attrs["units"]), attrs, what[name], positive)
        self.needs_sa = bool(self.per_volume) or self.salinity == "absolute" or \
            self.temperature != "insitu"
        # Longitude and latitude: needed for an absolute salinity and a depth
        # (latitude), used where found for the absolute salinity of a
        # practical one.
        self.needs_position = self.salinity == "absolute"
        self.needs_lat = self.needs_position or bool(self.depth)

    def _read(self, name, written, attrs, what, positive):
        unit = _normal(written)  # as compared; messages name the unit as written
        if name in _AMOUNTS:
            if unit in _UNITS["amount_per_mass"]:
                self.affine[name] = _UNITS["amount_per_mass"][unit]
            elif unit in _UNITS["amount_per_volume"]:
                self.per_volume[name] = _UNITS["amount_per_volume"][unit][0]
            else:
                _refuse(what, written, _known("amount_per_mass", "amount_per_volume"))
        elif name in _GASES:
            if unit not in _UNITS["gas"]:
                _refuse(what, written, _known("gas"))
            self.affine[name] = _UNITS["gas"][unit]
        elif name == "ph":
            if unit not in _UNITS["ph"]:
                _refuse(what, written, _known("ph"))
        elif name == "sal":
            kind = "absolute_salinity" if self.salinity == "absolute" else "practical_salinity"
            if unit not in _UNITS[kind]:
                if unit in _UNITS["absolute_salinity"]:
                    raise ValueError(f"{what} has units {written!r}, those of an absolute "
                                   "salinity: pass salinity='absolute'")
                _refuse(what, written, _known(kind))
        elif name in _TEMPERATURES:
            if unit not in _UNITS["temperature"]:
                _refuse(what, written, _known("temperature"))
            if _UNITS["temperature"][unit] != (1.0, 0.0):  # deg C as it is
                self.affine[name] = _UNITS["temperature"][unit]
        elif name in _PRESSURES:
            if unit in _UNITS["pressure"]:
                self.affine[name] = _UNITS["pressure"][unit]
            elif unit in _UNITS["depth"]:
                direction = positive or attrs.get("positive", "down")
                if direction not in ("down", "up"):
                    raise ValueError(f"{what}: positive must be 'down' or 'up', "
                                   f"not {direction!r}")
                self.depth[name] = 1.0 if direction == "down" else -1.0
            else:
                _refuse(what, written, _known("pressure", "depth"))

    def apply(self, values, gsw=None):
        """values: per argument a NumPy array or a number, with "lon" and
        "lat" where needed; returns them in the program's units (float64
        where converted)."""
        out = dict(values)
        for name, (factor, offset) in self.affine.items():
            out[name] = _np.asarray(values[name], dtype=_np.float64) * factor + offset
        lat = values.get("lat")
        for name, sign in self.depth.items():
            z = -sign * _np.asarray(values[name], dtype=_np.float64)
            out[name] = gsw.p_from_z(z, lat)
        if not self.needs_sa:
            return out
        p = _np.asarray(out["p"], dtype=_np.float64)
        lon = values.get("lon")
        if self.salinity == "absolute":
            sa = _np.asarray(out["sal"], dtype=_np.float64)
            out["sal"] = gsw.SP_from_SA(sa, p, lon, lat)
        elif lon is None or lat is None:
            # Without a position the absolute salinity anomaly is left out:
            # the reference salinity (at most about 0.03 g/kg below SA).
            sa = gsw.SR_from_SP(_np.asarray(out["sal"], dtype=_np.float64))
        else:
            sa = gsw.SA_from_SP(_np.asarray(out["sal"], dtype=_np.float64), p, lon, lat)
        # The conservative temperature, for the density; the in-situ
        # temperature of a potential one is the potential temperature of the
        # water brought from the surface to its pressure (pt_from_t with the
        # reference pressure p), that of a conservative one through the
        # potential temperature (t_from_CT).
        if self.temperature == "potential":
            ct = gsw.CT_from_pt(sa, out["t"]) if self.per_volume else None
            out["t"] = gsw.pt_from_t(sa, out["t"], 0.0, p)
        elif self.temperature == "conservative":
            ct = out["t"]
            out["t"] = gsw.t_from_CT(sa, ct, p)
        elif self.per_volume:
            ct = gsw.CT_from_t(sa, out["t"], p)
        if self.per_volume:
            density = gsw.rho(sa, ct, p)  # kg/m3
            for name, factor in self.per_volume.items():
                out[name] = _np.asarray(values[name], dtype=_np.float64) * factor / density
        return out


def _kind(attrs, what, chosen, kinds, standard_names, argument):
    """The kind of salinity or temperature: the one chosen, else the one the
    standard_name says, else the first; a contradiction is refused."""
    if chosen is not None and chosen not in kinds:
        raise ValueError(f"{argument} must be one of {', '.join(kinds)}, not {chosen!r}")
    said = standard_names.get((attrs or {}).get("standard_name"))
    if chosen is not None and said is not None and said != chosen:
        raise ValueError(f"{what} has standard_name {attrs['standard_name']!r}, which "
                         f"contradicts {argument}={chosen!r}: pass {argument}={said!r} or "
                         "another variable")
    return chosen or said or kinds[0]
