"""Evaluates scikit-learn's IterativeImputer and KNNImputer on a perturbed copy
of the diabetes data that scikit-learn ships (no download), and compares them.

The perturbation blanks a fixed share of the cells of every variable but the
identifier (with a fixed seed); each imputer fills them; olvaren.evaluate
measures how close the filled values come to the true ones.

    /usr/bin/python3 python/examples/compare_imputers.py [--missing 0.1] [--out FOLDER]
"""

from __future__ import annotations

import argparse

import numpy as np
import pandas as pd
from sklearn.datasets import load_diabetes
from sklearn.experimental import enable_iterative_imputer  # noqa: F401
from sklearn.impute import IterativeImputer, KNNImputer

import olvaren


def perturbed_copy(true: pd.DataFrame, share: float, seed: int) -> pd.DataFrame:
    """The true data with a share of the cells of every variable missing."""
    generator = np.random.default_rng(seed)
    perturbed = true.copy()
    variables = [name for name in true.columns if name != "id"]
    blank = generator.random((len(true), len(variables))) < share
    perturbed[variables] = perturbed[variables].mask(blank)
    return perturbed


def imputed(perturbed: pd.DataFrame, imputer: object) -> pd.DataFrame:
    final = perturbed.copy()
    variables = [name for name in perturbed.columns if name != "id"]
    final[variables] = imputer.fit_transform(perturbed[variables])  # type: ignore[attr-defined]
    return final


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--missing", type=float, default=0.1, help="share of cells blanked")
    parser.add_argument("--seed", type=int, default=20240601)
    parser.add_argument("--out", help="a folder for each method's files and report")
    arguments = parser.parse_args()

    data = load_diabetes(as_frame=True).frame.drop(columns="target")
    # The diabetes variables are centred and scaled; the sex is two values.
    data["sex"] = pd.Categorical((data["sex"] > 0).astype(int) + 1, categories=[1, 2])
    data.insert(0, "id", np.arange(1, len(data) + 1))
    perturbed = perturbed_copy(data, arguments.missing, arguments.seed)
    imputers = {
        "IterativeImputer": IterativeImputer(random_state=0, max_iter=20),
        "KNNImputer": KNNImputer(n_neighbors=5),
    }
    results = {}
    for name, imputer in imputers.items():
        final = imputed(perturbed.astype({"sex": float}), imputer)
        # KNN averages the neighbours' sexes; the nearest code is the method's.
        final["sex"] = pd.Categorical(final["sex"].round().astype(int), categories=[1, 2])
        out = None if arguments.out is None else f"{arguments.out}/{name}"
        results[name] = olvaren.evaluate(data, perturbed, final, id="id", na_bound=-1e6, out=out)
        if out is not None:
            print(f"{name}: report {results[name].report()}")

    continuous = ["dL1", "dL2", "K-S", "R^2", "Slope"]
    table = pd.concat(
        {name: result.table.loc[continuous].drop(columns="sex").T for name, result in results.items()},
        axis=1,
    )
    pd.set_option("display.width", 160)
    print(f"Imputed cells: {arguments.missing:.0%} of every variable blanked, seed {arguments.seed}")
    print(table.round(4).to_string())
    print("\nsex (nominal): the imputation measures of a categorical variable")
    print(pd.DataFrame({name: r.table.loc[["W", "D", "Eps", "Dgen"], "sex"]
                        for name, r in results.items()}).round(4).to_string())
    mean_dl1 = {name: r.table.loc["dL1"].drop("sex").mean() for name, r in results.items()}
    best = min(mean_dl1, key=mean_dl1.get)
    print(f"\nSmaller mean dL1 over the continuous variables: {best}")


if __name__ == "__main__":
    main()
