# Data frames as the engines read them: a comma-delimited file without a header
# line, the record identifier first, each categorical variable as its codes.

type_codes <- c(continuous = 1L, ordinal = 2L, nominal = 3L)

# The codes of a factor's levels: the levels themselves when all are whole
# numbers, else their positions.
level_codes <- function(labels) {
  numbers <- suppressWarnings(as.numeric(labels))
  if (length(labels) > 0 && !anyNA(numbers) && all(numbers == round(numbers)) &&
      all(abs(numbers) < .Machine$integer.max) && !anyDuplicated(numbers)) {
    return(as.integer(numbers))
  }
  seq_along(labels)
}

is_data <- function(x) is.data.frame(x) || is.matrix(x)

# The type of every variable of data: the given one, else from the column's class.
variable_types <- function(data, types) {
  given <- if (is.null(types)) character() else unlist(types)
  if (length(given) > 0 && (is.null(names(given)) || any(!names(given) %in% names(data)))) {
    input_error("types must be named by columns of the true data: ",
                paste(setdiff(names(given), names(data)), collapse = ", "))
  }
  out <- vapply(names(data), function(name) {
    if (name %in% names(given)) {
      type <- given[[name]]
      if (is.numeric(type)) type <- names(type_codes)[match(type, type_codes)]
      if (!type %in% names(type_codes)) {
        input_error("the type of ", name, " must be continuous, ordinal or nominal")
      }
      return(type)
    }
    column <- data[[name]]
    if (is.ordered(column)) "ordinal"
    else if (is.factor(column) || is.logical(column)) "nominal"
    else if (is.numeric(column)) "continuous"
    else input_error("column ", name, " is ", class(column)[1],
                     ": make it numeric or a factor, or name its type")
  }, character(1))
  out
}

# How each variable is written: its type, its categories and the labels of a
# factor with their codes (the true data's levels first, then those only the
# other data sets hold).
variable_coding <- function(name, type, true, others) {
  column <- true[[name]]
  coding <- list(name = name, type = type, labels = NULL, codes = NULL, categories = integer())
  if (is.factor(column) || is.character(column)) {
    labels <- if (is.factor(column)) levels(column) else sort(unique(stats::na.omit(column)))
    extra <- setdiff(unique(unlist(lapply(others, function(d) {
      x <- d[[name]]
      if (is.factor(x)) levels(x) else as.character(stats::na.omit(x))
    }))), labels)
    codes <- level_codes(c(labels, extra))
    coding$labels <- c(labels, extra)
    coding$codes <- codes
    coding$categories <- codes[seq_along(labels)]
  } else if (type != "continuous") {
    values <- sort(unique(stats::na.omit(as.numeric(column))))
    if (any(values != round(values))) {
      input_error("the categorical variable ", name, " holds values that are not whole numbers")
    }
    coding$categories <- as.integer(values)
  }
  if (type != "continuous" && length(coding$categories) > 100) {
    input_error("the categorical variable ", name, " has ", length(coding$categories),
                " categories; at most 100 are possible")
  }
  coding
}

# One column as the engines read it.
coded_column <- function(x, coding) {
  if (is.factor(x) || is.character(x)) {
    if (is.null(coding$labels)) {
      input_error("variable ", coding$name, " is a factor here but numeric in the true data")
    }
    if (is.factor(x) && identical(levels(x), coding$labels[seq_len(nlevels(x))])) {
      return(coding$codes[as.integer(x)])
    }
    return(coding$codes[match(as.character(x), coding$labels)])
  }
  if (is.logical(x)) return(as.integer(x))
  if (!is.numeric(x)) input_error("column ", coding$name, " is ", class(x)[1])
  if (any(is.infinite(x))) input_error("column ", coding$name, " holds infinite values")
  if (is.integer(x) || is.double(x)) x else as.double(x)
}

# The three data sets (data frames) as columns to write, with their description.
prepare_data <- function(sets, types = NULL, key = NULL, weights = NULL, with_id = TRUE) {
  sets <- lapply(sets, function(d) if (is.matrix(d)) as.data.frame(d) else d)
  true <- sets[[1]]
  records <- nrow(true)
  if (records < 1) input_error("the true data hold no record")
  for (i in seq_along(sets)) {
    if (nrow(sets[[i]]) != records) {
      input_error("the ", names(sets)[i], " data hold ", nrow(sets[[i]]),
                  " records and the true data ", records)
    }
  }
  if (!is.null(key) && !(length(key) == 1 && key %in% names(true))) {
    input_error("key must name one column of the true data")
  }
  variables <- setdiff(names(true), key)
  if (length(variables) < 1) input_error("the true data hold no variable")
  for (i in seq_along(sets)[-1]) {
    missing <- setdiff(c(key, variables), names(sets[[i]]))
    if (length(missing) > 0) {
      input_error("the ", names(sets)[i], " data lack the columns ",
                  paste(missing, collapse = ", "))
    }
  }
  types <- variable_types(true[variables], types)
  codings <- lapply(variables, function(v) variable_coding(v, types[[v]], true, sets[-1]))
  use_weights <- 0L
  if (!is.null(weights)) {
    if (!(length(weights) == 1 && weights %in% variables)) {
      input_error("weights must name one column of the true data")
    }
    use_weights <- match(weights, variables) + as.integer(with_id)
  }
  identifier <- function(d) {
    if (is.null(key)) return(seq_len(records))
    id <- d[[key]]
    if (!is.numeric(id)) input_error("the key column ", key, " must be numeric")
    id
  }
  columns <- lapply(sets, function(d) {
    coded <- lapply(codings, function(coding) coded_column(d[[coding$name]], coding))
    if (with_id) c(list(identifier(d)), coded) else coded
  })
  list(
    columns = columns,
    codings = codings,
    description = list(
      records = records, variables = length(variables) + as.integer(with_id), delineator = 2L,
      header = 0L, use_weights = use_weights,
      names = c(if (with_id) (if (is.null(key)) "record" else key), variables),
      types = c(if (with_id) 1L, unname(type_codes[unlist(lapply(codings, `[[`, "type"))])),
      codes = c(if (with_id) list(integer()), lapply(codings, `[[`, "categories"))
    )
  )
}

# Writes each set of columns to its path through the package's compiled writer.
write_data <- function(sets, paths) {
  problems <- .Call(ov_write_data, sets, paths)
  if (length(problems) > 0) input_error(paste(problems, collapse = "; "))
  invisible(paths)
}
