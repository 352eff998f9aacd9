"""Engine error pairs become exceptions of their kind with the tool's message."""

from __future__ import annotations

import pathlib
import subprocess

import pandas as pd
import pytest

import olvaren
from conftest import EXAMPLES


def write(path: pathlib.Path, text: str) -> str:
    path.write_text(text)
    return str(path)


@pytest.mark.parametrize(
    "base_text, edits_text, match_first, kind, message",
    [
        ("id,x\n1,2\n2,3\n3,4\n", "id,x\n1,2\n2,3\n", False, olvaren.RecordShapeError,
         "Error: only  2 records input from Edits file"),
        ("id,x\n1,2\n2,3\n3,4\n", "id,x\n1,2\n5,3\n3,4\n", True, olvaren.KeysDisagreeError,
         "Error: record  2 not in correct order"),
    ],
)
def test_comparison_errors(tmp_path: pathlib.Path, base_text: str, edits_text: str,
                           match_first: bool, kind: type, message: str) -> None:
    base = write(tmp_path / "base.txt", base_text)
    edits = write(tmp_path / "edits.txt", edits_text)
    with pytest.raises(kind) as raised:
        olvaren.compare(base, edits, match_first=match_first)
    assert raised.value.engine == "df_comp"
    assert raised.value.message == message


@pytest.mark.parametrize("step", ["compare", "evaluate"])
def test_the_explanation_is_the_command_lines(tmp_path: pathlib.Path, olvaren_tool: pathlib.Path,
                                             step: str) -> None:
    true, perturbed, final = (str(EXAMPLES / name) for name in
                              ("true_data.txt", "perturbed_data.txt", "final_data.txt"))
    missing = str(tmp_path / "no_such_file.txt")
    if step == "compare":
        arguments = ["compare", true, missing, str(tmp_path / "diff.txt")]
        call = lambda: olvaren.compare(true, missing)  # noqa: E731
    else:
        arguments = ["run", true, perturbed, final, "--out", str(tmp_path / "cli"),
                     "--probabilities", missing, "--ids", str(EXAMPLES / "identifiers.txt")]
        call = lambda: olvaren.evaluate(true, perturbed, final, probabilities=missing,  # noqa: E731
                                        identifiers=str(EXAMPLES / "identifiers.txt"))
    printed = subprocess.run([str(olvaren_tool), *arguments], capture_output=True, text=True,
                             check=False)
    assert printed.returncode != 0
    with pytest.raises(olvaren.OlvarenError) as raised:
        call()
    message, explanation = raised.value.message, raised.value.explanation
    lines = printed.stderr.splitlines()
    assert message in lines
    assert lines[lines.index(message) + 1] == explanation
    assert "does not exist" in explanation
    assert str(raised.value).startswith(message + " (")
    assert str(raised.value).endswith("\n" + explanation)


def test_an_identifier_disagreeing_in_frames() -> None:
    base = pd.DataFrame({"id": [1, 2], "x": [1.0, 2.0]})
    edits = pd.DataFrame({"id": [1, 3], "x": [1.0, 2.0]})
    with pytest.raises(olvaren.KeysDisagreeError) as raised:
        olvaren.compare(base, edits, id="id", match_first=True)
    assert (raised.value.code, raised.value.item) == (60, 2)


def test_a_column_that_is_neither_numeric_nor_categorical() -> None:
    frame = pd.DataFrame({"x": ["a", "b"]})
    with pytest.raises(TypeError, match="'x'"):
        olvaren.evaluate(frame, frame, frame)
