#' olvaren: evaluate methods of statistical data editing and imputation
#'
#' The functions of the package run the engines of the Olvaren suite in the R
#' process: [ov_evaluate()] (the whole evaluation of a method),
#' [ov_compare()], [ov_summary()], [ov_report()], [ov_describe()] and
#' [ov_read_results()]. An error of an engine is an R error of class
#' `olvaren_error`, with a class per tool (`olvaren_compare_error`,
#' `olvaren_summary_error`, `olvaren_evaluate_error`) and one per kind of error
#' (for example `olvaren_too_few_fields` or `olvaren_keys_disagree`); its
#' message is the tool's, and its fields `code` and `item` the engine's error
#' pair. A mistake in the arguments is of class `olvaren_input_error`.
#'
#' @useDynLib olvaren, .registration = TRUE
#' @keywords internal
"_PACKAGE"

#' The example data of the Olvaren suite
#'
#' 200 records of 6 variables: `id` (the record identifier), `age`, `income`,
#' `region` (nominal, categories 1 to 5), `education` (ordinal, 1 to 4) and
#' `hours`. `true` is the true data; `perturbed` a copy with errors put in and
#' about 4% of the cells missing; `final` what an editing and imputation method
#' made of it. The same data are in `extdata/` as files, with the options file
#' of the true data and the results table of their evaluation.
#'
#' @format A list of three data frames, `true`, `perturbed` and `final`, with
#'   `region` and `education` as a factor and an ordered factor.
#' @source Written by the suite's example generator with fixed seeds.
#' @examples
#' data(olvaren_example)
#' str(olvaren_example$true)
#' @name olvaren_example
#' @docType data
#' @usage data(olvaren_example)
#' @keywords datasets
NULL
