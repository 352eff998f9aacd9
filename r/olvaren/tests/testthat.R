library(testthat)
library(olvaren)

test_check("olvaren")
