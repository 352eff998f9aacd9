"""The data files of a study as the two example methods read and write them.

A data file is read as text, each field kept as it is written, with the layout
its options file gives: the delineator, the header line, the valid value lower
bound, the weights column and each variable's type. A cell is missing when its
field is empty, "." or not a number, or when its value lies below the bound.
Only the cells a method fills are written anew; every other field keeps its text.
"""

import pandas as pd

SEPARATORS = {0: r"\s+", 1: "\t", 2: ","}
WRITTEN_SEPARATORS = {0: " ", 1: "\t", 2: ","}
MISSING_TEXT = {0: ".", 1: "", 2: ""}


def read_options(path):
    """The layout that an options file describes."""
    with open(path, encoding="latin-1") as f:
        lines = [line.strip() for line in f]
    value = {}
    names, types = [], []
    for i, line in enumerate(lines[:-1]):
        following = lines[i + 1]
        if line.startswith("//Variable <var>"):
            names.append(line[len("//Variable <var>"):].split("<\\var>")[0])
        elif line == "//Variable type":
            types.append(int(following))
        elif line in ("//Input delineator", "//Header", "//Use weights", "//Not appllicable bound"):
            value[line] = following
    return {
        "delin": int(value["//Input delineator"]),
        "header": int(value["//Header"]) == 1,
        "weights": int(value["//Use weights"]),
        "na_bound": float(value["//Not appllicable bound"]),
        "names": names,
        "types": types,
    }


def read_data(path, layout):
    """The fields of the data file as texts, one column per variable."""
    frame = pd.read_csv(path, sep=SEPARATORS[layout["delin"]], header=None, dtype=str,
                        keep_default_na=False, skiprows=1 if layout["header"] else 0,
                        engine="python" if layout["delin"] == 0 else "c")
    frame.columns = range(frame.shape[1])
    with open(path, encoding="latin-1") as f:
        header = f.readline().rstrip("\r\n") if layout["header"] else None
    return header, frame


def values_of(frame, column, layout):
    """A column's numbers, missing cells as NaN."""
    numbers = pd.to_numeric(frame[column], errors="coerce")
    return numbers.where(numbers >= layout["na_bound"])


def imputed_columns(layout):
    """The columns a method may fill: every variable but the identifier and the weights."""
    weights = layout["weights"] - 1 if layout["weights"] > 0 else -1
    return [v for v in range(1, len(layout["types"])) if v != weights]


def number_text(value, categorical):
    if categorical:
        return str(int(round(value)))
    return f"{value:.10g}"


def write_data(path, header, frame, layout):
    separator = WRITTEN_SEPARATORS[layout["delin"]]
    with open(path, "w", encoding="latin-1", newline="\n") as f:
        if header is not None:
            f.write(header + "\n")
        for row in frame.itertuples(index=False, name=None):
            f.write(separator.join(row) + "\n")
