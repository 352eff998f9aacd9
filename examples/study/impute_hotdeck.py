"""Nearest-neighbour hot deck: each missing cell takes the value of a donor, the
record nearest to it in the variable's best auxiliary: the other continuous
variable most correlated with it (in absolute value), among the records where
both are present. Without such a variable the donor is the record next above.

    python3 impute_hotdeck.py PERTURBED OPTIONS FINAL
"""

import sys

import numpy as np

import study_data


def auxiliary(columns, values, target, layout):
    """The continuous column most correlated with the target, or None."""
    best, best_r = None, 0.0
    for other in columns:
        if other == target or layout["types"][other] != 1:
            continue
        r = values[target].corr(values[other])
        if np.isfinite(r) and abs(r) > best_r:
            best, best_r = other, abs(r)
    return best


def donors_for(recipient_keys, donor_keys):
    """The position, among the donors sorted by key, of the one nearest each recipient key."""
    order = np.argsort(donor_keys, kind="stable")
    sorted_keys = donor_keys[order]
    above = np.clip(np.searchsorted(sorted_keys, recipient_keys), 0, len(sorted_keys) - 1)
    below = np.clip(above - 1, 0, len(sorted_keys) - 1)
    nearer_below = np.abs(recipient_keys - sorted_keys[below]) <= np.abs(sorted_keys[above] - recipient_keys)
    return order[np.where(nearer_below, below, above)]


def main(perturbed, options, final):
    layout = study_data.read_options(options)
    header, frame = study_data.read_data(perturbed, layout)
    columns = study_data.imputed_columns(layout)
    values = {c: study_data.values_of(frame, c, layout) for c in columns}
    for column in columns:
        missing = values[column].isna().to_numpy()
        if not missing.any() or missing.all():
            continue
        texts = frame[column].to_numpy()
        helper = auxiliary(columns, values, column, layout)
        if helper is None:
            present = np.flatnonzero(~missing)
            recipients = np.flatnonzero(missing)
            nearest = np.clip(np.searchsorted(present, recipients), 0, len(present) - 1)
            texts[recipients] = texts[present[nearest]]
        else:
            key = values[helper].to_numpy()
            donors = np.flatnonzero(~missing & ~np.isnan(key))
            if len(donors) == 0:
                continue
            with_key = np.flatnonzero(missing & ~np.isnan(key))
            without_key = np.flatnonzero(missing & np.isnan(key))
            texts[with_key] = texts[donors[donors_for(key[with_key], key[donors])]]
            texts[without_key] = texts[donors[np.searchsorted(donors, without_key) % len(donors)]]
        frame[column] = texts
    study_data.write_data(final, header, frame, layout)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: impute_hotdeck.py PERTURBED OPTIONS FINAL")
    main(*sys.argv[1:])
