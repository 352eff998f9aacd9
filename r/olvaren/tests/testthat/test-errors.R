test_that("an engine's error is an R error of its tool and kind with the tool's message", {
  opt <- example_file("true_data_ss_opt.txt")
  data <- example_file("true_data.txt")
  cases <- list(
    list(call = quote(ov_compare(data, opt, records = 200, variables = 6,
                                 delineator = "comma", header = TRUE)),
         class = c("olvaren_too_few_fields", "olvaren_compare_error"), code = 56L,
         message = "not enough values in Edits record"),
    list(call = quote(ov_compare(data, tempfile(), records = 200, variables = 6,
                                 delineator = "comma", header = TRUE)),
         class = c("olvaren_edits_file", "olvaren_compare_error"), code = 2L,
         message = "Edit file empty"),
    list(call = quote(ov_summary(data.frame(a = c(1, -2, 3), b = 1:3), weights = "a")),
         class = c("olvaren_weights_file", "olvaren_summary_error"), code = 12L,
         message = "weights < 0")
  )
  for (case in cases) {
    e <- tryCatch(eval(case$call), error = function(e) e)
    for (cl in c(case$class, "olvaren_error")) expect_s3_class(e, cl)
    expect_identical(e$code, case$code)
    expect_match(conditionMessage(e), case$message, fixed = TRUE)
  }
})

test_that("mistakes in the arguments are input errors", {
  frames <- example_frames()
  expect_error(ov_evaluate(frames$true, frames$perturbed[1:10, ], frames$final),
               class = "olvaren_input_error")
  expect_error(ov_evaluate(frames$true, frames$perturbed, frames$final, key = "nope"),
               class = "olvaren_input_error")
  expect_error(ov_evaluate(frames$true, frames$perturbed[-2], frames$final),
               class = "olvaren_input_error")
  expect_error(ov_summary(data.frame(a = letters)), class = "olvaren_input_error")
  expect_error(ov_evaluate(example_file("true_data.txt"), example_file("perturbed_data.txt"),
                           example_file("final_data.txt"), options = tempfile()),
               class = "olvaren_options_file")
})
