# The same evaluation through the package and through `olvaren run`, whose
# program the test scripts name in OLVAREN_CLI.

cli_program <- function() {
  program <- Sys.getenv("OLVAREN_CLI")
  if (!nzchar(program)) {
    skip("OLVAREN_CLI does not name the olvaren program (scripts/test.sh sets it)")
  }
  expect_true(file.exists(program), info = program)
  program
}

test_that("ov_evaluate gives the measures of olvaren run, from data frames and from files", {
  program <- cli_program()
  out <- tempfile("cli")
  on.exit(unlink(out, recursive = TRUE))
  status <- system2(program, c("run", example_file("true_data.txt"),
                               example_file("perturbed_data.txt"),
                               example_file("final_data.txt"), "--out", out),
                    stdout = FALSE, stderr = FALSE)
  expect_equal(status, 0L)
  cli <- ov_read_results(file.path(out, "true_data_res.xls"))

  frames <- example_frames()
  from_frames <- ov_evaluate(frames$true, frames$perturbed, frames$final, key = "id",
                             na_bound = 0, na_value = 0)
  from_files <- ov_evaluate(example_file("true_data.txt"), example_file("perturbed_data.txt"),
                            example_file("final_data.txt"))
  expect_identical(from_frames$table, cli$table)
  expect_identical(from_files$table, cli$table)
  expect_identical(from_frames$measures$value, cli$measures$value)
  expect_identical(from_frames$records, cli$records)
})

test_that("the probabilities of a data frame give the measures of olvaren run", {
  program <- cli_program()
  out <- tempfile("cli")
  on.exit(unlink(out, recursive = TRUE))
  status <- system2(program, c("run", example_file("true_data.txt"),
                               example_file("perturbed_data.txt"),
                               example_file("final_data.txt"), "--out", out,
                               "--probabilities", example_file("probabilities.txt"),
                               "--ids", example_file("identifiers.txt"),
                               "--prob-delin", "comma"),
                    stdout = FALSE, stderr = FALSE)
  expect_equal(status, 0L)
  cli <- ov_read_results(file.path(out, "true_data_res.xls"))
  frames <- example_frames()
  probabilities <- utils::read.csv(example_file("probabilities.txt"), header = FALSE)
  result <- ov_evaluate(frames$true, frames$perturbed, frames$final, key = "id",
                        na_bound = 0, na_value = 0, probabilities = probabilities)
  expect_true("G" %in% result$records$measure)
  expect_identical(result$table, cli$table)
})

test_that("an engine's condition holds the command line's explanation under the tool's message", {
  program <- cli_program()
  out <- tempfile("cli")
  on.exit(unlink(out, recursive = TRUE))
  missing <- file.path(out, "no_such_file.txt")
  files <- example_file(c("true_data.txt", "perturbed_data.txt", "final_data.txt"))
  ids <- example_file("identifiers.txt")
  cases <- list(
    list(arguments = c("compare", files[1], missing, file.path(out, "diff.txt")),
         call = quote(ov_compare(files[1], missing, records = 200, variables = 6,
                                 delineator = "comma", header = TRUE)),
         class = "olvaren_edits_file"),
    list(arguments = c("run", files, "--out", out, "--probabilities", missing, "--ids", ids),
         call = quote(ov_evaluate(files[1], files[2], files[3], probabilities = missing,
                                  ids = ids)),
         class = "olvaren_probabilities")
  )
  for (case in cases) {
    printed <- suppressWarnings(system2(program, case$arguments, stdout = FALSE, stderr = TRUE))
    expect_false(is.null(attr(printed, "status")))
    e <- tryCatch(eval(case$call), error = function(e) e)
    expect_s3_class(e, case$class)
    lines <- strsplit(conditionMessage(e), "\n", fixed = TRUE)[[1]]
    at <- match(lines[1], printed)
    expect_false(is.na(at))
    expect_match(lines[2], "does not exist", fixed = TRUE)
    expect_identical(lines, printed[at + 0:1])
  }
})
