#' Summary statistics of a data set
#'
#' The summary statistics that the evaluation takes from the true data
#' (`olvaren summary`): per variable its type, categories, interquartile
#' range, weighted sums and variance.
#'
#' @param data A data frame, or a data file name described by its options
#'   file (`options`).
#' @param types,weights As for [ov_evaluate()].
#' @param na_bound The valid value lower bound (the default leaves only `NA`
#'   missing; for a file, the options file's unless given).
#' @param file A file name to write the summary statistics file to; none by
#'   default.
#' @param options For a file: its options file (default the data file's name
#'   with `_ss_opt.txt`).
#' @return A data frame with one row per variable: `variable`, `type`,
#'   `categories`, `iqr`, `sum`, `sum_squares`, `mean`, `deviations` and
#'   `variance` (the sums weighted; `NA` where a statistic does not apply),
#'   with the attributes `records` and `total_weight`.
#' @examples
#' data(olvaren_example)
#' ov_summary(olvaren_example$true[-1])
#' @export
ov_summary <- function(data, types = NULL, weights = NULL, na_bound = NULL, file = NULL,
                       options = NULL) {
  folder <- scratch_folder()
  if (all_files(data)) {
    inputs <- file_inputs(data, data, data, options, NULL, NULL, "blank", na_bound)
    description <- inputs$description
    description$data_file <- path.expand(data)
  } else if (is_data(data)) {
    prepared <- prepare_data(list(data = data), types, weights = weights, with_id = FALSE)
    description <- prepared$description
    description$data_file <- file.path(folder, "data.txt")
    description$na_bound <- if (is.null(na_bound)) no_bound else as.double(na_bound)
    write_data(prepared$columns, description$data_file)
  } else {
    input_error("data must be a data frame or a file name")
  }
  description$sum_file <- if (is.null(file)) file.path(folder, "data_sst.txt") else path.expand(file)
  summary_step(description)
  s <- .Call(ov_read_summary_file, description$sum_file)
  if (nzchar(s$message)) input_error(s$message)
  structure(
    data.frame(variable = s$names, type = names(type_codes)[match(s$types, type_codes)],
               categories = vapply(s$codes, function(c) paste(c, collapse = " "), character(1)),
               iqr = s$iqr, sum = s$sum, sum_squares = s$sum_squares, mean = s$mean,
               deviations = s$deviations, variance = s$variance, stringsAsFactors = FALSE),
    records = s$records, total_weight = s$total_weight)
}
