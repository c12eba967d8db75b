# Type hints of the package ventiq (the implementation is __init__.py and
# the compiled _ventiq).
from typing import Any, Literal, Mapping, Sequence, TypedDict, Union

import numpy as np
import numpy.typing as npt

__version__: str
__all__: list[str]

QUANTITIES: tuple[tuple[str, str, str], ...]
MISSING_INPUT: int
IMPOSSIBLE_INPUT: int
NO_SOLUTION: int
CONSTANTS: dict[str, int]
KSO4: dict[str, int]
BORON: dict[str, int]
KF: dict[str, int]
ROOTS: dict[str, int]
SOLVERS: dict[str, int]
SCALES: dict[str, int]
RANGE_FLAGS: dict[int, tuple[str, str]]
UNCERTAINTY_OUTPUTS: tuple[str, ...]
CONSTANT_UNCERTAINTIES: dict[str, float]

# A value per sample: a number or an array of numbers (broadcast together).
Values = Union[float, int, npt.ArrayLike]
# A choice by name or by number.
Choice = Union[str, int]

class _Uncertainty(TypedDict, total=False):
    ta: float
    tc: float
    ph: float
    fco2: float
    pco2: float
    co2: float
    hco3: float
    co3: float
    sal: float
    t: float
    tp: float
    tsi: float
    constants: Union[Literal["default", "none"], Mapping[str, float]]

def solve(*, ta: Values | None = ..., tc: Values | None = ..., ph: Values | None = ...,
          fco2: Values | None = ..., pco2: Values | None = ..., co2: Values | None = ...,
          hco3: Values | None = ..., co3: Values | None = ..., sal: Values, t: Values,
          tp: Values = ..., tsi: Values = ..., p: Values = ..., t_out: Values | None = ...,
          p_out: Values | None = ..., constants: Choice = ..., kso4: Choice = ...,
          scale: str | None = ..., boron: Choice = ..., kf: Choice = ...,
          uncertainty: _Uncertainty | Mapping[str, Any] | None = ..., budget: bool = ...,
          quantities: str | Sequence[str] | None = ...,
          threads: int | None = ..., solver: Choice = ...,
          root: Literal["high", "low"] | None = ...) -> dict[str, np.ndarray]: ...

def result_names(with_output: bool = ..., quantities: str | Sequence[str] | None = ...,
                 uncertainty: bool = ..., budget: bool = ...) -> list[str]: ...

def fit_ranges(constants: Choice = ..., kso4: Choice = ..., scale: str | None = ...,
               boron: Choice = ..., kf: Choice = ...
               ) -> dict[int, tuple[str, str | None, tuple[float, float], tuple[float, float]]]: ...
