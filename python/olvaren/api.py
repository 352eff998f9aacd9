"""The functions of the package over data frames and over files."""

from __future__ import annotations

import os
import tempfile
import warnings
from contextlib import ExitStack, contextmanager
from typing import Iterator, Optional, Union

import numpy as np
import pandas as pd

from olvaren import _olvaren
from olvaren._frames import TYPE_NAMES, FrameLayout, columns_of, layout_of, same_records
from olvaren.errors import OutOfStepWarning, engine_error
from olvaren.evaluation import Evaluation, type_names
from olvaren.perturbation import write_log

Data = Union[pd.DataFrame, str, "os.PathLike[str]"]
DELINEATORS = {"blank": 0, "tab": 1, "comma": 2}


@contextmanager
def _engine_errors() -> Iterator[None]:
    try:
        yield
    except _olvaren.EngineError as error:
        raise engine_error(tuple(error.args)) from None


def _is_frame(data: object) -> bool:
    return isinstance(data, pd.DataFrame)


def _settings(
    imputations: bool,
    match_first: bool,
    probabilities: Optional[Data],
    identifiers: Optional[str],
    prob_delin: str,
    id_header: bool,
) -> "_olvaren.EvaluationSettings":
    settings = _olvaren.EvaluationSettings()
    settings.imputations = imputations
    settings.match_first = match_first
    settings.probabilities = (
        None if probabilities is None or _is_frame(probabilities) else os.fspath(probabilities)
    )
    settings.identifiers = None if identifiers is None else os.fspath(identifiers)
    settings.prob_delin = DELINEATORS[prob_delin]
    settings.id_header = 1 if id_header else 0
    return settings


def _probability_columns(
    probabilities: pd.DataFrame, layout: FrameLayout, identifiers: np.ndarray, id: Optional[str]
) -> list[np.ndarray]:
    """The probabilities file's columns: the identifier, then one per variable,
    one row per record that has probabilities, in the true data's order."""
    names = layout.names[1:]
    weights = layout.names[layout.use_weights - 1] if layout.use_weights > 0 else None
    keyed = id is not None and id in probabilities.columns
    known = set(names) | ({id} if keyed else set())
    extra = [str(n) for n in probabilities.columns if str(n) not in known]
    absent = [n for n in names if n not in probabilities.columns and n != weights]
    if extra or absent:
        raise KeyError(
            f"the probabilities have a column {extra[0]!r} that the data do not" if extra
            else f"the probabilities have no column {absent[0]!r}"
        )
    if keyed:
        wanted = probabilities[id].to_numpy(dtype=np.float64, na_value=np.nan)
        positions = pd.Index(pd.unique(identifiers)).get_indexer(wanted)
        if (positions < 0).any():
            raise ValueError(
                f"the probabilities name the record {wanted[positions < 0][0]:g}, "
                "which the data do not hold"
            )
        if not pd.Index(wanted).is_unique:
            raise ValueError("the probabilities give a record twice")
        order = np.argsort(positions, kind="stable")
        columns = [wanted[order]]
    else:
        if len(probabilities) != len(identifiers):
            raise ValueError(
                "the probabilities must hold the data's records in their order, or "
                "the identifier column named by id="
            )
        if not pd.Index(identifiers).is_unique:
            raise ValueError("the data's identifiers repeat: give the probabilities their "
                             "identifier column, named by id=")
        order = np.arange(len(identifiers))
        columns = [identifiers]
    for name in names:
        if name not in probabilities.columns:
            columns.append(np.full(len(order), np.nan))
            continue
        values = probabilities[name].to_numpy(dtype=np.float64, na_value=np.nan)
        if np.isinf(values).any():
            raise ValueError(f"the probabilities of {name!r} hold an infinite value")
        columns.append(np.ascontiguousarray(values[order]))
    return columns


