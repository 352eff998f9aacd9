"""Olvaren's engines for pandas users: evaluate editing and imputation methods.

The functions take pandas data frames (or the paths of data files) and call
the same C++ engines as the ``olvaren`` command-line tool, in this process:
``compare`` (the cells in which two data sets differ), ``summary`` (the
summary statistics of the true data), ``evaluate`` (the evaluation measures),
``describe`` (a data set described from its contents), ``perturb`` (true
data with known errors and their log), ``read_results`` and ``report``. Every number comes from the engines.
"""

from olvaren.api import compare, describe, evaluate, read_results, report, summary
from olvaren.errors import (
    ArgumentError,
    EngineMemoryError,
    InputFileError,
    KeysDisagreeError,
    OlvarenError,
    OutOfStepWarning,
    OutputFileError,
    ProbabilitiesError,
    RecordShapeError,
    WeightsError,
)
from olvaren.evaluation import Evaluation
from olvaren.perturbation import perturb

__all__ = [
    "ArgumentError",
    "EngineMemoryError",
    "Evaluation",
    "InputFileError",
    "KeysDisagreeError",
    "OlvarenError",
    "OutOfStepWarning",
    "OutputFileError",
    "ProbabilitiesError",
    "RecordShapeError",
    "WeightsError",
    "compare",
    "describe",
    "evaluate",
    "perturb",
    "read_results",
    "report",
    "summary",
]
