# The whole evaluation in the order of the tools: the summary statistics of the
# true data, true against perturbed, perturbed against final, the measures.

no_bound <- -.Machine$double.xmax

all_files <- function(...) all(vapply(list(...), function(x) is.character(x) && length(x) == 1,
                                      logical(1)))

#' Evaluate an editing and imputation method
#'
#' Runs the whole evaluation of a method in the engines of the command-line
#' tool: the summary statistics of the true data, the comparison of the true
#' with the perturbed data and of the perturbed with the final data, and the
#' evaluation measures. No number is computed in R.
#'
#' The data sets are data frames (or matrices) with the same records in the
#' same order, or three file names. Data frames are written by the package's
#' compiled code into a temporary folder, removed when the call ends; no input
#' is changed. Factors and ordered factors become nominal and ordinal
#' variables, with their levels as codes when these are whole numbers and
#' their positions otherwise; logical columns are nominal (0 and 1); numeric
#' columns are continuous. `NA` is a missing value.
#'
#' Files are described by an options file (see [ov_describe()] and the
#' variable information editor), by default the true data file's name with
#' `_ss_opt.txt`.
#'
#' @param true,perturbed,final The true data, the perturbed copy and what the
#'   method made of it: data frames, or three file names.
#' @param types A named character vector giving the type (`"continuous"`,
#'   `"ordinal"` or `"nominal"`) of columns whose class would say otherwise.
#' @param weights The name of the column of the true data holding the
#'   records' weights, or `NULL` when every record weighs 1.
#' @param probabilities The method's probabilities that each value is in
#'   error: a data frame with the record identifier in its first column and one
#'   column per variable (in the true data's order); or, for files, the file
#'   name.
#' @param imputed `FALSE` when the final data carry no imputed values.
#' @param na_bound The valid value lower bound: values below it are missing.
#'   The default leaves only `NA` missing. For files it comes from the options
#'   file unless given.
#' @param key The name of the record identifier column, whose values must
#'   agree in the three data sets; `NULL` numbers the records 1, 2, ...
#' @param na_value A value that stands for a missing value in the comparisons
#'   (`NA`: none).
#' @param options For files: the options file of the true data.
#' @param ids,prob_delin For files with probabilities: the identifier file
#'   (default the true data file) and the probabilities file's delineator.
#' @param match_first Whether the first columns are record keys that must
#'   agree (for data frames: whether `key` is given).
#' @param report A file name to write the HTML report of the evaluation to.
#' @return An object of class `ov_evaluation`: a list with `measures` (a
#'   tidy data frame: `variable`, `type`, `measure`, `value`), `records` (the
#'   record-level measures), `counts` (records, variables, differences of
#'   each comparison, invalid codes, cells left unimputed, cells out of step,
#'   cells missing in the true data that the method filled), `imputed` (the
#'   true and final value of every imputed cell), `notes` and `table` (the
#'   results table as the file holds it). It has `print`, `summary`,
#'   `as.data.frame` and `plot` methods.
#' @seealso [ov_report()], [ov_read_results()]
#' @examples
#' data(olvaren_example)
#' result <- ov_evaluate(olvaren_example$true, olvaren_example$perturbed,
#'                       olvaren_example$final, key = "id")
#' result
#' head(as.data.frame(result))
#' @export
ov_evaluate <- function(true, perturbed, final, types = NULL, weights = NULL,
                        probabilities = NULL, imputed = TRUE, na_bound = NULL, key = NULL,
                        na_value = NA, options = NULL, ids = NULL,
                        prob_delin = c("blank", "tab", "comma"),
                        match_first = !is.null(key), report = NULL) {
  inputs <- list(true = true, perturbed = perturbed, final = final, types = types,
                 weights = weights, probabilities = probabilities, imputed = imputed,
                 na_bound = na_bound, key = key, na_value = na_value, options = options,
                 ids = ids, prob_delin = prob_delin, match_first = match_first)
  folder <- scratch_folder()
  if (all_files(true, perturbed, final)) {
    run <- file_inputs(true, perturbed, final, options, probabilities, ids,
                       match.arg(prob_delin), na_bound)
  } else if (is_data(true) && is_data(perturbed) && is_data(final)) {
    run <- data_inputs(folder, list(true = true, perturbed = perturbed, final = final),
                       types, key, weights, probabilities, na_bound)
  } else {
    input_error("true, perturbed and final must be three data frames or three file names")
  }
  run$match_first <- as.integer(isTRUE(match_first))
  run$na_value <- as.double(na_value)
  run$imputed <- isTRUE(imputed)
  result <- run_evaluation(folder, run, report)
  result$inputs <- inputs
  result
}

# Files as they are, described by their options file.
file_inputs <- function(true, perturbed, final, options, probabilities, ids, prob_delin,
                        na_bound) {
  for (f in c(true, perturbed, final)) if (!file.exists(f)) input_error("no file ", f)
  if (is.null(options)) {
    options <- file.path(dirname(true),
                         paste0(sub("\\.[^.]*$", "", basename(true)), "_ss_opt.txt"))
  }
  description <- read_options(options)
  if (!is.null(na_bound)) description$na_bound <- as.double(na_bound)
  run <- list(files = c(true = true, perturbed = perturbed, final = final),
              description = description, prob_file = "", id_file = "", prob_delin = 0L,
              id_header = 0L)
  if (!is.null(probabilities)) {
    run$prob_file <- probabilities
    run$id_file <- if (is.null(ids)) true else ids
    run$id_header <- if (is.null(ids)) description$header else 0L
    run$prob_delin <- delineator_code(prob_delin)
  }
  run
}