def evaluate(
    true: Data,
    perturbed: Data,
    final: Data,
    *,
    id: Optional[str] = None,
    weights: Optional[str] = None,
    na_bound: Optional[float] = None,
    options: Optional[str] = None,
    imputations: bool = True,
    match_first: bool = False,
    probabilities: Optional[Data] = None,
    identifiers: Optional[str] = None,
    prob_delin: str = "blank",
    id_header: bool = False,
    log: Optional[Data] = None,
    out: Optional[str] = None,
) -> Evaluation:
    """Evaluates an editing and imputation method from its three data sets.

    ``true``, ``perturbed`` and ``final`` are data frames with the same columns
    (the types come from the true frame's dtypes: numeric columns are
    continuous, categorical ones nominal, ordered categorical ones ordinal) or
    the paths of three data files described by ``options`` (by default the true
    file's options file beside it, as ``olvaren run`` takes it). ``id`` names
    the identifier column (else the records are numbered), ``weights`` the
    weights column; values below ``na_bound`` are not valid (by default one
    below the smallest value of the true data). The engines write their files
    into ``out``, or into a temporary folder removed afterwards.

    ``probabilities`` is the path of a probabilities file (with ``identifiers``,
    ``prob_delin`` and ``id_header``, as ``olvaren run`` takes them) or, with
    data frames, a frame of the method's probability that each value is in
    error: the variables' columns, with the records of the data in their order
    or with the identifier column (``id``) for the records that have them.
    ``log`` is a perturbation log (a path, or a frame as ``perturb`` returns
    it); the measures by error kind go to ``by_error_kind``.

    >>> import pandas as pd, olvaren
    >>> true = pd.DataFrame({"x": [1.0, 2.0, 3.0, 4.0]})
    >>> perturbed = pd.DataFrame({"x": [1.0, float("nan"), 3.0, 4.0]})
    >>> final = pd.DataFrame({"x": [1.0, 2.5, 3.0, 4.0]})
    >>> result = olvaren.evaluate(true, perturbed, final, na_bound=0)
    >>> result.value("x", "dL1")
    0.5
    >>> chances = pd.DataFrame({"x": [0.0, 0.9, 0.1, 0.0]})
    >>> float(olvaren.evaluate(true, perturbed, final, na_bound=0,
    ...                        probabilities=chances).record_measures["G"])
    0.00625
    """
    settings = _settings(imputations, match_first, probabilities, identifiers, prob_delin, id_header)
    target = None if out is None else os.fspath(out)
    frames = [_is_frame(d) for d in (true, perturbed, final)]
    with ExitStack() as stack:
        if _is_frame(log):
            if target is not None:
                os.makedirs(target, exist_ok=True)
            folder = target or stack.enter_context(tempfile.TemporaryDirectory(prefix="olvaren-"))
            settings.log = os.path.join(folder, "perturbation_log.csv")
            write_log(log, settings.log)
        elif log is not None:
            settings.log = os.fspath(log)
        if all(frames):
            native, types = _evaluate_frames(true, perturbed, final, id, weights, na_bound,
                                             probabilities, settings, target)
        elif not any(frames):
            if id is not None or weights is not None or na_bound is not None:
                raise ValueError("for data files, the options file gives id, weights and na_bound")
            if _is_frame(probabilities):
                raise TypeError("give the probabilities of data files as a file")
            with _engine_errors():
                native = _olvaren.evaluate_files(
                    os.fspath(true), os.fspath(perturbed), os.fspath(final),
                    None if options is None else os.fspath(options), settings, target,
                )
            types = None
        else:
            raise TypeError("give three data frames or three file names")
    if native["out_of_step"]:
        warnings.warn(
            f"{native['out_of_step']} cells were out of step with the differences files",
            OutOfStepWarning,
            stacklevel=2,
        )
    return Evaluation(native, types)


