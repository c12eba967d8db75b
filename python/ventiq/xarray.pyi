# Type hints of ventiq.xarray.
import os
from typing import Any, Literal, Mapping, MutableMapping, Sequence, Union

import xarray

from . import Choice

# A DataArray, a number, or the name of a variable of the Dataset given.
Input = Union[xarray.DataArray, float, int, str]

def solve(data: xarray.Dataset | None = ..., *, ta: Input | None = ...,
          tc: Input | None = ..., ph: Input | None = ..., fco2: Input | None = ...,
          pco2: Input | None = ..., co2: Input | None = ..., hco3: Input | None = ...,
          co3: Input | None = ..., sal: Input, t: Input, tp: Input = ..., tsi: Input = ...,
          p: Input = ..., t_out: Input | None = ..., p_out: Input | None = ...,
          constants: Choice = ..., kso4: Choice = ..., scale: str | None = ...,
          boron: Choice = ..., kf: Choice = ..., uncertainty: Mapping[str, Any] | None = ...,
          budget: bool = ..., quantities: str | Sequence[str] | None = ...,
          threads: int | None = ...,
          salinity: Literal["practical", "absolute"] | None = ...,
          temperature: Literal["insitu", "potential", "conservative"] | None = ...,
          lon: Input | None = ..., lat: Input | None = ...,
          solver: Choice = ...,
          root: Literal["high", "low"] | None = ...) -> xarray.Dataset: ...

def to_zarr(result: xarray.Dataset,
            store: MutableMapping[str, Any] | str | os.PathLike[str] | None = ...,
            **kwargs: Any) -> Any: ...

def to_netcdf(result: xarray.Dataset, path: str | os.PathLike[str], **kwargs: Any) -> Any: ...
