"""The exceptions of the engines: one class per kind of error pair.

Each carries the engine that failed (``df_comp``, ``es_stats`` or
``eval_stats``), its error pair (``code``, ``item``), the tool's message for
that pair and under it the explanation in plain words (which file, which
record, the likely fix): the same two sentences the command-line tool prints.
"""

from __future__ import annotations


class OlvarenError(Exception):
    """An engine returned an error pair other than success."""

    def __init__(
        self, engine: str, code: int, item: int, message: str, explanation: str = ""
    ) -> None:
        text = f"{message} ({engine} error {code}, item {item})"
        super().__init__(f"{text}\n{explanation}" if explanation else text)
        self.engine = engine
        self.code = code
        self.item = item
        self.message = message
        self.explanation = explanation


class InputFileError(OlvarenError):
    """An input cannot be opened or is not what its reader expects."""


class OutputFileError(OlvarenError):
    """An output file cannot be created or written."""


class ArgumentError(OlvarenError):
    """A count, a delineator or the weights variable is out of range."""


class RecordShapeError(OlvarenError):
    """A data file ends early, a record has too few fields or an unbalanced quote."""


class KeysDisagreeError(OlvarenError):
    """The identifiers of the two data files disagree while they must agree."""


class ProbabilitiesError(OlvarenError):
    """The probabilities file or its identifier file cannot be used."""


class WeightsError(OlvarenError):
    """The weights cannot be read, are negative or do not add up."""


class EngineMemoryError(OlvarenError, MemoryError):
    """A work array of the engine could not be allocated."""


class OutOfStepWarning(UserWarning):
    """Cells were out of step with the differences files; the measures are complete."""


_KINDS = {
    cls.__name__: cls
    for cls in (
        InputFileError,
        OutputFileError,
        ArgumentError,
        RecordShapeError,
        KeysDisagreeError,
        ProbabilitiesError,
        WeightsError,
        EngineMemoryError,
    )
}


def engine_error(arguments: tuple[str, str, int, int, str, str]) -> OlvarenError:
    """The exception for the native module's (kind, engine, code, item, message,
    explanation)."""
    kind, engine, code, item, message, explanation = arguments
    return _KINDS.get(kind, OlvarenError)(engine, code, item, message, explanation)