def _evaluate_frames(
    true: pd.DataFrame,
    perturbed: pd.DataFrame,
    final: pd.DataFrame,
    id: Optional[str],
    weights: Optional[str],
    na_bound: Optional[float],
    probabilities: Optional[Data],
    settings: "_olvaren.EvaluationSettings",
    target: Optional[str],
) -> tuple[dict, dict[str, str]]:
    same_records([true, perturbed, final])
    layout = layout_of(true, id, weights)
    true_columns = columns_of(true, layout)
    chances = (
        _probability_columns(probabilities, layout, true_columns[0], id)
        if _is_frame(probabilities) else None
    )
    with _engine_errors():
        native = _olvaren.evaluate_frames(
            true_columns, columns_of(perturbed, layout), columns_of(final, layout),
            layout.names, layout.types, layout.codes, layout.use_weights, na_bound,
            settings, target, chances,
        )
    return native, type_names(layout.names[1:], layout.types[1:])


def _differences(native: dict, names: list[str]) -> pd.DataFrame:
    variables = np.asarray(native["variables"], dtype=np.int64)
    frame = pd.DataFrame(
        {
            "record": np.asarray(native["records"], dtype=np.int64),
            "variable": pd.Categorical.from_codes(variables - 1, categories=names)
            if names
            else variables,
            "base": np.asarray(native["first"]),
            "edits": np.asarray(native["second"]),
        }
    )
    if "diff_file" in native:
        frame.attrs["diff_file"] = native["diff_file"]
    return frame


def compare(
    base: Data,
    edits: Data,
    *,
    id: Optional[str] = None,
    match_first: bool = False,
    out: Optional[str] = None,
    diff_file: Optional[str] = None,
) -> pd.DataFrame:
    """Every cell in which two data sets differ, as ``df_comp`` lists them.

    One row per difference: the record (from 1), the variable, the value in
    ``base`` and in ``edits`` (NaN where missing). Data frames are compared
    column by column with the identifier (``id``, else the record number)
    first; two files are described by ``describe`` of the first.

    >>> import pandas as pd, olvaren
    >>> a = pd.DataFrame({"x": [1.0, 2.0], "y": [5.0, 6.0]})
    >>> b = pd.DataFrame({"x": [1.0, 2.5], "y": [5.0, float("nan")]})
    >>> olvaren.compare(a, b)[["record", "variable", "base", "edits"]].values.tolist()
    [[2, 'x', 2.0, 2.5], [2, 'y', 6.0, nan]]
    """
    if _is_frame(base) and _is_frame(edits):
        same_records([base, edits])
        layout = layout_of(base, id, None)
        with _engine_errors():
            native = _olvaren.compare_frames(
                columns_of(base, layout), columns_of(edits, layout), layout.names,
                match_first, None if out is None else os.fspath(out),
            )
        return _differences(native, layout.names)
    if _is_frame(base) or _is_frame(edits):
        raise TypeError("give two data frames or two file names")
    described = describe(base)
    target = diff_file
    if target is None:
        folder = os.fspath(out) if out is not None else os.path.dirname(os.fspath(base))
        stem = os.path.basename(os.fspath(base)).split(".")[0]
        target = os.path.join(folder, f"{stem}_res.txt")
    with _engine_errors():
        native = _olvaren.compare_files(
            os.fspath(base), os.fspath(edits), os.fspath(target),
            described.attrs["num_obs"], len(described), int(described.attrs["header"]),
            described.attrs["delin"], match_first,
        )
    return _differences(native, list(described["variable"]))


def _summary_frame(native: dict) -> pd.DataFrame:
    frame = pd.DataFrame(
        {
            "variable": native["names"],
            "type": [TYPE_NAMES.get(t, "nominal") for t in native["types"]],
            "categories": native["codes"],
            "iqr": native["iqr"],
            "sum": native["s1"],
            "sum_squares": native["s2"],
            "mean": native["m"],
            "q": native["q"],
            "var": native["var"],
        }
    )
    frame.attrs.update(
        num_obs=native["num_obs"],
        total_weight=native["total_weight"],
        use_weights=native["use_weights"],
    )
    if "sum_file" in native:
        frame.attrs["sum_file"] = native["sum_file"]
    return frame


