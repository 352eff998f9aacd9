# The results table of an evaluation, read by the same reader as the report.

record_labels <- c("G", "A", "B", "C")
count_names <- c("bad_codes_final", "bad_codes_perturbed", "unimputed", "bad_codes_true")

#' Read a results table of an evaluation
#'
#' Reads the tab-separated results table that the command-line tool
#' (`olvaren run`, `olvaren evaluate`) and the desktop programs write, with
#' the names of its variables in the heading line and the label of each row in
#' its first field, and returns its measures.
#'
#' @param file The results file (for example `true_data_res.xls`).
#' @return An object of class `ov_results`: a list with `measures` (a data
#'   frame of `variable`, `type`, `measure` and `value`, one row per variable
#'   and measure, `NA` where a measure was not computed; `type` is
#'   `"categorical"` for a variable with a share of wrong categories, else
#'   `"continuous"`), `records` (the record-level measures `G`, `A`, `B`, `C`),
#'   `counts` (the four counts of the last row) and `table` (the table as it
#'   stands in the file, one column per variable).
#' @examples
#' results <- ov_read_results(system.file("extdata", "true_data_res.xls",
#'                                        package = "olvaren"))
#' head(results$measures)
#' @export
ov_read_results <- function(file) {
  if (!is.character(file) || length(file) != 1) input_error("file must be one file name")
  table <- .Call(ov_read_results_table, path.expand(file))
  if (nzchar(table$message)) {
    stop(structure(class = c("olvaren_results_file", "olvaren_error", "error", "condition"),
                   list(message = table$message, call = sys.call())))
  }
  results_object(table)
}

results_object <- function(table, types = NULL) {
  labels <- table$labels
  names <- table$names
  rows <- table$rows
  record_start <- match("Case", labels)
  if (is.na(record_start)) record_start <- length(labels) + 1L
  measure_rows <- seq_len(record_start - 1L)
  value_of <- function(row, column) {
    values <- rows[[row]]
    if (column <= length(values)) values[[column]] else NA_real_
  }
  if (is.null(types)) {
    dcat <- match("Dcat", labels)
    types <- vapply(seq_along(names), function(j) {
      if (!is.na(dcat) && !is.na(value_of(dcat, j))) "categorical" else "continuous"
    }, character(1))
  }
  measures <- data.frame(
    variable = rep(names, times = length(measure_rows)),
    type = rep(types, times = length(measure_rows)),
    measure = rep(labels[measure_rows], each = length(names)),
    value = unlist(lapply(measure_rows, function(i) {
      vapply(seq_along(names), function(j) value_of(i, j), numeric(1))
    })),
    stringsAsFactors = FALSE
  )
  record_rows <- match(record_labels, labels)
  records <- data.frame(
    measure = record_labels[!is.na(record_rows)],
    value = vapply(record_rows[!is.na(record_rows)], function(i) value_of(i, 1L), numeric(1)),
    stringsAsFactors = FALSE
  )
  vals <- match("!vals", labels)
  counts <- stats::setNames(
    vapply(seq_along(count_names), function(j) if (is.na(vals)) NA_real_ else value_of(vals, j),
           numeric(1)),
    count_names)
  wide <- data.frame(measure = labels, stringsAsFactors = FALSE)
  for (j in seq_along(names)) {
    wide[[names[j]]] <- vapply(seq_along(labels), function(i) value_of(i, j), numeric(1))
  }
  structure(list(measures = measures, records = records, counts = as.list(counts),
                 table = wide),
            class = "ov_results")
}

#' @export
print.ov_results <- function(x, ...) {
  cat("Results of an evaluation:", length(unique(x$measures$variable)), "variables\n")
  print(x$table, row.names = FALSE, ...)
  invisible(x)
}

#' @export
as.data.frame.ov_results <- function(x, ...) x$measures
