"""Data frames handed to the engines: column arrays, names and types.

Each column becomes one float64 numpy array (NaN where a value is missing),
converted by numpy and pandas a whole column at a time (a float64 column is
handed over as the frame's own buffer); the native module writes them into
the data files that the engines read.
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Optional, Sequence

import numpy as np
import pandas as pd

CONTINUOUS, ORDINAL, NOMINAL = 1, 2, 3
TYPE_NAMES = {CONTINUOUS: "continuous", ORDINAL: "ordinal", NOMINAL: "nominal"}
IDENTIFIER = "record"


@dataclass
class FrameLayout:
    """The variables in the order the engines see them, the identifier first."""

    names: list[str]
    types: list[int]
    codes: list[list[int]]
    use_weights: int = 0
    generated_identifier: bool = False
    # Text categories: the list whose positions (from 1) are the codes.
    labels: dict[str, list[object]] = field(default_factory=dict)


def _integral(values: np.ndarray) -> bool:
    return bool(np.all(np.isfinite(values)) and np.all(values == np.round(values)))


def layout_of(frame: pd.DataFrame, id: Optional[str], weights: Optional[str]) -> FrameLayout:
    """Names, types and category codes of the frame's columns, from their dtypes."""
    names = [str(name) for name in frame.columns]
    if len(set(names)) != len(names):
        raise ValueError("the column names must be distinct")
    if id is not None and id not in names:
        raise KeyError(f"the identifier column {id!r} is not in the data")
    if weights is not None and weights not in names:
        raise KeyError(f"the weights column {weights!r} is not in the data")
    ordered = ([id] if id is not None else []) + [n for n in names if n != id]
    layout = FrameLayout(names=[], types=[], codes=[], generated_identifier=id is None)
    if id is None:
        if IDENTIFIER in names:
            raise ValueError(f"name the identifier column (id=...): {IDENTIFIER!r} is taken")
        layout.names.append(IDENTIFIER)
        layout.types.append(CONTINUOUS)
        layout.codes.append([])
    for name in ordered:
        column = frame[name]
        dtype = column.dtype
        if isinstance(dtype, pd.CategoricalDtype):
            categories = np.asarray(dtype.categories)
            if pd.api.types.is_numeric_dtype(categories.dtype) and _integral(
                categories.astype(np.float64)
            ):
                codes = [int(c) for c in categories.astype(np.int64)]
            else:
                codes = list(range(1, len(categories) + 1))
                layout.labels[name] = list(categories)
            layout.types.append(ORDINAL if dtype.ordered else NOMINAL)
            layout.codes.append(codes)
        elif pd.api.types.is_bool_dtype(dtype):
            layout.types.append(NOMINAL)
            layout.codes.append([0, 1])
        elif pd.api.types.is_numeric_dtype(dtype):
            layout.types.append(CONTINUOUS)
            layout.codes.append([])
        else:
            raise TypeError(
                f"column {name!r} has dtype {dtype}: make it numeric or categorical"
            )
        layout.names.append(name)
    if weights is not None:
        layout.use_weights = layout.names.index(weights) + 1
    return layout


def _column_values(column: pd.Series, labels: Optional[list[object]]) -> np.ndarray:
    if labels is not None:
        # Positions in the true data's categories; a value outside them gets a
        # code past the last one, which the engines count as a bad code.
        extra = pd.Index(pd.unique(column.dropna().astype(object))).difference(
            pd.Index(labels, dtype=object)
        )
        coded = pd.Categorical(column.astype(object), categories=list(labels) + list(extra))
        codes = coded.codes.astype(np.float64) + 1.0
        codes[coded.codes < 0] = np.nan
        return codes
    if isinstance(column.dtype, pd.CategoricalDtype):
        # The category of each code, NaN for a missing value (code -1).
        categories = np.asarray(column.dtype.categories, dtype=np.float64)
        codes = column.cat.codes.to_numpy()
        if len(categories) == 0:
            return np.full(len(codes), np.nan)
        values = categories.take(codes, mode="clip")
        values[codes < 0] = np.nan
        return values
    if column.dtype == np.float64:
        # The frame's own buffer, handed over without a copy.
        return column.to_numpy(copy=False)
    return column.to_numpy(dtype=np.float64, na_value=np.nan)


def columns_of(frame: pd.DataFrame, layout: FrameLayout) -> list[np.ndarray]:
    """One float64 array per variable of the layout, NaN for a missing value."""
    missing = [name for name in layout.names[layout.generated_identifier :] if name not in frame]
    if missing:
        raise KeyError(f"the data have no column {missing[0]!r}")
    columns: list[np.ndarray] = []
    if layout.generated_identifier:
        columns.append(np.arange(1, len(frame) + 1, dtype=np.float64))
    for name in layout.names[layout.generated_identifier :]:
        columns.append(
            np.ascontiguousarray(_column_values(frame[name], layout.labels.get(name)))
        )
    return columns


def same_records(frames: Sequence[pd.DataFrame]) -> None:
    """Raises when the frames do not hold the same number of records."""
    if len({len(frame) for frame in frames}) != 1:
        raise ValueError("the data frames must hold the same number of records")