def summary(
    data: Data,
    *,
    id: Optional[str] = None,
    weights: Optional[str] = None,
    na_bound: Optional[float] = None,
    out: Optional[str] = None,
) -> pd.DataFrame:
    """The summary statistics of the true data, as ``es_stats`` computes them.

    A data frame, or the path of an options file (its data file is summarised
    into the summary statistics file it names, or into ``out``). One row per
    variable; categorical variables carry their category codes. Continuous
    variables have the spread (``iqr``), the weighted sums of the values and
    their squares, the running mean and sum of squared deviations and ``var``.

    >>> import pandas as pd, olvaren
    >>> frame = pd.DataFrame({"x": [1.0, 2.0, 3.0, 4.0]})
    >>> olvaren.summary(frame, na_bound=0).set_index("variable").at["x", "sum"]
    10.0
    """
    if _is_frame(data):
        layout = layout_of(data, id, weights)
        with _engine_errors():
            native = _olvaren.summarise_frame(
                columns_of(data, layout), layout.names, layout.types, layout.codes,
                layout.use_weights, na_bound, None if out is None else os.fspath(out),
            )
        return _summary_frame(native)
    with _engine_errors():
        native = _olvaren.summarise_options(os.fspath(data), None if out is None else os.fspath(out))
    return _summary_frame(native)


def describe(
    data: Data,
    *,
    delin: Optional[str] = None,
    header: Optional[bool] = None,
    na_bound: Optional[float] = None,
) -> pd.DataFrame:
    """A data file (or frame) described from its contents, as ``olvaren describe`` does.

    One row per variable with the proposed type (nominal with its codes for a
    column of few whole numbers, continuous otherwise); ``attrs`` holds the
    numbers of records, the delineator, the header line, the bound and the
    sentences that say what was guessed.

    >>> import pandas as pd, olvaren
    >>> frame = pd.DataFrame({"id": [1, 2, 3, 4, 5], "x": [1, 2, 1, 2, 1],
    ...                       "y": [0.5, 1.5, 2.5, 3.5, 4.5]})
    >>> olvaren.describe(frame)["type"].tolist()
    ['continuous', 'nominal', 'continuous']
    """
    if _is_frame(data):
        names = [str(n) for n in data.columns]
        columns = [np.ascontiguousarray(data[n].to_numpy(dtype=np.float64, na_value=np.nan))
                   for n in data.columns]
        native = _olvaren.describe_frame(columns, names, na_bound)
    else:
        native = _olvaren.describe_file(
            os.fspath(data), None if delin is None else DELINEATORS[delin], header, na_bound
        )
    frame = pd.DataFrame(
        {
            "variable": native["names"],
            "type": [TYPE_NAMES.get(t, "nominal") for t in native["types"]],
            "categories": native["codes"],
            "valid_values": native["valid_values"],
            "distinct_values": native["distinct_values"],
        }
    )
    frame.attrs.update(
        num_obs=native["num_obs"],
        delin=native["delin"],
        header=native["header"],
        na_bound=native["na_bound"],
        guesses=list(native["guesses"]),
    )
    return frame


def read_results(path: str) -> Evaluation:
    """The results table of a finished evaluation read back from its file.

    A variable is taken as categorical where the table gives it ``Dcat``.
    """
    return Evaluation(_olvaren.read_results(os.fspath(path)))


def report(
    results: str,
    pert_diff: str,
    imp_diff: str,
    *,
    path: Optional[str] = None,
    na_bound: float = 0.0,
    force: bool = False,
) -> str:
    """Writes the HTML report of a finished evaluation, as ``olvaren report`` does.

    The page goes to ``path`` (by default beside the results file, ``_report.html``);
    an existing page is replaced only with ``force``. Returns the page's path.
    """
    return _olvaren.write_report(
        os.fspath(results), os.fspath(pert_diff), os.fspath(imp_diff), na_bound,
        None if path is None else os.fspath(path), force,
    )
