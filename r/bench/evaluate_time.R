# Times ov_evaluate on data frames against `olvaren run` on the same data in
# files: 1,000,000 records of 20 variables (15 continuous, 5 nominal) by
# default. Run with the package installed and the program named:
#
#   OLVAREN_CLI=build/bin/olvaren R_LIBS=build/r-library Rscript r/bench/evaluate_time.R [records]
library(olvaren)
args <- commandArgs(trailingOnly = TRUE)
records <- if (length(args) > 0) as.integer(args[1]) else 1000000L
program <- Sys.getenv("OLVAREN_CLI")
stopifnot(nzchar(program), file.exists(program))

set.seed(7)
true <- as.data.frame(c(
  lapply(stats::setNames(nm = sprintf("x%02d", 1:15)),
         function(v) round(stats::rlnorm(records, 3, 1), 2)),
  lapply(stats::setNames(nm = sprintf("c%02d", 1:5)),
         function(v) factor(sample.int(5, records, replace = TRUE), levels = 1:5))))
perturb <- function(d, share, fill) {
  for (v in names(d)) {
    cells <- sample.int(records, round(share * records))
    d[[v]][cells] <- if (is.factor(d[[v]])) fill(d[[v]], cells) else NA
  }
  d
}
perturbed <- perturb(true, 0.05, function(x, cells) NA)
final <- perturbed
for (v in names(final)) {
  gone <- which(is.na(final[[v]]))
  final[[v]][gone] <- final[[v]][sample(which(!is.na(final[[v]])), length(gone), replace = TRUE)]
}

in_r <- system.time(result <- ov_evaluate(true, perturbed, final))[["elapsed"]]

folder <- tempfile("bench")
dir.create(folder)
on.exit(unlink(folder, recursive = TRUE))
files <- file.path(folder, c("true_data.txt", "perturbed_data.txt", "final_data.txt"))
sets <- list(true, perturbed, final)
for (i in 1:3) {
  d <- sets[[i]]
  utils::write.table(data.frame(id = seq_len(records), lapply(d, function(x) {
    if (is.factor(x)) as.integer(as.character(x)) else x
  })), files[i], sep = ",", row.names = FALSE, col.names = TRUE, na = "", quote = FALSE)
}
system2(program, c("describe", files[1]), stdout = FALSE)
command <- system.time(status <- system2(program, c("run", files, "--out", folder),
                                         stdout = FALSE))[["elapsed"]]
stopifnot(status == 0)
cli <- ov_read_results(file.path(folder, "true_data_res.xls"))
cat(sprintf("%d records x %d variables: ov_evaluate %.2f s, olvaren run %.2f s, ratio %.2f\n",
            records, ncol(true), in_r, command, in_r / command))
cat("same measures:", identical(result$table, cli$table), "\n")
