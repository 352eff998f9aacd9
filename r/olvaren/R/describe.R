delineator_names <- c("blank", "tab", "comma")

delineator_code <- function(delineator) {
  if (is.null(delineator)) return(-1L)
  code <- match(delineator, delineator_names) - 1L
  if (length(code) != 1 || is.na(code)) input_error("delineator must be blank, tab or comma")
  code
}

#' Describe a data file
#'
#' Drafts the description of a data file from its contents, as
#' `olvaren describe` does: the delineator and the header line (detected
#' unless given), the numbers of records and variables, the names (from the
#' header, else `Var  1`, `Var  2`, ...) and a proposed type per variable
#' (nominal with its codes for a column of whole numbers with few distinct
#' values, continuous otherwise).
#'
#' @param file The data file.
#' @param delineator `NULL` to detect it, else `"blank"`, `"tab"` or `"comma"`.
#' @param header `NULL` to detect it, else `TRUE` or `FALSE`.
#' @param na_bound `NULL` to take the valid value lower bound from the data,
#'   else the bound: values below it are missing.
#' @return An object of class `ov_description`: a list with `records`,
#'   `variables`, `delineator`, `header`, `na_bound`, `guesses` (one sentence
#'   per guess to check) and `table`, a data frame with one row per variable
#'   (`name`, `type`, `categories`, `valid` values, `distinct` values).
#' @examples
#' ov_describe(system.file("extdata", "true_data.txt", package = "olvaren"))
#' @export
ov_describe <- function(file, delineator = NULL, header = NULL, na_bound = NULL) {
  if (!is.character(file) || length(file) != 1) input_error("file must be one file name")
  d <- .Call(ov_describe_file, path.expand(file), delineator_code(delineator),
             if (is.null(header)) -1L else as.integer(isTRUE(header)),
             if (is.null(na_bound)) NA_real_ else as.double(na_bound))
  if (nzchar(d$message)) {
    stop(structure(class = c("olvaren_data_file", "olvaren_error", "error", "condition"),
                   list(message = d$message, call = sys.call())))
  }
  table <- data.frame(name = d$names, type = names(type_codes)[match(d$types, type_codes)],
                      stringsAsFactors = FALSE)
  table$categories <- vapply(d$codes, function(codes) paste(codes, collapse = " "), character(1))
  table$valid <- d$valid
  table$distinct <- d$distinct
  structure(list(records = d$records, variables = d$variables,
                 delineator = delineator_names[d$delineator + 1L], header = d$header,
                 na_bound = d$na_bound, guesses = d$guesses, table = table),
            class = "ov_description")
}

#' @export
print.ov_description <- function(x, ...) {
  cat(x$records, "records of", x$variables, "variables,", x$delineator, "delimited,",
      if (x$header) "with" else "without", "a header line; valid values from", x$na_bound, "\n")
  print(x$table, row.names = FALSE, ...)
  if (length(x$guesses) > 0) cat(paste0("* ", x$guesses, "\n"), sep = "")
  invisible(x)
}
