"""True data perturbed with known errors, and the perturbation log as a frame.

The perturbation is the one of ``olvaren perturb``, run by the workflow in this
process: the same models, rates, sizes and seed give the same perturbed values
and the same log.
"""

from __future__ import annotations

import math
import os
from typing import Mapping, Optional, Union

import numpy as np
import pandas as pd

from olvaren import _olvaren
from olvaren._frames import CONTINUOUS, ORDINAL, FrameLayout, columns_of, layout_of

Data = Union[pd.DataFrame, str, "os.PathLike[str]"]
# One rate for every variable the model applies to, or the rates of named variables.
Rates = Union[float, Mapping[str, float], None]
LOG_COLUMNS = ("record", "variable", "true_value", "perturbed_value", "error_kind")


def _model(option: str, rates: Rates) -> tuple[str, Optional[float], list[tuple[str, float]]]:
    def rate(value: float, what: str) -> float:
        value = float(value)
        if not 0.0 <= value <= 1.0:
            raise ValueError(f"{option}: the rate {what}must be from 0 to 1, not {value}")
        return value

    if isinstance(rates, Mapping):
        return option, None, [(str(name), rate(r, f"of {name!r} ")) for name, r in rates.items()]
    return option, rate(rates, ""), []


def _round_exponent(round_to: float) -> int:
    exponent = round(math.log10(round_to)) if round_to > 0 else 0
    if round_to <= 0 or not math.isclose(10.0**exponent, round_to, rel_tol=1e-9):
        raise ValueError(f"round_to must be a power of ten (0.1, 1, 10, 100, ...), not {round_to}")
    return exponent


def _whole_if_integral(values: np.ndarray) -> np.ndarray:
    if len(values) and np.all(np.isfinite(values)) and np.all(values == np.round(values)):
        return values.astype(np.int64)
    return values


def _log_frame(native: dict) -> pd.DataFrame:
    names = np.asarray(native["names"], dtype=object)
    kinds = np.asarray(native["kind_words"], dtype=object)
    return pd.DataFrame(
        {
            "record": _whole_if_integral(native["records"]),
            "variable": names[native["variables"]],
            "true_value": native["true_values"],
            "perturbed_value": native["perturbed_values"],
            "error_kind": kinds[native["kinds"]],
        }
    )


def _restored(values: np.ndarray, original: pd.Series, labels: Optional[list[object]]) -> object:
    """A perturbed column in the dtype of its true column."""
    dtype = original.dtype
    if isinstance(dtype, pd.CategoricalDtype):
        if labels is not None:
            codes = np.where(np.isnan(values), 0, values).astype(np.int64) - 1
        else:
            codes = pd.Index(np.asarray(dtype.categories, dtype=np.float64)).get_indexer(values)
        return pd.Categorical.from_codes(codes, dtype=dtype)
    if pd.api.types.is_bool_dtype(dtype):
        return pd.arrays.BooleanArray(values == 1.0, np.isnan(values))
    return values


def _frame_of_file(native: dict) -> pd.DataFrame:
    columns: dict[str, object] = {}
    for v, (name, values) in enumerate(zip(native["names"], native["columns"])):
        kind, codes = native["types"][v], native["codes"][v]
        if v == 0:
            columns[name] = _whole_if_integral(values)
        elif kind == CONTINUOUS or not codes:
            columns[name] = values
        else:
            dtype = pd.CategoricalDtype(codes, ordered=kind == ORDINAL)
            positions = pd.Index(np.asarray(codes, dtype=np.float64)).get_indexer(values)
            columns[name] = pd.Categorical.from_codes(positions, dtype=dtype)
    return pd.DataFrame(columns)


def _frame_of_frame(native: dict, true: pd.DataFrame, layout: FrameLayout,
                    untouched: set[str]) -> pd.DataFrame:
    perturbed = dict(zip(layout.names, native["columns"]))
    columns = {
        name: true[name].to_numpy() if name in untouched
        else _restored(perturbed[name], true[name], layout.labels.get(name))
        for name in (str(n) for n in true.columns)
    }
    return pd.DataFrame(columns, index=true.index)


