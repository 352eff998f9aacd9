"""The example script evaluates both imputers on the diabetes data offline."""

from __future__ import annotations

import os
import pathlib
import subprocess
import sys

EXAMPLE = pathlib.Path(__file__).resolve().parents[1] / "examples" / "compare_imputers.py"


def test_the_imputers_are_compared(tmp_path: pathlib.Path) -> None:
    output = subprocess.run(
        [sys.executable, str(EXAMPLE), "--out", str(tmp_path)],
        check=True, capture_output=True, text=True, env=dict(os.environ, MPLBACKEND="Agg"),
    ).stdout
    assert "IterativeImputer" in output and "KNNImputer" in output
    assert "Smaller mean dL1 over the continuous variables:" in output
    for method in ("IterativeImputer", "KNNImputer"):
        assert (tmp_path / method / "true_data_res_report.html").is_file()