read_options <- function(options) {
  description <- .Call(ov_read_options, path.expand(options))
  if (!description$read) {
    stop(structure(class = c("olvaren_options_file", "olvaren_error", "error", "condition"),
                   list(message = paste(c(paste("cannot read the options file", options),
                                          description$messages), collapse = "\n"),
                        call = sys.call(-1))))
  }
  for (m in description$messages) warning(m, call. = FALSE)
  description
}

# Data frames written into folder, with their description.
data_inputs <- function(folder, sets, types, key, weights, probabilities, na_bound) {
  prepared <- prepare_data(sets, types, key, weights)
  files <- file.path(folder, c(true = "true_data.txt", perturbed = "perturbed_data.txt",
                               final = "final_data.txt"))
  names(files) <- names(sets)
  write_data(prepared$columns[names(sets)], unname(files[names(sets)]))
  description <- prepared$description
  description$na_bound <- if (is.null(na_bound)) no_bound else as.double(na_bound)
  run <- list(files = files, description = description, codings = prepared$codings,
              prob_file = "", id_file = "", prob_delin = 0L, id_header = 0L)
  if (!is.null(probabilities)) {
    probabilities <- as.data.frame(probabilities)
    variables <- description$names[-1]
    if (ncol(probabilities) != length(variables) + 1L) {
      input_error("probabilities need the record identifier and one column per variable (",
                  length(variables) + 1L, " columns)")
    }
    if (all(variables %in% names(probabilities)[-1])) {
      probabilities <- probabilities[c(names(probabilities)[1], variables)]
    }
    run$prob_file <- file.path(folder, "probabilities.txt")
    run$id_file <- file.path(folder, "identifiers.txt")
    write_data(list(lapply(probabilities, as.double), prepared$columns$true[1]),
               c(run$prob_file, run$id_file))
    run$prob_delin <- 2L
  }
  run
}

run_evaluation <- function(folder, run, report) {
  files <- run$files
  d <- run$description
  sum_file <- file.path(folder, "true_data_sst.txt")
  pert_diff <- file.path(folder, "true_data_pert_res.txt")
  imp_diff <- file.path(folder, "perturbed_data_imp_res.txt")
  results <- file.path(folder, "true_data_res.xls")
  d$data_file <- path.expand(files[["true"]])
  d$sum_file <- sum_file
  summary_step(d)
  compared <- vapply(list(c(files[["true"]], files[["perturbed"]], pert_diff),
                          c(files[["perturbed"]], files[["final"]], imp_diff)), function(f) {
    outcome <- .Call(ov_call_compare, path.expand(f[1]), path.expand(f[2]), f[3],
                     as.integer(d$records), as.integer(d$variables), as.integer(d$header),
                     as.integer(d$delineator), run$na_value, run$match_first)
    check_outcome(outcome)
    outcome$differences
  }, integer(1))
  outcome <- .Call(ov_call_evaluate,
                   c(pert_diff, imp_diff, sum_file, results, path.expand(run$prob_file),
                     path.expand(run$id_file)),
                   as.integer(nzchar(run$prob_file)), as.integer(run$prob_delin),
                   as.integer(run$id_header), as.integer(run$imputed), as.double(d$na_bound))
  check_outcome(outcome)
  out_of_step <- if (outcome$code == 66L) outcome$item else 0L
  if (out_of_step > 0) {
    warning(out_of_step, if (out_of_step == 1) " cell was" else " cells were",
            " out of step with the differences files", call. = FALSE)
  }
  table <- .Call(ov_read_results_table, results)
  if (nzchar(table$message)) input_error(table$message)
  variables <- d$names[-1]
  types <- names(type_codes)[match(d$types[-1], type_codes)]
  object <- results_object(table, types = types[match(table$names, variables)])
  pairs <- .Call(ov_read_imputed_pairs, pert_diff, imp_diff, as.double(d$na_bound))
  if (nzchar(pairs$message)) input_error(pairs$message)
  object$imputed <- data.frame(variable = d$names[pairs$column], true = pairs$true,
                               final = pairs$final, stringsAsFactors = FALSE)
  filled <- if (length(outcome$filled_cells) == length(variables)) outcome$filled_cells
            else rep(NA_integer_, length(variables))
  object$counts <- c(list(records = d$records, variables = length(variables),
                          perturbed_cells = compared[[1]], changed_cells = compared[[2]]),
                     object$counts,
                     list(out_of_step = out_of_step,
                          filled_missing = stats::setNames(filled, variables)))
  object$notes <- outcome$filled_lines
  if (!is.null(report)) write_report_file(c(results, pert_diff, imp_diff, sum_file), d, report)
  class(object) <- c("ov_evaluation", "ov_results")
  object
}

summary_step <- function(description) {
  outcome <- .Call(ov_call_summary, description)
  check_outcome(outcome)
  for (w in outcome$warnings) warning(w, call. = FALSE)
  invisible(outcome)
}
