"""The time of olvaren.evaluate on 1,000,000 x 20 data frames, against olvaren run
on the same data in files and against a pandas-only computation of dL1 and K-S
over the imputed cells.

    /usr/bin/python3 python/bench/evaluate_bench.py [--records N] [--tool build/bin/olvaren]

The data are made with a fixed seed: an identifier, 16 continuous and 3
nominal variables; 5% of the cells of each variable are perturbed (half made
missing, half given an error), and the method imputes the missing ones and
puts back a share of the errors. Each figure is the median of --repeats runs.
"""

from __future__ import annotations

import argparse
import pathlib
import re
import statistics
import subprocess
import tempfile
import time
from typing import Callable

import numpy as np
import pandas as pd

import olvaren

CONTINUOUS = 16
NOMINAL = 3


def make_data(records: int, seed: int) -> tuple[pd.DataFrame, pd.DataFrame, pd.DataFrame]:
    generator = np.random.default_rng(seed)
    true = {"id": np.arange(1, records + 1, dtype=np.int64)}
    for v in range(CONTINUOUS):
        true[f"x{v + 1}"] = np.round(generator.lognormal(3.0, 0.7, records), 2)
    for v in range(NOMINAL):
        true[f"c{v + 1}"] = generator.integers(1, 6, records).astype(np.float64)
    true_frame = pd.DataFrame(true)
    perturbed = true_frame.copy()
    final = true_frame.copy()
    for name in true_frame.columns[1:]:
        values = true_frame[name].to_numpy()
        chosen = generator.random(records)
        missing = chosen < 0.025
        wrong = (chosen >= 0.025) & (chosen < 0.05)
        if name.startswith("x"):
            error = values * generator.uniform(0.5, 2.0, records)
            imputed = np.round(values * generator.normal(1.0, 0.2, records), 2)
        else:
            error = (values % 5) + 1
            imputed = generator.integers(1, 6, records).astype(np.float64)
        pert = np.where(missing, np.nan, np.where(wrong, error, values))
        fixed = np.where(missing, imputed, pert)
        kept_error = wrong & (generator.random(records) < 0.5)
        fixed = np.where(wrong & ~kept_error, values, fixed)
        perturbed[name] = pert
        final[name] = fixed
    for frame in (true_frame, perturbed, final):
        for v in range(NOMINAL):
            frame[f"c{v + 1}"] = pd.Categorical(frame[f"c{v + 1}"], categories=[1.0, 2.0, 3.0, 4.0, 5.0])
    return true_frame, perturbed, final


def median_of(repeats: int, run: Callable[[], object]) -> float:
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def options_file(folder: pathlib.Path, true: pd.DataFrame) -> pathlib.Path:
    """The options file of the true data file that evaluate(out=...) wrote."""
    lines = ["// Options file", "//input File", "true_data.txt", "//Number of observations",
             f" {len(true)} ", "//Number of variables", f" {len(true.columns)} ",
             "//Input delineator", " 2 ", "//Not appllicable bound", " 0 ", "//Header", " 1 ",
             "//Use weights", " 0 ", "//Results file", "true_data_sst.txt",
             "//Variable information"]
    for name in true.columns:
        lines.append(f"//Variable <var>{name}<\\var>")
        lines.append("//Variable type")
        if name.startswith("c"):
            lines += [" 3 ", "//Categories", " 5 ", "  1 2 3 4 5"]
        else:
            lines.append(" 1 ")
        lines.append("//End of variable")
    lines.append("//End of file")
    path = folder / "true_data_ss_opt.txt"
    path.write_text("\r\n".join(lines) + "\r\n")
    return path


