test_that("the differences of two data sets, in a file only when asked", {
  frames <- example_frames()
  differences <- ov_compare(frames$true, frames$perturbed, key = "id")
  expect_equal(nrow(differences), 67L)
  expect_equal(attr(differences, "differences"), 67L)
  first <- differences[1, ]
  expect_identical(first$variable, "income")
  expect_equal(first$x, frames$true$income[first$record])
  expect_true(is.na(first$y))
  out <- tempfile()
  on.exit(unlink(out))
  from_files <- ov_compare(example_file("true_data.txt"), example_file("perturbed_data.txt"),
                           file = out)
  expect_true(file.exists(out))
  expect_equal(from_files$x, differences$x)
})

test_that("a results table is read with its columns where they belong", {
  results <- ov_read_results(example_file("true_data_res.xls"))
  expect_identical(names(results$table), c("measure", "age", "income", "region", "education",
                                           "hours"))
  beta <- results$measures[results$measures$measure == "beta", ]
  expect_equal(beta$value, c(0.016575, 0.010526, 0.005348, 0.005319, 0.010695))
  expect_identical(unique(results$measures$type[results$measures$variable == "region"]),
                   "categorical")
  expect_equal(results$records$value[results$records$measure == "C"], 0.065)
  expect_error(ov_read_results(example_file("true_data.txt")), class = "olvaren_results_file")
})

test_that("a data file is described as olvaren describe drafts it", {
  description <- ov_describe(example_file("true_data.txt"))
  expect_equal(c(description$records, description$variables), c(200, 6))
  expect_identical(description$delineator, "comma")
  expect_identical(description$table$type[description$table$name == "region"], "nominal")
})