def perturb(
    true: Data,
    *,
    seed: int,
    id: Optional[str] = None,
    weights: Optional[str] = None,
    na_bound: Optional[float] = None,
    options: Optional[str] = None,
    missing: Rates = None,
    missing_mar: Rates = None,
    mar_by: Optional[str] = None,
    noise_relative: Rates = None,
    noise_absolute: Rates = None,
    unit_10: Rates = None,
    unit_100: Rates = None,
    unit_1000: Rates = None,
    sign: Rates = None,
    digit_swap: Rates = None,
    typing: Rates = None,
    misclassify: Rates = None,
    outlier: Rates = None,
    rounding: Rates = None,
    relative_sd: float = 0.1,
    absolute_sd: float = 1.0,
    outlier_factor: float = 5.0,
    round_to: float = 10,
) -> tuple[pd.DataFrame, pd.DataFrame]:
    """True data with errors and missing values put in by known models, and their log.

    The models are those of ``olvaren perturb`` (see its ``--help``), each
    given a rate for every variable it applies to or a mapping of variable
    names to rates: ``missing`` (completely at random), ``missing_mar`` (at
    random, driven by the rank of ``mar_by``), ``noise_relative``,
    ``noise_absolute``, ``unit_10``, ``unit_100``, ``unit_1000``, ``sign``,
    ``digit_swap``, ``typing``, ``misclassify``, ``outlier`` and ``rounding``;
    ``relative_sd``, ``absolute_sd``, ``outlier_factor`` and ``round_to`` size
    them. ``true`` is a data frame (types from its dtypes, ``id`` and
    ``weights`` by name, as ``evaluate`` takes them; cells below ``na_bound``
    are left alone) or the path of a data file described by ``options`` (by
    default its options file beside it). The same ``seed`` gives the same
    result as ``olvaren perturb`` on the same data in a file, each value
    written as its shortest plain decimal (the models read a value's text: a
    changed value keeps its decimals, so 2.50 in a file and 2.5 in a frame
    can be perturbed differently).

    Returns the perturbed data (a frame's columns in their dtypes, numeric
    ones as float64 with NaN where a value was made missing) and the log: one
    row per changed cell with ``record`` (the identifier, or the record
    number from 1 without ``id``), ``variable``, ``true_value``,
    ``perturbed_value`` (the values as the engines see them: category codes,
    NaN for a missing value) and ``error_kind``.

    >>> import pandas as pd, olvaren
    >>> true = pd.DataFrame({"x": [float(v) for v in range(1, 21)]})
    >>> perturbed, log = olvaren.perturb(true, seed=1, missing=0.2, na_bound=0)
    >>> int(perturbed["x"].isna().sum()) == len(log)
    True
    >>> sorted(set(log["error_kind"]))
    ['missing_mcar']
    """
    given = {
        "--missing": missing, "--missing-mar": missing_mar, "--noise-relative": noise_relative,
        "--noise-absolute": noise_absolute, "--unit-10": unit_10, "--unit-100": unit_100,
        "--unit-1000": unit_1000, "--sign": sign, "--digit-swap": digit_swap, "--typing": typing,
        "--misclassify": misclassify, "--outlier": outlier, "--rounding": rounding,
    }
    settings = _olvaren.PerturbSettings()
    settings.models = [_model(option, rates) for option, rates in given.items() if rates is not None]
    if not settings.models:
        raise ValueError("no error model asked for (for example missing=0.05)")
    settings.relative_sd = float(relative_sd)
    settings.absolute_sd = float(absolute_sd)
    settings.outlier_factor = float(outlier_factor)
    settings.round_exponent = _round_exponent(round_to)
    settings.mar_by = "" if mar_by is None else mar_by
    settings.seed = int(seed)
    if isinstance(true, pd.DataFrame):
        if options is not None:
            raise ValueError("a data frame takes its types from its dtypes, not from options")
        layout = layout_of(true, id, weights)
        native = _olvaren.perturb_frame(
            columns_of(true, layout), layout.names, layout.types, layout.codes,
            layout.use_weights, na_bound, settings,
        )
        untouched = {name for name in (id, weights) if name is not None}
        return _frame_of_frame(native, true, layout, untouched), _log_frame(native)
    if id is not None or weights is not None or na_bound is not None:
        raise ValueError("for a data file, the options file gives id, weights and na_bound")
    native = _olvaren.perturb_file(
        os.fspath(true), None if options is None else os.fspath(options), settings
    )
    return _frame_of_file(native), _log_frame(native)


def write_log(log: pd.DataFrame, path: str) -> None:
    """Writes a perturbation log frame as the log file the measures by error kind read."""
    absent = [name for name in LOG_COLUMNS if name not in log.columns]
    if absent:
        raise KeyError(f"the perturbation log has no column {absent[0]!r}")
    variables = pd.Categorical(log["variable"])
    kinds = pd.Categorical(log["error_kind"])
    if (variables.codes < 0).any() or (kinds.codes < 0).any():
        raise ValueError("every row of the perturbation log needs its variable and error kind")

    def numbers(name: str) -> np.ndarray:
        return pd.to_numeric(log[name]).to_numpy(dtype=np.float64, na_value=np.nan)

    _olvaren.write_log(
        os.fspath(path), numbers("record"), variables.codes.astype(np.int64),
        [str(c) for c in variables.categories], numbers("true_value"),
        numbers("perturbed_value"), kinds.codes.astype(np.int64),
        [str(c) for c in kinds.categories],
    )
