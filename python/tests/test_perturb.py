"""Perturbations and measures by error kind through the package against olvaren perturb and run."""

from __future__ import annotations

import pathlib
import shutil
import subprocess

import numpy as np
import pandas as pd
import pytest

import olvaren
from conftest import EXAMPLES, example_frame

SEED = 11
# A model of every kind that applies to the example's variables.
MODELS: dict[str, object] = {
    "missing": 0.05, "missing_mar": 0.03, "mar_by": "age", "noise_relative": 0.05,
    "noise_absolute": {"hours": 0.05}, "unit_100": {"income": 0.05}, "sign": 0.02,
    "digit_swap": {"age": 0.05}, "typing": {"hours": 0.05}, "misclassify": 0.1,
    "outlier": 0.02, "rounding": {"income": 0.05}, "round_to": 100,
}


def cli_arguments(models: dict[str, object]) -> list[str]:
    arguments = []
    for name, rates in models.items():
        text = (",".join(f"{k}={v}" for k, v in rates.items()) if isinstance(rates, dict)
                else str(rates))
        arguments += ["--" + name.replace("_", "-"), text]
    return arguments


@pytest.fixture(scope="module")
def true_file(tmp_path_factory: pytest.TempPathFactory) -> pathlib.Path:
    """The example's true frame in a file, each value as its shortest plain
    decimal, beside the example's options file. The models read the text of a
    value (a changed value keeps its decimals, a digit swap needs a whole
    number), and a frame's value goes to the engines as its shortest plain
    decimal: 40871.3 where the example's file has 40871.30, 39 where pandas
    writes 39.0."""
    out = tmp_path_factory.mktemp("true")
    frame = example_frame("true_data.txt").astype(np.float64)
    shortest = frame.apply(lambda column: column.map(
        lambda value: np.format_float_positional(value, trim="-")))
    shortest.to_csv(out / "true_data.txt", index=False)
    shutil.copy(EXAMPLES / "true_data_ss_opt.txt", out)
    return out / "true_data.txt"


@pytest.fixture(scope="module")
def cli_perturbation(olvaren_tool: pathlib.Path, true_file: pathlib.Path,
                     tmp_path_factory: pytest.TempPathFactory) -> tuple[pathlib.Path, pathlib.Path]:
    out = tmp_path_factory.mktemp("perturb")
    subprocess.run(
        [str(olvaren_tool), "perturb", str(true_file), "--out", str(out / "perturbed.txt"),
         "--seed", str(SEED), *cli_arguments(MODELS)],
        check=True, capture_output=True,
    )
    return out / "perturbed.txt", out / "perturbed_log.csv"


def test_a_frame_is_perturbed_as_olvaren_perturb_perturbs_its_file(
        cli_perturbation: tuple[pathlib.Path, pathlib.Path]) -> None:
    perturbed_file, log_file = cli_perturbation
    perturbed, log = olvaren.perturb(example_frame("true_data.txt"), id="id", na_bound=0,
                                     seed=SEED, **MODELS)
    expected = example_frame(str(perturbed_file))
    pd.testing.assert_frame_equal(perturbed, expected, check_dtype=False, check_exact=True)
    assert perturbed["region"].dtype == expected["region"].dtype
    assert perturbed["education"].dtype == expected["education"].dtype
    pd.testing.assert_frame_equal(log, pd.read_csv(log_file), check_exact=True)
    assert set(log["error_kind"]) == {
        "missing_mcar", "missing_mar", "noise_relative", "noise_absolute", "unit_100", "sign",
        "digit_swap", "typing", "misclassification", "outlier", "rounding",
    }


def test_a_file_is_perturbed_as_olvaren_perturb_perturbs_it(
        true_file: pathlib.Path, cli_perturbation: tuple[pathlib.Path, pathlib.Path]) -> None:
    perturbed_file, log_file = cli_perturbation
    perturbed, log = olvaren.perturb(str(true_file), seed=SEED, **MODELS)
    pd.testing.assert_frame_equal(perturbed, example_frame(str(perturbed_file)),
                                  check_dtype=False, check_exact=True)
    pd.testing.assert_frame_equal(log, pd.read_csv(log_file), check_exact=True)


