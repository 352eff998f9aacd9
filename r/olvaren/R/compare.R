#' Compare two data sets cell by cell
#'
#' Lists every cell in which two data sets differ, as the comparison engine
#' finds them (`olvaren compare`).
#'
#' @param x,y Two data frames with the same records in the same order and the
#'   same columns, or two data file names (described then by [ov_describe()]
#'   of `x` unless `records`, `variables`, `delineator` and `header` are given).
#' @param key The name of the record identifier column (data frames), whose
#'   values must agree; `NULL` numbers the records.
#' @param file A file name to write the differences file to; none by default.
#' @param na_value A value standing for a missing value (`NA`: none).
#' @param types As for [ov_evaluate()].
#' @param records,variables,delineator,header For files: their description.
#' @param match_first Whether the first columns must agree.
#' @return A data frame with one row per differing cell: `record`, `variable`,
#'   and the values in `x` and in `y` (`NA` where missing; a factor's code).
#' @examples
#' data(olvaren_example)
#' head(ov_compare(olvaren_example$true, olvaren_example$perturbed, key = "id"))
#' @export
ov_compare <- function(x, y, key = NULL, file = NULL, na_value = NA, types = NULL,
                       records = NULL, variables = NULL, delineator = NULL, header = NULL,
                       match_first = !is.null(key)) {
  folder <- scratch_folder()
  if (all_files(x, y)) {
    if (is.null(records) || is.null(variables) || is.null(delineator) || is.null(header)) {
      seen <- ov_describe(x, delineator = delineator, header = header)
      records <- if (is.null(records)) seen$records else records
      variables <- if (is.null(variables)) seen$variables else variables
      delineator <- seen$delineator
      header <- seen$header
      names <- seen$table$name
    } else {
      names <- paste("Var", seq_len(variables))
    }
    files <- c(x, y)
    delin <- delineator_code(delineator)
  } else if (is_data(x) && is_data(y)) {
    prepared <- prepare_data(list(x = x, y = y), types, key)
    files <- file.path(folder, c("x.txt", "y.txt"))
    write_data(prepared$columns, files)
    records <- prepared$description$records
    variables <- prepared$description$variables
    names <- prepared$description$names
    delin <- 2L
    header <- FALSE
  } else {
    input_error("x and y must be two data frames or two file names")
  }
  diff <- if (is.null(file)) file.path(folder, "differences.txt") else path.expand(file)
  outcome <- .Call(ov_call_compare, path.expand(files[1]), path.expand(files[2]), diff,
                   as.integer(records), as.integer(variables), as.integer(isTRUE(header)),
                   as.integer(delin), as.double(na_value), as.integer(isTRUE(match_first)))
  check_outcome(outcome)
  lines <- .Call(ov_read_differences, diff)
  if (nzchar(lines$message)) input_error(lines$message)
  structure(data.frame(record = lines$record, variable = names[lines$variable], x = lines$x,
                       y = lines$y, stringsAsFactors = FALSE),
            differences = outcome$differences)
}
