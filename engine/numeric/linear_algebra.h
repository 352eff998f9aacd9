// Dense linear algebra for small symmetric systems. Matrices are stored by rows:
// element (i, j), 0-based, at a[i * lda + j], lda >= the number of columns. A vector of
// length len with increment inc != 0 has element k at k * inc when inc > 0 and at
// (len - 1 - k) * |inc| when inc < 0. status receives 0 when done, else the 1-based
// position of the first bad argument (checked in argument order; nothing else is touched).
#ifndef OLVAREN_ENGINE_NUMERIC_LINEAR_ALGEBRA_H
#define OLVAREN_ENGINE_NUMERIC_LINEAR_ALGEBRA_H

#include <cstdint>

namespace olvaren {

// y := alpha op(A) x + beta y, A m x n; trans 0: op(A) = A (x of length n, y of m), other:
// A transposed (x of m, y of n). beta 0 clears y unread. status 2 m < 0, 3 n < 0,
// 6 lda < max(1, n), 8 incx = 0, 11 incy = 0.
void mat_vec_update(std::int32_t trans, std::int32_t m, std::int32_t n, double alpha,
                    const double* a, std::int32_t lda, const double* x, std::int32_t incx,
                    double beta, double* y, std::int32_t incy, std::int32_t& status);

// Overwrites x by the solution of op(T) y = x, T the upper (uplo 1) or else lower triangle
// of the n x n matrix a, transposed unless trans is 0, with a unit diagonal left unread
// when diag is 1. status 4 n < 0, 6 lda < max(1, n), 8 incx = 0.
void tri_solve(std::int32_t uplo, std::int32_t trans, std::int32_t diag, std::int32_t n,
               const double* a, std::int32_t lda, double* x, std::int32_t incx,
               std::int32_t& status);

// Cholesky factor L (A = L L^T) of the symmetric positive definite n x n matrix whose
// diagonal and upper triangle a holds: L goes to the diagonal and lower triangle, the
// upper triangle is kept, recip[i] = 1 / L(i, i), det A = d1 * 2^id with 1/16 <= |d1| < 1.
// status 1 n < 1, 3 lda < n, 2 not positive definite (d1 includes the failing pivot).
void chol_factor(std::int32_t n, double* a, std::int32_t lda, double* recip, double& d1,
                 std::int32_t& id, std::int32_t& status);

}  // namespace olvaren

#endif
