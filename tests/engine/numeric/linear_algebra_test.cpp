#include "engine/numeric/linear_algebra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace olvaren {
namespace {

using Vector = std::vector<double>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t kUnset = -777;

std::size_t idx(std::int32_t i) { return static_cast<std::size_t>(i); }

// Storage position of element k of a vector of length len with increment inc.
std::size_t position(std::int32_t k, std::int32_t len, std::int32_t inc) {
  return idx(inc > 0 ? k * inc : (len - 1 - k) * -inc);
}

Vector random_vector(std::size_t size, std::mt19937_64& random) {
  Vector v(size);
  for (double& e : v) e = std::uniform_real_distribution<>(-2, 2)(random);
  return v;
}

// Both vectors the same, NaN included.
bool same(const Vector& a, const Vector& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  }
  return true;
}

TEST(MatVecUpdate, ChecksItsArgumentsInOrder) {
  struct Case {
    const char* name;
    std::int32_t m, n, lda, incx, incy, status;
  };
  const std::vector<Case> cases = {
      {"m < 0", -1, -1, 0, 0, 0, 2},  {"n < 0", 2, -1, 0, 0, 0, 3},
      {"lda < n", 2, 3, 2, 0, 0, 6},  {"lda < 1", 2, 0, 0, 0, 0, 6},
      {"incx = 0", 2, 3, 3, 0, 0, 8}, {"incy = 0", 2, 3, 3, 1, 0, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector a(6, 1.0);
    const Vector x(3, 1.0);
    Vector y = {5, 6, 7};
    std::int32_t status = kUnset;
    mat_vec_update(0, c.m, c.n, 1.0, a.data(), c.lda, x.data(), c.incx, 0.0, y.data(), c.incy,
                   status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(y, (Vector{5, 6, 7}));
  }
}

// y = alpha op(A) x + beta y element by element, op(A) = A unless transposed.
void reference_update(bool plain, const Vector& a, std::int32_t lda, const Vector& x,
                      std::int32_t x_len, std::int32_t incx, double alpha, double beta, Vector& y,
                      std::int32_t y_len, std::int32_t incy) {
  for (std::int32_t k = 0; k < y_len; ++k) {
    double sum = 0;
    for (std::int32_t l = 0; l < x_len; ++l) {
      const double element = plain ? a[idx(k * lda + l)] : a[idx(l * lda + k)];
      sum += element * x[position(l, x_len, incx)];
    }
    double& target = y[position(k, y_len, incy)];
    target = alpha * sum + beta * target;
  }
}

// Every combination of the listed arguments of mat_vec_update, in a fixed order.
struct MatVecCase {
  std::int32_t trans, m, n;
  double alpha, beta;
  std::int32_t incx, incy;
};
std::vector<MatVecCase> mat_vec_cases() {
  const std::vector<std::int32_t> sizes = {0, 1, 3, 7};
  std::vector<MatVecCase> cases;
  for (const std::int32_t trans : {0, 1, -2}) {
    for (const std::int32_t m : sizes) {
      for (const std::int32_t n : sizes) {
        for (const double alpha : {0.0, 1.0, -1.5}) {
          for (const double beta : {0.0, 1.0, 0.5}) {
            for (const std::int32_t incx : {1, 2, -1, -3}) {
              for (const std::int32_t incy : {1, -2}) {
                cases.push_back({trans, m, n, alpha, beta, incx, incy});
              }
            }
          }
        }
      }
    }
  }
  return cases;
}

TEST(MatVecUpdate, AgreesWithARowMajorReference) {
  std::mt19937_64 random(17);
  int checked = 0;
  for (const MatVecCase& c : mat_vec_cases()) {
    const auto [trans, m, n, alpha, beta, incx, incy] = c;
    SCOPED_TRACE("trans " + std::to_string(trans) + " m " + std::to_string(m) + " n " +
                 std::to_string(n) + " alpha " + std::to_string(alpha) + " beta " +
                 std::to_string(beta) + " incx " + std::to_string(incx) + " incy " +
                 std::to_string(incy));
    const std::int32_t lda = n + 2;
    const std::int32_t x_len = trans == 0 ? n : m;
    const std::int32_t y_len = trans == 0 ? m : n;
    const Vector a = random_vector(idx(m * lda), random);
    const Vector x = random_vector(idx(std::max(1, x_len * std::abs(incx))), random);
    Vector y = random_vector(idx(std::max(1, y_len * std::abs(incy))), random);
    Vector expected = y;
    if (m > 0 && n > 0) {
      reference_update(trans == 0, a, lda, x, x_len, incx, alpha, beta, expected, y_len, incy);
    }
    std::int32_t status = kUnset;
    mat_vec_update(trans, m, n, alpha, a.data(), lda, x.data(), incx, beta, y.data(), incy, status);
    ASSERT_EQ(status, 0);
    for (std::size_t i = 0; i < y.size(); ++i) ASSERT_NEAR(y[i], expected[i], 1e-12);
    ++checked;
  }
  EXPECT_EQ(checked, 3 * 4 * 4 * 3 * 3 * 4 * 2);
}

TEST(MatVecUpdate, LeavesYAloneOrClearsItUnread) {
  const Vector a = {1, 2, kNaN, 3, 4, kNaN};  // 2 x 2, lda 3
  std::int32_t status = kUnset;

  // beta 0 clears y even where it held NaN.
  Vector y = {kNaN, kNaN};
  const Vector x = {1, 1};
  mat_vec_update(0, 2, 2, 1.0, a.data(), 3, x.data(), 1, 0.0, y.data(), 1, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(y, (Vector{3, 7}));

  // alpha 0 with beta 1, or an empty matrix, changes nothing, NaN included.
  for (const auto& [m, n, alpha, beta] :
       {std::tuple{2, 2, 0.0, 1.0}, std::tuple{0, 2, 1.0, 0.0}, std::tuple{2, 0, 1.0, 0.0}}) {
    Vector untouched = {kNaN, 4};
    const Vector nan_x = {kNaN, kNaN};
    status = kUnset;
    mat_vec_update(0, m, n, alpha, a.data(), 3, nan_x.data(), 1, beta, untouched.data(), 1, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(same(untouched, Vector{kNaN, 4}));
  }

  // Transposed, a row whose x element is exactly 0 is not read.
  const Vector rows = {1, 2, kNaN, kNaN, kNaN, kNaN};  // row 1 is all NaN
  Vector z = {10, 20};
  const Vector x0 = {3, 0};
  status = kUnset;
  mat_vec_update(1, 2, 2, 2.0, rows.data(), 3, x0.data(), 1, 1.0, z.data(), 1, status);
  EXPECT_EQ(z, (Vector{16, 32}));

  // incx = -1 reads x from its last element backwards.
  Vector w = {0, 0};
  const Vector reversed = {1, 0};  // element 0 is the 0 stored last
  status = kUnset;
  mat_vec_update(0, 2, 2, 1.0, a.data(), 3, reversed.data(), -1, 0.0, w.data(), 1, status);
  EXPECT_EQ(w, (Vector{2, 4}));
}

TEST(TriSolve, ChecksItsArgumentsInOrder) {
  struct Case {
    const char* name;
    std::int32_t n, lda, incx, status;
  };
  const std::vector<Case> cases = {
      {"n < 0", -1, 0, 0, 4},
      {"lda < n", 3, 2, 0, 6},
      {"lda < 1", 0, 0, 0, 6},
      {"incx = 0", 3, 3, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector a(9, 1.0);
    Vector x = {5, 6, 7};
    std::int32_t status = kUnset;
    tri_solve(0, 0, 0, c.n, a.data(), c.lda, x.data(), c.incx, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(x, (Vector{5, 6, 7}));
  }
  Vector x = {kNaN};
  std::int32_t status = kUnset;
  tri_solve(0, 0, 0, 0, nullptr, 1, x.data(), 1, status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::isnan(x[0]));
}

TEST(TriSolve, SolvesTheListedLowerSystem) {
  const double r2 = std::sqrt(2.0);
  const Vector l = {2, 0, 1, r2};
  Vector x = {2, 3};
  std::int32_t status = kUnset;
  tri_solve(0, 0, 0, 2, l.data(), 2, x.data(), 1, status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(x[0], 1.0);
  EXPECT_DOUBLE_EQ(x[1], r2);
}

// A triangle of order n in rows of lda, its diagonal left out when it is a unit one.
// Everything outside the triangle in use is NaN, so reading it shows; off-diagonal
// elements of order 1/n keep the system well conditioned.
Vector random_triangle(std::int32_t n, std::int32_t lda, bool upper, bool unit,
                       std::mt19937_64& random) {
  Vector a(idx(n * lda), kNaN);
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) {
      const bool in_triangle = upper ? j > i : j < i;
      if (in_triangle) a[idx(i * lda + j)] = std::uniform_real_distribution<>(-1, 1)(random) / n;
      if (i == j && !unit) a[idx(i * lda + j)] = std::uniform_real_distribution<>(1, 3)(random);
    }
  }
  return a;
}

// Every combination of the listed arguments of tri_solve, in a fixed order.
struct TriSolveCase {
  std::int32_t uplo, trans, diag, n, incx;
};
std::vector<TriSolveCase> tri_solve_cases() {
  std::vector<TriSolveCase> cases;
  for (const std::int32_t uplo : {1, 0, 2}) {
    for (const std::int32_t trans : {0, 1, -1}) {
      for (const std::int32_t diag : {1, 0, 3}) {
        for (const std::int32_t n : {1, 2, 5, 40}) {
          for (const std::int32_t incx : {1, 3, -1, -2})
            cases.push_back({uplo, trans, diag, n, incx});
        }
      }
    }
  }
  return cases;
}

TEST(TriSolve, SolvesEveryTriangleAndReadsNothingElse) {
  std::mt19937_64 random(23);
  for (const TriSolveCase& c : tri_solve_cases()) {
    const auto [uplo, trans, diag, n, incx] = c;
    SCOPED_TRACE("uplo " + std::to_string(uplo) + " trans " + std::to_string(trans) + " diag " +
                 std::to_string(diag) + " n " + std::to_string(n) + " incx " +
                 std::to_string(incx));
    const bool upper = uplo == 1;
    const bool unit = diag == 1;
    const std::int32_t lda = n + 3;
    const Vector a = random_triangle(n, lda, upper, unit, random);
    const Vector solution = random_vector(idx(n), random);
    Vector x(idx(n * std::abs(incx)), kNaN);
    const auto t = [&](std::int32_t i, std::int32_t j) {
      if (i == j) return unit ? 1.0 : a[idx(i * lda + j)];
      return (upper ? j > i : j < i) ? a[idx(i * lda + j)] : 0.0;
    };
    for (std::int32_t k = 0; k < n; ++k) {
      double sum = 0;
      for (std::int32_t j = 0; j < n; ++j) {
        sum += (trans == 0 ? t(k, j) : t(j, k)) * solution[idx(j)];
      }
      x[position(k, n, incx)] = sum;
    }
    std::int32_t status = kUnset;
    tri_solve(uplo, trans, diag, n, a.data(), lda, x.data(), incx, status);
    ASSERT_EQ(status, 0);
    for (std::int32_t k = 0; k < n; ++k) {
      ASSERT_NEAR(x[position(k, n, incx)], solution[idx(k)], 1e-9) << "element " << k;
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (std::abs(incx) > 1 && i % idx(std::abs(incx)) != 0) {
        ASSERT_TRUE(std::isnan(x[i]));
      }
    }
  }
}

TEST(TriSolve, TransposedSkipsTheRowOfAZeroSolution) {
  // Upper, transposed: y(0) = 0, so row 0 beyond the diagonal (infinite) is not used.
  const double inf = std::numeric_limits<double>::infinity();
  const Vector a = {2, inf, 0, 4};
  Vector x = {0, 8};
  std::int32_t status = kUnset;
  tri_solve(1, 1, 0, 2, a.data(), 2, x.data(), 1, status);
  EXPECT_EQ(x, (Vector{0, 2}));
}

TEST(CholFactor, FactorsTheListedMatrices) {
  const double r2 = std::sqrt(2.0);
  Vector a = {4, 2, kNaN, 3};  // the lower element is not read
  Vector recip(2, kNaN);
  double d1 = kNaN;
  std::int32_t id = kUnset;
  std::int32_t status = kUnset;
  chol_factor(2, a.data(), 2, recip.data(), d1, id, status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(a[0], 2.0);
  EXPECT_EQ(a[1], 2.0);
  EXPECT_DOUBLE_EQ(a[2], 1.0);
  EXPECT_DOUBLE_EQ(a[3], r2);
  EXPECT_DOUBLE_EQ(recip[0], 0.5);
  EXPECT_DOUBLE_EQ(recip[1], 1 / r2);
  EXPECT_EQ(d1, 0.5);
  EXPECT_EQ(id, 4);

  // Not positive definite at the second column: the diagonal keeps the input and d1
  // the product 1 * (1 - 4) of the pivots, scaled.
  Vector b = {1, 2, kNaN, 1};
  recip.assign(2, kNaN);
  chol_factor(2, b.data(), 2, recip.data(), d1, id, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(b[0], 1.0);
  EXPECT_EQ(b[3], 1.0);
  EXPECT_EQ(b[2], 2.0);  // column 0 below the diagonal: 2 / 1
  EXPECT_EQ(recip[0], 1.0);
  EXPECT_TRUE(std::isnan(recip[1]));
  EXPECT_EQ(d1, -3.0 / 16);
  EXPECT_EQ(id, 4);
}

TEST(CholFactor, ChecksItsArgumentsInOrder) {
  struct Case {
    const char* name;
    std::int32_t n, lda, status;
  };
  const std::vector<Case> cases = {
      {"n = 0", 0, 0, 1},
      {"n < 0", -2, -5, 1},
      {"lda = n - 1", 3, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector a(9, 1.0);
    Vector recip(3, 9.0);
    double d1 = 9.0;
    std::int32_t id = kUnset;
    std::int32_t status = kUnset;
    chol_factor(c.n, a.data(), c.lda, recip.data(), d1, id, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(a, Vector(9, 1.0));
    EXPECT_EQ(recip, Vector(3, 9.0));
    EXPECT_EQ(d1, 9.0);
    EXPECT_EQ(id, kUnset);
  }
}

// v^T A^-1 v and A^-1 v by Gaussian elimination with partial pivoting on a copy.
Vector solve_plainly(std::vector<Vector> m, Vector v) {
  const std::size_t n = v.size();
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < n; ++r) {
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
    }
    std::swap(m[col], m[pivot]);
    std::swap(v[col], v[pivot]);
    for (std::size_t r = col + 1; r < n; ++r) {
      const double factor = m[r][col] / m[col][col];
      for (std::size_t c = col; c < n; ++c) m[r][c] -= factor * m[col][c];
      v[r] -= factor * v[col];
    }
  }
  Vector z(n);
  for (std::size_t i = n; i-- > 0;) {
    double sum = v[i];
    for (std::size_t c = i + 1; c < n; ++c) sum -= m[i][c] * z[c];
    z[i] = sum / m[i][i];
  }
  return z;
}

// A = B B^T + n I, symmetric positive definite, for a random B of order n.
std::vector<Vector> random_positive_definite(std::int32_t n, std::mt19937_64& random) {
  std::vector<Vector> b(idx(n), Vector(idx(n)));
  for (Vector& row : b) row = random_vector(idx(n), random);
  std::vector<Vector> full(idx(n), Vector(idx(n)));
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) {
      double sum = i == j ? n : 0.0;
      for (std::int32_t k = 0; k < n; ++k) sum += b[idx(i)][idx(k)] * b[idx(j)][idx(k)];
      full[idx(i)][idx(j)] = sum;
    }
  }
  return full;
}

TEST(CholFactor, AgreesWithThePlainNormalEquations) {
  std::mt19937_64 random(29);
  for (const std::int32_t n : {1, 2, 3, 10, 57, 250}) {
    SCOPED_TRACE("n " + std::to_string(n));
    const std::int32_t lda = n == 250 ? 250 + 6 : n + 3;
    const std::vector<Vector> full = random_positive_definite(n, random);
    const double padding = -12345.0;
    Vector a(idx(n * lda), padding);
    for (std::int32_t i = 0; i < n; ++i) {
      for (std::int32_t j = 0; j < n; ++j)
        a[idx(i * lda + j)] = j >= i ? full[idx(i)][idx(j)] : kNaN;
    }
    Vector recip(idx(n), kNaN);
    double d1 = kNaN;
    std::int32_t id = kUnset;
    std::int32_t status = kUnset;
    chol_factor(n, a.data(), lda, recip.data(), d1, id, status);
    ASSERT_EQ(status, 0);

    const auto l = [&](std::int32_t i, std::int32_t j) { return a[idx(i * lda + j)]; };
    double log2_pivots = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      EXPECT_DOUBLE_EQ(recip[idx(i)], 1 / l(i, i));
      log2_pivots += 2 * std::log2(l(i, i));
      for (std::int32_t j = 0; j < lda; ++j) {
        if (j >= n) {
          ASSERT_EQ(l(i, j), padding);
        } else if (j > i) {
          ASSERT_EQ(l(i, j), full[idx(i)][idx(j)]);  // the upper triangle is kept
        } else {
          double product = 0;  // (L L^T)(i, j)
          for (std::int32_t k = 0; k <= j; ++k) product += l(i, k) * l(j, k);
          ASSERT_NEAR(product, full[idx(i)][idx(j)], 1e-10 * n);
        }
      }
    }
    EXPECT_GE(std::fabs(d1), 0.0625);
    EXPECT_LT(std::fabs(d1), 1.0);
    EXPECT_EQ(id % 4, 0);
    EXPECT_NEAR(id + std::log2(d1), log2_pivots, 1e-9 * std::max(1.0, log2_pivots));

    // v^T A^-1 v as the sum of squares of the solution of L y = v, and A^-1 v by a
    // second, transposed solve, against the plain normal equations.
    const Vector v = random_vector(idx(n), random);
    const Vector z = solve_plainly(full, v);
    double quadratic = 0;
    for (std::int32_t i = 0; i < n; ++i) quadratic += v[idx(i)] * z[idx(i)];
    Vector y = v;
    tri_solve(0, 0, 0, n, a.data(), lda, y.data(), 1, status);
    ASSERT_EQ(status, 0);
    double sum_of_squares = 0;
    for (const double e : y) sum_of_squares += e * e;
    EXPECT_NEAR(sum_of_squares, quadratic, 1e-10 * quadratic);
    tri_solve(0, 1, 0, n, a.data(), lda, y.data(), 1, status);
    ASSERT_EQ(status, 0);
    for (std::int32_t i = 0; i < n; ++i) ASSERT_NEAR(y[idx(i)], z[idx(i)], 1e-10);
  }
}

TEST(CholFactor, EndsWhenThePivotProductLeavesTheDoubles) {
  // An infinite pivot, and pivots 2^-1030 and 2^-1074 whose scaled product rounds to 0:
  // d1 cannot be brought back into range, and the factorization still ends.
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Vector a;
    double d1;
  };
  const std::vector<Case> cases = {
      {"infinite pivot", {inf}, inf},
      {"vanishing product", {std::ldexp(1.0, -1030), 0, 0, std::ldexp(1.0, -1074)}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector a = c.a;
    const auto n = static_cast<std::int32_t>(c.a.size() == 1 ? 1 : 2);
    Vector recip(idx(n));
    double d1 = kNaN;
    std::int32_t id = kUnset;
    std::int32_t status = kUnset;
    chol_factor(n, a.data(), n, recip.data(), d1, id, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(d1, c.d1);
  }
}

}  // namespace
}  // namespace olvaren
