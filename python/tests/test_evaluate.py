"""Evaluations through the package against the command-line tool."""

from __future__ import annotations

import os
import pathlib
import shutil
import subprocess
from typing import Callable

import numpy as np
import pandas as pd
import pytest

import olvaren
from conftest import EXAMPLES, example_frame


@pytest.fixture(scope="module")
def run_results(olvaren_tool: pathlib.Path, tmp_path_factory: pytest.TempPathFactory) -> olvaren.Evaluation:
    out = tmp_path_factory.mktemp("run")
    subprocess.run(
        [str(olvaren_tool), "run", str(EXAMPLES / "true_data.txt"),
         str(EXAMPLES / "perturbed_data.txt"), str(EXAMPLES / "final_data.txt"),
         "--out", str(out)],
        check=True, capture_output=True,
    )
    return olvaren.read_results(str(out / "true_data_res.xls"))


def example_evaluation(**options: object) -> olvaren.Evaluation:
    return olvaren.evaluate(
        example_frame("true_data.txt"), example_frame("perturbed_data.txt"),
        example_frame("final_data.txt"), id="id", na_bound=0, **options,
    )


def test_frames_give_the_measures_of_olvaren_run(run_results: olvaren.Evaluation) -> None:
    result = example_evaluation()
    pd.testing.assert_frame_equal(result.table, run_results.table, check_exact=True)
    pd.testing.assert_frame_equal(
        result.measures.drop(columns="type"), run_results.measures.drop(columns="type"),
        check_exact=True,
    )
    pd.testing.assert_series_equal(result.record_measures, run_results.record_measures)
    pd.testing.assert_series_equal(result.counts, run_results.counts)
    assert np.isfinite(result.value("income", "dL1"))


def test_files_give_the_measures_of_olvaren_run(run_results: olvaren.Evaluation) -> None:
    result = olvaren.evaluate(
        str(EXAMPLES / "true_data.txt"), str(EXAMPLES / "perturbed_data.txt"),
        str(EXAMPLES / "final_data.txt"),
    )
    pd.testing.assert_frame_equal(result.table, run_results.table, check_exact=True)


def test_types_come_from_dtypes() -> None:
    result = example_evaluation()
    types = result.measures.drop_duplicates("variable").set_index("variable")["type"]
    assert types.to_dict() == {
        "age": "continuous", "income": "continuous", "region": "nominal",
        "education": "ordinal", "hours": "continuous",
    }


def test_text_categories_are_coded_by_their_position() -> None:
    labels = ["north", "east", "south", "west", "centre"]

    def as_text(frame: pd.DataFrame) -> pd.DataFrame:
        frame = frame.copy()
        codes = frame["region"].astype(float)
        frame["region"] = pd.Categorical.from_codes(
            np.where(np.isnan(codes), -1, codes - 1).astype(int), categories=labels
        )
        return frame

    coded = example_evaluation()
    text = olvaren.evaluate(
        *(as_text(example_frame(name)) for name in
          ("true_data.txt", "perturbed_data.txt", "final_data.txt")),
        id="id", na_bound=0,
    )
    pd.testing.assert_frame_equal(text.table, coded.table, check_exact=True)


def test_kept_files_make_the_report(tmp_path: pathlib.Path) -> None:
    result = example_evaluation(out=str(tmp_path))
    assert result.files is not None
    page = pathlib.Path(result.report())
    assert page.read_text(encoding="utf-8").lstrip().startswith("<!DOCTYPE html>")
    with pytest.raises(ValueError, match="exists already"):
        result.report()


def test_the_call_folder_is_removed(tmp_path: pathlib.Path, monkeypatch: pytest.MonkeyPatch) -> None:
    monkeypatch.setenv("TMPDIR", str(tmp_path))
    example_evaluation()
    assert list(tmp_path.iterdir()) == []


def test_html_and_plot() -> None:
    import matplotlib

    matplotlib.use("Agg")
    result = example_evaluation()
    assert "<table" in result._repr_html_() and "income" in result._repr_html_()
    axes = result.plot()
    assert len(axes.patches) == 3 * 5


