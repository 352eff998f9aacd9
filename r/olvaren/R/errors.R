# The engines' error pairs as R conditions: one class per kind of error of each
# tool, below "olvaren_<tool>_error" and "olvaren_error".

error_kinds <- list(
  compare = c("1" = "base_file", "2" = "edits_file", "3" = "differences_file",
              "4" = "record_count", "5" = "variable_count", "7" = "delineator",
              "10" = "delineator", "51" = "file_ends", "53" = "too_few_fields",
              "54" = "file_ends", "56" = "too_few_fields", "60" = "keys_disagree",
              "70" = "unbalanced_quote", "99" = "no_memory"),
  summary = c("-1" = "description", "1" = "data_file", "2" = "summary_file",
              "3" = "record_count", "4" = "variable_count", "5" = "delineator",
              "6" = "variable_name", "7" = "variable_tables", "8" = "category_count",
              "11" = "weights_variable", "12" = "weights_file",
              "53" = "too_few_fields", "70" = "unbalanced_quote", "99" = "no_memory"),
  evaluate = c("1" = "differences_file", "2" = "differences_file",
               "3" = "summary_file", "4" = "results_file", "6" = "probabilities",
               "7" = "identifiers", "14" = "weights", "99" = "no_memory")
)

# The condition of an outcome list (tool, code, item, message, explanation).
engine_condition <- function(outcome, call = NULL) {
  kind <- error_kinds[[outcome$tool]][[as.character(outcome$code)]]
  if (is.null(kind)) kind <- "other"
  message <- outcome$message
  if (nzchar(outcome$explanation)) message <- paste0(message, "\n", outcome$explanation)
  structure(
    class = c(paste0("olvaren_", kind), paste0("olvaren_", outcome$tool, "_error"),
              "olvaren_error", "error", "condition"),
    list(message = message, call = call, tool = outcome$tool, code = outcome$code,
         item = outcome$item)
  )
}

# Stops with the engine's condition unless the call succeeded.
check_outcome <- function(outcome, call = NULL) {
  if (outcome$code != 0L && !(outcome$tool == "evaluate" && outcome$code == 66L)) {
    stop(engine_condition(outcome, call))
  }
  invisible(outcome)
}

# A mistake in what was handed to a function, before any engine ran.
input_error <- function(..., call = sys.call(-1)) {
  stop(structure(
    class = c("olvaren_input_error", "olvaren_error", "error", "condition"),
    list(message = paste0(...), call = call)
  ))
}

# A folder of its own for the files of one call, removed with everything in it
# when the calling function ends.
scratch_folder <- function(envir = parent.frame()) {
  folder <- tempfile("olvaren")
  dir.create(folder)
  do.call(on.exit, list(substitute(unlink(folder, recursive = TRUE), list(folder = folder)),
                        add = TRUE), envir = envir)
  folder
}
