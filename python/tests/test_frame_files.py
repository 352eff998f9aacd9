"""The data files written for the engines: every value reads back as the same double."""

from __future__ import annotations

import pathlib

import numpy as np
import pandas as pd
import pytest

import olvaren


def written(frame: pd.DataFrame, folder: pathlib.Path) -> list[str]:
    """The lines of the data file that the frame is handed to the engines as."""
    olvaren.compare(frame, frame, out=str(folder))
    return (folder / "base_data.txt").read_bytes().decode().split("\r\n")


def test_values_are_written_as_plain_decimals_where_they_can(tmp_path: pathlib.Path) -> None:
    cases = [
        (0.0, "0"), (-0.0, "-0"), (-2.5, "-2.5"), (0.1, "0.1"), (1e6, "1000000"),
        (63269.18, "63269.18"), (-0.05, "-0.05"), (0.000001, "0.000001"),
        (123456.789, "123456.789"), (999999999999999.9, "999999999999999.9"),
        (0.30000000000000004, "0.30000000000000004"), (1.5e-6, "1.5e-06"), (1e15, "1e+15"),
        (2.0**60, "1152921504606846976"), (5e-324, "5e-324"),
        (1.7976931348623157e308, "1.7976931348623157e+308"),
    ]
    values = np.array([value for value, _ in cases], dtype=np.float64)
    lines = written(pd.DataFrame({"x": values}), tmp_path)
    texts = [line.split(",")[1] for line in lines[1 : len(values) + 1]]
    assert texts == [text for _, text in cases]
    back = np.array([float(text) for text in texts])
    assert np.array_equal(back, values) and np.array_equal(np.signbit(back), np.signbit(values))


def test_records_split_over_threads_stay_in_order(tmp_path: pathlib.Path) -> None:
    records = 300_001
    frame = pd.DataFrame({"x": np.arange(records) * 0.25, "y": np.where(
        np.arange(records) % 7 == 0, np.nan, np.arange(records) / 3.0)})
    lines = written(frame, tmp_path)
    assert lines[0] == "record,x,y" and lines[-1] == "" and len(lines) == records + 2
    back = pd.read_csv(tmp_path / "base_data.txt", na_values=["."], float_precision="round_trip")
    np.testing.assert_array_equal(back["record"], np.arange(1, records + 1))
    np.testing.assert_array_equal(back["x"], frame["x"])
    np.testing.assert_array_equal(back["y"], frame["y"])


def test_a_name_that_cannot_head_a_column_is_refused() -> None:
    frame = pd.DataFrame({"a,b": [1.0, 2.0]})
    for call in (lambda: olvaren.compare(frame, frame),
                 lambda: olvaren.evaluate(frame, frame, frame, na_bound=0)):
        with pytest.raises(ValueError, match="'a,b' holds a comma.*rename it"):
            call()
