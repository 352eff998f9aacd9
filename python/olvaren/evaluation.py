"""The measures of one evaluation, as the evaluation engine wrote them."""

from __future__ import annotations

import html
from typing import Any, Iterable, Optional

import numpy as np
import pandas as pd

from olvaren._frames import TYPE_NAMES

RECORD_ROWS = ("G", "A", "B", "C")
COUNT_NAMES = ("bad_code_final", "bad_code_perturbed", "unimputed", "bad_code_true")


class Evaluation:
    """The results table of an evaluation in tidy form.

    ``measures`` has one row per variable and measure (columns ``variable``,
    ``type``, ``measure``, ``value``; ``value`` is NaN where the engine did not
    compute the measure), ``table`` is the results table as the file holds it
    (measures by variables), ``record_measures`` the record-level measures
    (``G`` with probabilities, ``A``, ``B``, ``C``), ``counts`` the four counts of
    the ``!vals`` row, and ``filled`` the cells missing in the true data that the
    method filled, per variable. ``by_error_kind``, with a perturbation log,
    has one row per variable, error kind and measure (columns ``variable``,
    ``type``, ``error_kind``, ``measure``, ``value``): the ``errors`` of the
    kind, how many the method ``found`` and ``missed``, ``alpha`` and
    ``mean_abs_error`` (continuous) or ``share_wrong`` (categorical), the
    rows of kind ``error_kind`` of ``olvaren run --log``.
    """

    def __init__(
        self,
        native: dict[str, Any],
        types: Optional[dict[str, str]] = None,
    ) -> None:
        names = list(native["names"])
        labels = list(native["labels"])
        values = np.asarray(native["values"], dtype=np.float64)
        case = labels.index("Case") if "Case" in labels else len(labels)
        measure_labels = labels[:case]
        self.table = pd.DataFrame(values[:case], index=measure_labels, columns=names)
        self.table.index.name = "measure"
        if types is None:
            # Without the description, a variable is categorical where the
            # engine gave it the share of wrong categories, as the report takes it.
            dcat = self.table.loc["Dcat"] if "Dcat" in self.table.index else None
            types = {
                name: "categorical" if dcat is not None and not np.isnan(dcat[name]) else "continuous"
                for name in names
            }
        self.types = types
        count = len(measure_labels)
        self.measures = pd.DataFrame(
            {
                "variable": np.tile(np.asarray(names, dtype=object), count),
                "type": np.tile(np.asarray([types[n] for n in names], dtype=object), count),
                "measure": np.repeat(np.asarray(measure_labels, dtype=object), len(names)),
                "value": values[:case].reshape(-1),
            }
        )
        first = values[:, 0] if names else np.full(len(labels), np.nan)
        self.record_measures = pd.Series(
            {label: first[i] for i, label in enumerate(labels) if label in RECORD_ROWS},
            name="value",
            dtype=np.float64,
        )
        counts = np.asarray(native.get("counts", []), dtype=np.float64)
        self.counts = pd.Series(counts[: len(COUNT_NAMES)], index=COUNT_NAMES[: len(counts)])
        filled = native.get("filled")
        if filled is not None:
            cells = np.asarray(filled["cells"], dtype=np.float64)
            weights = np.asarray(filled["weights"], dtype=np.float64)
            padded = len(names) - len(cells)
            if padded > 0:
                cells = np.concatenate([cells, np.zeros(padded)])
                weights = np.concatenate([weights, np.zeros(padded)])
            self.filled = pd.DataFrame(
                {"variable": names, "cells": cells[: len(names)].astype(np.int64),
                 "weight": weights[: len(names)]}
            )
        else:
            self.filled = None
        self.by_error_kind: Optional[pd.DataFrame] = None
        by_kind = native.get("by_kind")
        if by_kind is not None:
            kind_measure = pd.Series(by_kind["measure"], dtype=object).str.partition(":")
            self.by_error_kind = pd.DataFrame(
                {
                    "variable": pd.Series(by_kind["variable"], dtype=object),
                    "type": pd.Series(by_kind["type"], dtype=object),
                    "error_kind": kind_measure[0],
                    "measure": kind_measure[2],
                    "value": np.asarray(by_kind["value"], dtype=np.float64),
                }
            )
        self.out_of_step = int(native.get("out_of_step", 0))
        self.files: Optional[dict[str, str]] = native.get("files")
        self.na_bound: Optional[float] = native.get("na_bound")

    def value(self, variable: str, measure: str) -> float:
        """The value of one measure of one variable (NaN when not computed)."""
        return float(self.table.at[measure, variable])

    def __repr__(self) -> str:
        return f"<Evaluation of {len(self.table.columns)} variables>\n{self.table.to_string()}"

    def _repr_html_(self) -> str:
        title = html.escape(f"Evaluation of {len(self.table.columns)} variables")
        parts = [f"<p><b>{title}</b></p>", self.table.dropna(how="all").to_html(na_rep="n/a")]
        if len(self.record_measures):
            parts.append(self.record_measures.to_frame().to_html())
        return "\n".join(parts)

    def plot(self, measures: Iterable[str] = ("alpha", "beta", "delta"), ax: Any = None) -> Any:
        """A bar chart of the measures per variable (matplotlib); returns the axes."""
        import matplotlib.pyplot as plt

        chosen = [m for m in measures if m in self.table.index]
        if ax is None:
            _, ax = plt.subplots()
        self.table.loc[chosen].T.plot.bar(ax=ax)
        ax.set_xlabel("variable")
        ax.set_ylabel("value")
        return ax

    def report(self, path: Optional[str] = None, force: bool = False) -> str:
        """Writes the HTML report of this evaluation and returns its path.

        Needs the files of the evaluation, kept when ``evaluate`` was given ``out``.
        """
        if not self.files:
            raise ValueError("the files of this evaluation were not kept: evaluate with out=FOLDER")
        from olvaren.api import report

        return report(
            self.files["results"],
            self.files["pert_diff"],
            self.files["imp_diff"],
            path=path,
            na_bound=self.na_bound if self.na_bound is not None else 0.0,
            force=force,
        )


def type_names(names: list[str], types: list[int]) -> dict[str, str]:
    """The type of each variable in words."""
    return {name: TYPE_NAMES.get(t, "nominal") for name, t in zip(names, types)}
