test_that("an evaluation leaves no file behind and its inputs as they were", {
  frames <- example_frames()
  before <- frames
  files_before <- temporary_files()
  result <- ov_evaluate(frames$true, frames$perturbed, frames$final, key = "id")
  expect_identical(temporary_files(), files_before)
  expect_identical(frames, before)
  expect_s3_class(result, "ov_evaluation")
  expect_named(as.data.frame(result), c("variable", "type", "measure", "value"))
})

test_that("the types follow the columns' classes unless named", {
  frames <- example_frames()
  result <- ov_evaluate(frames$true, frames$perturbed, frames$final, key = "id")
  types <- unique(as.data.frame(result)[c("variable", "type")])
  expect_identical(types$type[match(c("age", "region", "education"), types$variable)],
                   c("continuous", "nominal", "ordinal"))
  stats <- ov_summary(frames$true[-1], types = c(age = "nominal"))
  expect_identical(stats$type[stats$variable == "age"], "nominal")
})

test_that("factor labels that are not numbers are written as their positions", {
  frames <- example_frames()
  relabel <- function(d) {
    d$region <- factor(c("north", "east", "south", "west", "centre")[d$region],
                       levels = c("north", "east", "south", "west", "centre"))
    d
  }
  coded <- ov_evaluate(frames$true, frames$perturbed, frames$final, key = "id")
  labelled <- ov_evaluate(relabel(frames$true), relabel(frames$perturbed),
                          relabel(frames$final), key = "id")
  expect_identical(labelled$table, coded$table)
  expect_identical(ov_summary(relabel(frames$true)[-1])$categories[3], "1 2 3 4 5")
})

test_that("the counts and the imputed cells come with the measures", {
  frames <- example_frames()
  result <- ov_evaluate(frames$true, frames$perturbed, frames$final, key = "id")
  expect_equal(result$counts$perturbed_cells, 67L)
  expect_equal(result$counts$changed_cells, 68L)
  expect_identical(result$records$measure, c("A", "B", "C"))
  expect_true(all(c("age", "income", "hours") %in% result$imputed$variable))
  expect_s3_class(summary(result), "summary.ov_evaluation")
})

test_that("the report is written only where asked and never over a file", {
  frames <- example_frames()
  result <- ov_evaluate(frames$true, frames$perturbed, frames$final, key = "id")
  page <- tempfile(fileext = ".html")
  on.exit(unlink(page))
  ov_report(result, page)
  expect_match(paste(readLines(page, warn = FALSE), collapse = "\n"), "<html", fixed = TRUE)
  expect_error(ov_report(result, page), class = "olvaren_input_error")
})
