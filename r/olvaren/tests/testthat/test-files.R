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

test_that("the data files hold every value as the double it is", {
  values <- c(0, 1, -1, 0.5, -0.05, 23.45, 1e10 + 0.25, 123456.7891, pi, 1e-7, 0.0001,
              -0.0001, 2^60, 1 / 3, 99999.99, -0, 1e300, NA)
  file <- tempfile()
  on.exit(unlink(file))
  olvaren:::write_data(list(list(values, seq_along(values))), file)
  written <- utils::read.csv(file, header = FALSE)
  expect_identical(written$V1, values)
  expect_identical(written$V2, seq_along(values))
})
