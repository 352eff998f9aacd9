#' Write the report of an evaluation
#'
#' Writes the HTML report of an evaluation made by [ov_evaluate()]: one
#' self-contained page with the results table, every measure named in words,
#' a bar chart of alpha, beta and delta per variable and, for the imputed
#' cells, the distribution functions, the scatter of final against true values
#' and the change tables. The engines run again on the evaluation's inputs.
#'
#' @param result An `ov_evaluation` object.
#' @param file The page to write.
#' @param overwrite Whether an existing file may be replaced.
#' @return The file name, invisibly.
#' @examples
#' data(olvaren_example)
#' result <- ov_evaluate(olvaren_example$true, olvaren_example$perturbed,
#'                       olvaren_example$final, key = "id")
#' page <- tempfile(fileext = ".html")
#' ov_report(result, page)
#' unlink(page)
#' @export
ov_report <- function(result, file, overwrite = FALSE) {
  if (!inherits(result, "ov_evaluation")) input_error("result must come from ov_evaluate()")
  if (!is.character(file) || length(file) != 1) input_error("file must be one file name")
  if (file.exists(file) && !overwrite) {
    input_error(file, " exists already: choose another file or set overwrite = TRUE")
  }
  do.call(ov_evaluate, c(result$inputs, list(report = file)))
  invisible(file)
}

write_report_file <- function(files, description, report) {
  problem <- .Call(ov_write_report, c(files[1:3], files[4], path.expand(report)),
                   as.double(description$na_bound))
  if (nzchar(problem)) {
    stop(structure(class = c("olvaren_report_file", "olvaren_error", "error", "condition"),
                   list(message = problem, call = sys.call(-1))))
  }
}