def pandas_dl1_ks(true: pd.DataFrame, perturbed: pd.DataFrame, final: pd.DataFrame,
                  na_bound: float) -> pd.DataFrame:
    """dL1 and K-S of the imputed pairs of every continuous variable, in pandas alone,
    as the evaluation engine takes them with unit weights: a pair is a cell that the
    method changed whose true and final values are valid (present and at least
    na_bound). The sums and the distribution functions are divided by the pairs of
    perturbed cells and every changed cell that was not perturbed, a pair or not."""
    names = [n for n in true.columns if n.startswith("x")]
    true_values, perturbed_values, final_values = true[names], perturbed[names], final[names]
    changed = perturbed_values.ne(final_values) & ~(perturbed_values.isna() & final_values.isna())
    perturbed_cells = true_values.ne(perturbed_values) & ~(
        true_values.isna() & perturbed_values.isna())
    pairs = changed & true_values.ge(na_bound) & final_values.ge(na_bound)
    divisor = (pairs & perturbed_cells).sum() + (changed & ~perturbed_cells).sum()
    stacked = pairs.stack()
    cells = pd.DataFrame({
        "variable": stacked.index.get_level_values(1),
        "pair": stacked.to_numpy(),
        "true": true_values.stack(dropna=False).to_numpy(),
        "final": final_values.stack(dropna=False).to_numpy(),
    })
    cells = cells[cells["pair"]]
    cells["error"] = (cells["final"] - cells["true"]).abs()

    def ks(group: pd.DataFrame) -> float:
        both = np.sort(np.concatenate([group["true"].to_numpy(), group["final"].to_numpy()]))
        a = np.searchsorted(np.sort(group["true"].to_numpy()), both, side="right")
        b = np.searchsorted(np.sort(group["final"].to_numpy()), both, side="right")
        return float(np.max(np.abs(a - b)) / divisor[group.name])

    grouped = cells.groupby("variable")
    return pd.DataFrame({"dL1": grouped["error"].sum() / divisor, "K-S": grouped.apply(ks)})


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--records", type=int, default=1_000_000)
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--tool", default=str(pathlib.Path(__file__).resolve().parents[2] /
                                               "build" / "bin" / "olvaren"))
    arguments = parser.parse_args()

    true, perturbed, final = make_data(arguments.records, arguments.seed)
    print(f"{arguments.records} records x {len(true.columns)} variables; median of {arguments.repeats}")
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch)
        frames = median_of(arguments.repeats,
                         lambda: olvaren.evaluate(true, perturbed, final, id="id", na_bound=0))
        print(f"olvaren.evaluate on the frames:        {frames:7.2f} s")

        kept = olvaren.evaluate(true, perturbed, final, id="id", na_bound=0, out=str(folder / "data"))
        options = options_file(folder / "data", true)
        steps: list[float] = []

        def run_tool() -> None:
            output = subprocess.run(
                [arguments.tool, "run", str(folder / "data" / "true_data.txt"),
                 str(folder / "data" / "perturbed_data.txt"), str(folder / "data" / "final_data.txt"),
                 "--options", str(options), "--out", str(folder / "run")],
                check=True, capture_output=True, text=True,
            ).stdout
            steps.append(sum(float(t) for t in re.findall(r"^\[[1-4]/5\] done in ([0-9.]+) s", output, re.M)))
            (folder / "run" / "true_data_res_report.html").unlink()

        tool = median_of(arguments.repeats, run_tool)
        print(f"olvaren run on the files (5 steps):    {tool:7.2f} s  (frames / run: {frames / tool:.2f})")
        print(f"olvaren run, steps 1-4 (no report):    {statistics.median(steps):7.2f} s  (frames / steps: {frames / statistics.median(steps):.2f})")
        ran = olvaren.read_results(str(folder / "run" / "true_data_res.xls"))
        assert ran.table.equals(kept.table), "the frames and the files gave different measures"

        computed = pandas_dl1_ks(true, perturbed, final, 0)
        pandas_time = median_of(arguments.repeats,
                                lambda: pandas_dl1_ks(true, perturbed, final, 0))
        print(f"pandas alone, dL1 and K-S:             {pandas_time:7.2f} s  (frames / pandas: {frames / pandas_time:.2f})")
        engine = kept.table.loc[["dL1", "K-S"], computed.index].T
        print("largest difference from the engine's dL1 and K-S (the results file holds six "
              "decimals): "
              f"{float((engine - computed).abs().max().max()):.2e}")


if __name__ == "__main__":
    main()
