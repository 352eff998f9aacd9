example_file <- function(name) system.file("extdata", name, package = "olvaren")

example_frames <- function() {
  read <- function(name) {
    d <- utils::read.csv(example_file(name))
    d$region <- factor(d$region, levels = 1:5)
    d$education <- factor(d$education, levels = 1:4, ordered = TRUE)
    d
  }
  list(true = read("true_data.txt"), perturbed = read("perturbed_data.txt"),
       final = read("final_data.txt"))
}

# The files of the session's temporary folder, to see that a call leaves none.
temporary_files <- function() sort(list.files(tempdir(), all.files = TRUE, recursive = TRUE))
