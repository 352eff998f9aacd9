#include "engine/numeric/linear_algebra.h"

#include <cmath>
#include <cstddef>

namespace olvaren {
namespace {

// A vector of len elements with increment inc, negative increments counting from the end.
template <class T>
class Strided {
 public:
  Strided(T* data, std::int32_t len, std::int32_t inc)
      : start_(data + (inc > 0 ? 0
                               : static_cast<std::ptrdiff_t>(len - 1) *
                                     -static_cast<std::ptrdiff_t>(inc))),
        inc_(inc) {}
  T& operator[](std::int32_t k) const { return start_[static_cast<std::ptrdiff_t>(k) * inc_]; }

 private:
  T* start_;
  std::ptrdiff_t inc_;
};

class Matrix {
 public:
  Matrix(const double* a, std::int32_t lda) : a_(a), lda_(lda) {}
  double operator()(std::int32_t i, std::int32_t j) const {
    return a_[static_cast<std::ptrdiff_t>(i) * lda_ + j];
  }

 private:
  const double* a_;
  std::ptrdiff_t lda_;
};

bool leading_dimension_too_small(std::int32_t lda, std::int32_t columns) {
  return lda < 1 || lda < columns;
}

}  // namespace

void mat_vec_update(std::int32_t trans, std::int32_t m, std::int32_t n, double alpha,
                    const double* a, std::int32_t lda, const double* x, std::int32_t incx,
                    double beta, double* y, std::int32_t incy, std::int32_t& status) {
  if (m < 0) {
    status = 2;
  } else if (n < 0) {
    status = 3;
  } else if (leading_dimension_too_small(lda, n)) {
    status = 6;
  } else if (incx == 0) {
    status = 8;
  } else if (incy == 0) {
    status = 11;
  } else {
    status = 0;
  }
  if (status != 0) return;
  if (m == 0 || n == 0 || (alpha == 0.0 && beta == 1.0)) return;

  const bool as_stored = trans == 0;
  const std::int32_t x_len = as_stored ? n : m;
  const std::int32_t y_len = as_stored ? m : n;
  const Strided xv(x, x_len, incx);
  const Strided yv(y, y_len, incy);
  const Matrix matrix(a, lda);
  if (beta == 0.0) {
    for (std::int32_t k = 0; k < y_len; ++k) yv[k] = 0.0;
  } else if (beta != 1.0) {
    for (std::int32_t k = 0; k < y_len; ++k) yv[k] *= beta;
  }
  if (alpha == 0.0) return;
  if (as_stored) {
    for (std::int32_t i = 0; i < m; ++i) {
      double sum = 0.0;
      for (std::int32_t j = 0; j < n; ++j) sum += matrix(i, j) * xv[j];
      yv[i] += alpha * sum;
    }
  } else {
    for (std::int32_t i = 0; i < m; ++i) {
      if (xv[i] == 0.0) continue;
      const double scale = alpha * xv[i];
      for (std::int32_t j = 0; j < n; ++j) yv[j] += scale * matrix(i, j);
    }
  }
}

namespace {

// T x = b, row by row: from the last row up for an upper triangle, from the first down for
// a lower one.
void solve_by_rows(const Matrix& t, const Strided<double>& xv, std::int32_t n, bool upper,
                   bool unit) {
  if (upper) {
    for (std::int32_t i = n - 1; i >= 0; --i) {
      double sum = xv[i];
      for (std::int32_t j = i + 1; j < n; ++j) sum -= t(i, j) * xv[j];
      xv[i] = unit ? sum : sum / t(i, i);
    }
  } else {
    for (std::int32_t i = 0; i < n; ++i) {
      double sum = xv[i];
      for (std::int32_t j = 0; j < i; ++j) sum -= t(i, j) * xv[j];
      xv[i] = unit ? sum : sum / t(i, i);
    }
  }
}

// T' x = b, a solved element at a time taken out of the rest; an element solved as 0
// leaves its row of T unread.
void solve_transposed(const Matrix& t, const Strided<double>& xv, std::int32_t n, bool upper,
                      bool unit) {
  if (upper) {
    for (std::int32_t i = 0; i < n; ++i) {
      if (!unit) xv[i] /= t(i, i);
      const double solved = xv[i];
      if (solved == 0.0) continue;
      for (std::int32_t j = i + 1; j < n; ++j) xv[j] -= solved * t(i, j);
    }
  } else {
    for (std::int32_t i = n - 1; i >= 0; --i) {
      if (!unit) xv[i] /= t(i, i);
      const double solved = xv[i];
      if (solved == 0.0) continue;
      for (std::int32_t j = 0; j < i; ++j) xv[j] -= solved * t(i, j);
    }
  }
}

}  // namespace

void tri_solve(std::int32_t uplo, std::int32_t trans, std::int32_t diag, std::int32_t n,
               const double* a, std::int32_t lda, double* x, std::int32_t incx,
               std::int32_t& status) {
  if (n < 0) {
    status = 4;
  } else if (leading_dimension_too_small(lda, n)) {
    status = 6;
  } else if (incx == 0) {
    status = 8;
  } else {
    status = 0;
  }
  if (status != 0 || n == 0) return;

  const bool upper = uplo == 1;
  const bool unit = diag == 1;
  const Matrix t(a, lda);
  const Strided xv(x, n, incx);
  if (trans == 0) {
    solve_by_rows(t, xv, n, upper, unit);
  } else {
    solve_transposed(t, xv, n, upper, unit);
  }
}

void chol_factor(std::int32_t n, double* a, std::int32_t lda, double* recip, double& d1,
                 std::int32_t& id, std::int32_t& status) {
  if (n < 1) {
    status = 1;
    return;
  }
  if (lda < n) {
    status = 3;
    return;
  }
  status = 0;
  d1 = 1.0;
  id = 0;
  const auto at = [a, lda](std::int32_t i, std::int32_t j) -> double& {
    return a[static_cast<std::ptrdiff_t>(i) * lda + j];
  };
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t r = i + 1; r < n; ++r) at(r, i) = at(i, r);
    const double kept = at(i, i);
    // Column i from the diagonal down less the products of the factored columns:
    // rows i .. n-1, columns 0 .. i-1, times row i's first i elements.
    std::int32_t update_status = 0;
    mat_vec_update(0, n - i, i, -1.0, &at(i, 0), lda, &at(i, 0), 1, 1.0, &at(i, i), lda,
                   update_status);
    const double d = at(i, i);
    at(i, i) = kept;
    d1 *= d;
    if (d <= 0.0) {
      status = 2;
      return;
    }
    // A pivot so large or so small that d1 leaves the doubles cannot be scaled back.
    while (std::fabs(d1) >= 1.0 && std::isfinite(d1)) {
      d1 *= 0.0625;
      id += 4;
    }
    while (std::fabs(d1) < 0.0625 && d1 != 0.0) {
      d1 *= 16.0;
      id -= 4;
    }
    recip[i] = 1.0 / std::sqrt(d);
    for (std::int32_t r = i + 1; r < n; ++r) at(r, i) *= recip[i];
  }
  for (std::int32_t i = 0; i < n; ++i) at(i, i) = 1.0 / recip[i];
}

}  // namespace olvaren
