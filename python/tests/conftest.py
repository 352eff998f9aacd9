"""Where the tests find the example data and the command-line tool."""

from __future__ import annotations

import os
import pathlib

import pandas as pd
import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"


@pytest.fixture(scope="session")
def olvaren_tool() -> pathlib.Path:
    """The olvaren program of the build the package was built with."""
    tool = pathlib.Path(os.environ.get("OLVAREN_TOOL", ROOT / "build" / "bin" / "olvaren"))
    if not tool.is_file():
        raise RuntimeError(f"the olvaren program is not at {tool}; build it or set OLVAREN_TOOL")
    return tool


def example_frame(name: str) -> pd.DataFrame:
    """An example data file with the types of its options file: region nominal
    with codes 1 to 5, education ordinal with codes 1 to 4."""
    frame = pd.read_csv(EXAMPLES / name)
    frame["region"] = frame["region"].astype(pd.CategoricalDtype([1, 2, 3, 4, 5]))
    frame["education"] = frame["education"].astype(
        pd.CategoricalDtype([1, 2, 3, 4], ordered=True)
    )
    return frame
