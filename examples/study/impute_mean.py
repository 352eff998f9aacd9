"""Mean imputation: each missing cell of a continuous variable gets the mean of
the variable's present values (their median with --median), of a categorical
variable its most frequent code.

    python3 impute_mean.py [--median] PERTURBED OPTIONS FINAL
"""

import sys

import study_data


def main(perturbed, options, final, median=False):
    layout = study_data.read_options(options)
    header, frame = study_data.read_data(perturbed, layout)
    for column in study_data.imputed_columns(layout):
        values = study_data.values_of(frame, column, layout)
        missing = values.isna()
        if not missing.any() or missing.all():
            continue
        categorical = layout["types"][column] != 1
        fill = values.mode().iloc[0] if categorical else (values.median() if median else values.mean())
        frame.loc[missing, column] = study_data.number_text(fill, categorical)
    study_data.write_data(final, header, frame, layout)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    median = arguments[:1] == ["--median"]
    if median:
        arguments = arguments[1:]
    if len(arguments) != 3:
        sys.exit("usage: impute_mean.py [--median] PERTURBED OPTIONS FINAL")
    main(*arguments, median=median)