def test_text_categories_and_the_seed() -> None:
    true = pd.DataFrame({
        "colour": pd.Categorical(["red", "green", "blue"] * 20),
        "x": np.arange(60, dtype=np.float64),
    })
    first, first_log = olvaren.perturb(true, seed=3, misclassify=0.3, missing={"x": 0.2},
                                       na_bound=-1)
    again, again_log = olvaren.perturb(true, seed=3, misclassify=0.3, missing={"x": 0.2},
                                       na_bound=-1)
    other, _ = olvaren.perturb(true, seed=4, misclassify=0.3, missing={"x": 0.2}, na_bound=-1)
    pd.testing.assert_frame_equal(first, again)
    pd.testing.assert_frame_equal(first_log, again_log)
    assert not first.equals(other)
    assert first["colour"].dtype == true["colour"].dtype
    changed = first["colour"] != true["colour"]
    assert changed.sum() == (first_log["error_kind"] == "misclassification").sum() > 0
    assert first["x"].isna().sum() == (first_log["variable"] == "x").sum() > 0


@pytest.mark.parametrize(
    "models, message",
    [({}, "no error model"), ({"missing": 1.5}, "from 0 to 1"),
     ({"sign": {"nothing": 0.1}}, "no variable named 'nothing'"),
     ({"missing": 0.1, "round_to": 30}, "power of ten")],
)
def test_refused_models(models: dict[str, object], message: str) -> None:
    with pytest.raises(ValueError, match=message):
        olvaren.perturb(example_frame("true_data.txt"), id="id", seed=1, **models)


@pytest.fixture(scope="module")
def cli_by_kind(olvaren_tool: pathlib.Path, true_file: pathlib.Path,
                cli_perturbation: tuple[pathlib.Path, pathlib.Path],
                tmp_path_factory: pytest.TempPathFactory) -> pd.DataFrame:
    perturbed_file, log_file = cli_perturbation
    out = tmp_path_factory.mktemp("run_log")
    subprocess.run(
        [str(olvaren_tool), "run", str(true_file), str(perturbed_file),
         str(EXAMPLES / "final_data.txt"), "--out", str(out),
         "--log", str(log_file), "--tidy", str(out / "tidy.csv")],
        check=True, capture_output=True,
    )
    tidy = pd.read_csv(out / "tidy.csv", keep_default_na=False, na_values=[""],
                       float_precision="round_trip")
    rows = tidy[tidy["kind"] == "error_kind"].reset_index(drop=True)
    kind_measure = rows["measure"].str.partition(":")
    return pd.DataFrame({"variable": rows["variable"], "type": rows["type"],
                         "error_kind": kind_measure[0], "measure": kind_measure[2],
                         "value": rows["value"].astype(np.float64)})


def test_measures_by_error_kind_are_those_of_olvaren_run(
        true_file: pathlib.Path, cli_perturbation: tuple[pathlib.Path, pathlib.Path],
        cli_by_kind: pd.DataFrame) -> None:
    perturbed_file, log_file = cli_perturbation
    assert len(cli_by_kind) > 0
    perturbed, log = olvaren.perturb(example_frame("true_data.txt"), id="id", na_bound=0,
                                     seed=SEED, **MODELS)
    frames = olvaren.evaluate(example_frame("true_data.txt"), perturbed,
                              example_frame("final_data.txt"), id="id", na_bound=0, log=log)
    files = olvaren.evaluate(str(true_file), str(perturbed_file), str(EXAMPLES / "final_data.txt"),
                             log=str(log_file))
    for result in (frames, files):
        assert result.by_error_kind is not None
        pd.testing.assert_frame_equal(result.by_error_kind, cli_by_kind, check_exact=True)
    assert olvaren.evaluate(str(true_file), str(perturbed_file),
                            str(EXAMPLES / "final_data.txt")).by_error_kind is None


def test_a_log_naming_an_unknown_variable() -> None:
    frame = example_frame("true_data.txt")
    log = pd.DataFrame({"record": [1], "variable": ["weight"], "true_value": [1.0],
                        "perturbed_value": [np.nan], "error_kind": ["missing_mcar"]})
    with pytest.raises(ValueError, match="'weight'"):
        olvaren.evaluate(frame, frame, frame, id="id", na_bound=0, log=log)
