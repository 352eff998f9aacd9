#' Methods for the result of an evaluation
#'
#' `print` shows the counts, the main editing measures per variable and the
#' record-level measures; `summary` gives every measure as a table with one
#' column per variable; `as.data.frame` the tidy measures; `plot` draws, for
#' the imputed cells of each continuous variable, the distribution functions
#' of the true and the final values and the scatter of final against true
#' values (base graphics).
#'
#' @param x,object An `ov_evaluation` object from [ov_evaluate()].
#' @param variables For `plot`: the variables to draw (default every
#'   continuous variable with imputed cells).
#' @param which For `plot`: `"ecdf"`, `"scatter"` or both.
#' @param ... Passed on to `print` or to the plotting functions.
#' @return `summary` an object of class `summary.ov_evaluation` (a data frame
#'   with a `measure` column and one column per variable); `as.data.frame` a
#'   data frame of `variable`, `type`, `measure` and `value`; `print` and
#'   `plot` their argument, invisibly.
#' @examples
#' data(olvaren_example)
#' result <- ov_evaluate(olvaren_example$true, olvaren_example$perturbed,
#'                       olvaren_example$final, key = "id")
#' summary(result)
#' plot(result, variables = "income")
#' @name ov_evaluation-methods
NULL

#' @rdname ov_evaluation-methods
#' @export
print.ov_evaluation <- function(x, ...) {
  counts <- x$counts
  cat("Evaluation of", counts$records, "records and", counts$variables, "variables:",
      counts$perturbed_cells, "cells perturbed,", counts$changed_cells,
      "changed by the method\n")
  main <- x$table[x$table$measure %in% c("alpha", "beta", "delta"), , drop = FALSE]
  print(main, row.names = FALSE, ...)
  if (nrow(x$records) > 0) {
    cat("Records:", paste(x$records$measure, format(x$records$value, digits = 6),
                          sep = " = ", collapse = ", "), "\n")
  }
  if (length(x$notes) > 0) cat(paste0(x$notes, "\n"), sep = "")
  invisible(x)
}

#' @rdname ov_evaluation-methods
#' @export
summary.ov_evaluation <- function(object, ...) {
  table <- object$table[!object$table$measure %in% c("Case", record_labels, "!vals"), ,
                        drop = FALSE]
  rownames(table) <- NULL
  structure(table, class = c("summary.ov_evaluation", "data.frame"))
}

#' @export
print.summary.ov_evaluation <- function(x, ...) {
  print.data.frame(x, row.names = FALSE, ...)
  invisible(x)
}

#' @rdname ov_evaluation-methods
#' @export
as.data.frame.ov_evaluation <- function(x, ...) x$measures

#' @rdname ov_evaluation-methods
#' @export
plot.ov_evaluation <- function(x, variables = NULL, which = c("ecdf", "scatter"), ...) {
  which <- match.arg(which, several.ok = TRUE)
  continuous <- unique(x$measures$variable[x$measures$type == "continuous"])
  drawn <- intersect(continuous, unique(x$imputed$variable))
  if (!is.null(variables)) drawn <- intersect(variables, drawn)
  if (length(drawn) == 0) {
    message("no continuous variable with imputed cells to draw")
    return(invisible(x))
  }
  old <- graphics::par(mfrow = c(length(drawn), length(which)), mar = c(4, 4, 2, 1))
  on.exit(graphics::par(old))
  for (v in drawn) {
    cells <- x$imputed[x$imputed$variable == v, , drop = FALSE]
    if ("ecdf" %in% which) {
      range <- range(c(cells$true, cells$final))
      graphics::plot(stats::ecdf(cells$true), main = paste(v, ": distribution functions"),
                     xlab = "value", ylab = "share of imputed cells", xlim = range,
                     col = "black", do.points = FALSE, verticals = TRUE, ...)
      graphics::plot(stats::ecdf(cells$final), add = TRUE, col = "red", do.points = FALSE,
                     verticals = TRUE)
      graphics::legend("bottomright", legend = c("true", "final"), col = c("black", "red"),
                       lty = 1, bty = "n")
    }
    if ("scatter" %in% which) {
      graphics::plot(cells$true, cells$final, main = paste(v, ": final against true"),
                     xlab = "true value", ylab = "final value", ...)
      graphics::abline(0, 1, lty = 2)
    }
  }
  invisible(x)
}