@pytest.fixture(scope="module")
def run_with_probabilities(olvaren_tool: pathlib.Path,
                           tmp_path_factory: pytest.TempPathFactory) -> olvaren.Evaluation:
    out = tmp_path_factory.mktemp("run_probabilities")
    subprocess.run(
        [str(olvaren_tool), "run", str(EXAMPLES / "true_data.txt"),
         str(EXAMPLES / "perturbed_data.txt"), str(EXAMPLES / "final_data.txt"),
         "--out", str(out), "--probabilities", str(EXAMPLES / "probabilities.txt"),
         "--prob-delin", "comma"],
        check=True, capture_output=True,
    )
    return olvaren.read_results(str(out / "true_data_res.xls"))


def example_probabilities() -> pd.DataFrame:
    """The example's probabilities file as a frame, keyed by the identifier."""
    return pd.read_csv(EXAMPLES / "probabilities.txt", header=None, float_precision="round_trip",
                       names=["id", "age", "income", "region", "education", "hours"])


def every_record(probabilities: pd.DataFrame) -> pd.DataFrame:
    """One row per record of the data in their order, NaN where the file has none."""
    ids = example_frame("true_data.txt")["id"]
    return probabilities.set_index("id").reindex(ids).reset_index(drop=True)


@pytest.mark.parametrize(
    "make",
    [lambda: example_probabilities(),
     lambda: example_probabilities().sample(frac=1.0, random_state=5),
     lambda: every_record(example_probabilities())],
    ids=["by-identifier", "by-identifier-shuffled", "every-record"],
)
def test_probabilities_as_a_frame_give_the_measures_of_olvaren_run(
        run_with_probabilities: olvaren.Evaluation, make: Callable[[], pd.DataFrame]) -> None:
    result = example_evaluation(probabilities=make())
    files = olvaren.evaluate(
        str(EXAMPLES / "true_data.txt"), str(EXAMPLES / "perturbed_data.txt"),
        str(EXAMPLES / "final_data.txt"), probabilities=str(EXAMPLES / "probabilities.txt"),
        prob_delin="comma",
    )
    # Frames with the probabilities file given by name: the file is the caller's own.
    named = example_evaluation(probabilities=str(EXAMPLES / "probabilities.txt"),
                               prob_delin="comma")
    for evaluation in (result, files, named):
        pd.testing.assert_frame_equal(evaluation.table, run_with_probabilities.table,
                                      check_exact=True)
        pd.testing.assert_series_equal(evaluation.record_measures,
                                       run_with_probabilities.record_measures)
    assert result.record_measures["G"] > 0
    assert "G" not in example_evaluation().record_measures


@pytest.mark.parametrize(
    "change, error, message",
    [(lambda p: p.drop(columns="hours"), KeyError, "no column 'hours'"),
     (lambda p: p.assign(weight=1.0), KeyError, "column 'weight'"),
     (lambda p: p.assign(id=p["id"].replace(2, 999)), ValueError, "record 999"),
     (lambda p: pd.concat([p, p.head(1)]), ValueError, "record twice"),
     (lambda p: p.drop(columns="id"), ValueError, "records in their order"),
     (lambda p: p.assign(age=np.inf), ValueError, "infinite"),
     (lambda p: p.assign(age=1.5), olvaren.ProbabilitiesError, "Error in probabilities")],
)
def test_refused_probabilities(change: Callable[[pd.DataFrame], pd.DataFrame], error: type,
                               message: str) -> None:
    with pytest.raises(error, match=message):
        example_evaluation(probabilities=change(example_probabilities()))


def test_cells_missing_in_the_true_data_that_the_method_filled() -> None:
    true = pd.DataFrame({"x": [1.0, np.nan, 3.0, np.nan], "y": [5.0, 6.0, 7.0, 8.0]})
    final = true.fillna({"x": 2.5})
    result = olvaren.evaluate(true, true, final, na_bound=0)
    assert result.filled is not None
    filled = result.filled.set_index("variable")
    assert filled["cells"].to_dict() == {"x": 2, "y": 0}
    assert filled["weight"].to_dict() == {"x": 2.0, "y": 0.0}
    # Two of the four correct values were changed.
    assert result.value("x", "beta") == 0.5
