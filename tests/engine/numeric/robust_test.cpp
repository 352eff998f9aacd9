#include "engine/numeric/robust.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/common/allocation_faults.h"

namespace olvaren {
namespace {

constexpr double K = kMadScale;
constexpr double kUnwritten = 777.0;

std::int32_t size_of(const std::vector<double>& v) { return static_cast<std::int32_t>(v.size()); }

// The h-th smallest absolute deviation from the median, by sorting everything.
double reference_mad(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const std::size_t h = (n + 1) / 2;
  const double median = n % 2 == 1 ? values[h - 1] : (values[h - 1] + values[h]) * 0.5;
  std::vector<double> deviations;
  deviations.reserve(values.size());
  for (const double v : values) deviations.push_back(std::fabs(v - median));
  std::sort(deviations.begin(), deviations.end());
  return deviations[h - 1] * K;
}

TEST(ScaledMad, GivesTheListedValues) {
  struct Case {
    std::vector<double> values;
    std::int32_t code;
    double mad;  // kUnwritten when the code leaves it alone
  };
  const std::vector<Case> cases = {
      {{1, 5}, 0, 2 * K},
      {{5, 1}, 0, 2 * K},
      {{-3, -3}, 0, 0},
      {{1, 2, 3, 4, 100}, 0, 1 * K},
      {{100, 4, 1, 3, 2}, 0, 1 * K},
      {{1, 2, 3, 4}, 0, 0.5 * K},
      {{2, 2, 2, 2, 2}, 0, 0},
      {{1, 1, 9}, 0, 0},
      {{1, 9, 9, 9}, 0, 0},
      {{0, 10, 11, 30}, 0, 0.5 * K},
      {{7}, 1, kUnwritten},
      {{}, 1, kUnwritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values));
    double mad = kUnwritten;
    ASSERT_EQ(scaled_mad(size_of(c.values), c.values.data(), &mad), c.code);
    EXPECT_DOUBLE_EQ(mad, c.mad);
  }
  double mad = kUnwritten;
  EXPECT_EQ(scaled_mad(-4, nullptr, &mad), 1);
  EXPECT_EQ(mad, kUnwritten);
}

TEST(ScaledMad, WalkAgreesWithAFullSort) {
  std::mt19937_64 random(5);
  for (std::int32_t n = 3; n <= 60; ++n) {
    for (int trial = 0; trial < 30; ++trial) {
      std::vector<double> values(static_cast<std::size_t>(n));
      const int kind = trial % 3;
      for (double& v : values) {
        if (kind == 0) v = std::uniform_real_distribution<>(-100, 100)(random);
        if (kind == 1) v = static_cast<double>(random() % 5);                         // many ties
        if (kind == 2) v = std::exp(std::uniform_real_distribution<>(0, 8)(random));  // skewed
      }
      double mad = kUnwritten;
      ASSERT_EQ(scaled_mad(n, values.data(), &mad), 0);
      if (n % 2 == 1) {
        ASSERT_EQ(mad, reference_mad(values)) << "n " << n << " trial " << trial;
      } else {
        // The two middle values lie equally far from their mean but for its rounding;
        // the walk takes the upper one's distance.
        double largest = 0;
        for (const double v : values) largest = std::max(largest, std::fabs(v));
        ASSERT_NEAR(mad, reference_mad(values), 4e-16 * largest * K)
            << "n " << n << " trial " << trial;
      }
    }
  }
}

// The documented reweighting, written plainly with the full-sort scale.
struct Fit {
  double slope, t_value, mse, r2;
};

Fit reference_fit(const std::vector<double>& x, const std::vector<double>& y,
                  const std::vector<double>* w, double c, double tol) {
  const std::size_t n = x.size();
  const auto weight = [&](std::size_t i) { return w == nullptr ? 1.0 : (*w)[i]; };
  double b = 0;
  double first = 0;
  double q = 0;
  double sxx = 0;
  for (int fit = 1; fit <= 49; ++fit) {
    double sxy = 0;
    sxx = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double r = std::fabs(y[i] - b * x[i]) * q;
      const double f = (r > c ? c / r : 1.0) * weight(i);
      sxy += f * x[i] * y[i];
      sxx += f * x[i] * x[i];
    }
    b = sxy / sxx;
    if (fit == 1) first = b;
    if (fit > 1 && std::fabs(b - first) < tol) break;
    std::vector<double> e(n);
    for (std::size_t i = 0; i < n; ++i) e[i] = y[i] - b * x[i];
    q = 1 / reference_mad(e);
  }
  double sw = 0, sx = 0, sy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sw += weight(i);
    sx += weight(i) * x[i];
    sy += weight(i) * y[i];
  }
  const double mx = sx / sw;
  const double my = sy / sw;
  double cxy = 0, cxx = 0, cyy = 0, ssr = 0;
  for (std::size_t i = 0; i < n; ++i) {
    cxy += weight(i) * (x[i] - mx) * (y[i] - my);
    cxx += weight(i) * (x[i] - mx) * (x[i] - mx);
    cyy += weight(i) * (y[i] - my) * (y[i] - my);
    ssr += weight(i) * (y[i] - b * x[i]) * (y[i] - b * x[i]);
  }
  return {b, std::sqrt(sxx) * (b - 1) * q, ssr / static_cast<double>(n - 1),
          cxy * cxy / (cxx * cyy)};
}

TEST(RobustSlope, DownWeightsAGrossOutlier) {
  // y = 2x plus small noise, one record far off: least squares is pulled away from 2,
  // the reweighted fits come back to it.
  std::mt19937_64 random(3);
  std::vector<double> x, y;
  for (int i = 1; i <= 40; ++i) {
    x.push_back(i);
    y.push_back(2 * i + std::uniform_real_distribution<>(-0.5, 0.5)(random));
  }
  y[20] = 900;
  double sxy = 0, sxx = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxy += x[i] * y[i];
    sxx += x[i] * x[i];
  }
  EXPECT_GT(sxy / sxx, 2.5);

  struct Case {
    const char* name;
    double tol;
  };
  // tol 0 never ends early (49 fits); a huge tol ends at the second fit.
  for (const Case c : {Case{"49 fits", 0.0}, Case{"tol 1e-5", 1e-5}, Case{"two fits", 1e300}}) {
    SCOPED_TRACE(c.name);
    const Fit expected = reference_fit(x, y, nullptr, 2.0, c.tol);
    Fit got{kUnwritten, kUnwritten, kUnwritten, kUnwritten};
    ASSERT_EQ(robust_slope(size_of(x), x.data(), y.data(), nullptr, &got.slope, &got.t_value,
                           &got.mse, &got.r2, 2.0, c.tol),
              0);
    EXPECT_NEAR(got.slope, expected.slope, 1e-12);
    EXPECT_NEAR(got.t_value, expected.t_value, 1e-9 * std::fabs(expected.t_value));
    EXPECT_NEAR(got.mse, expected.mse, 1e-9 * expected.mse);
    EXPECT_NEAR(got.r2, expected.r2, 1e-12);
  }
  Fit robust{};
  ASSERT_EQ(robust_slope(size_of(x), x.data(), y.data(), nullptr, &robust.slope, &robust.t_value,
                         &robust.mse, &robust.r2, 2.0, 1e-5),
            0);
  EXPECT_NEAR(robust.slope, 2.0, 0.02);
}

TEST(RobustSlope, UsesTheRecordWeights) {
  std::mt19937_64 random(9);
  std::vector<double> x, y, w;
  for (int i = 0; i < 30; ++i) {
    x.push_back(std::uniform_real_distribution<>(1, 50)(random));
    y.push_back(1.5 * x.back() + std::uniform_real_distribution<>(-3, 3)(random));
    w.push_back(std::uniform_real_distribution<>(0.5, 4)(random));
  }
  for (const double tol : {0.0, 1e-5, 1e300}) {
    SCOPED_TRACE(tol);
    const Fit expected = reference_fit(x, y, &w, 2.0, tol);
    Fit got{};
    ASSERT_EQ(robust_slope(size_of(x), x.data(), y.data(), w.data(), &got.slope, &got.t_value,
                           &got.mse, &got.r2, 2.0, tol),
              0);
    EXPECT_NEAR(got.slope, expected.slope, 1e-12);
    EXPECT_NEAR(got.t_value, expected.t_value, 1e-9 * std::fabs(expected.t_value));
    EXPECT_NEAR(got.mse, expected.mse, 1e-9 * expected.mse);
    EXPECT_NEAR(got.r2, expected.r2, 1e-12);
  }
}

TEST(RobustSlope, ReportsEachFailureAndWritesOnlyWhatItMay) {
  struct Case {
    const char* name;
    std::vector<double> x, y, w;  // w empty: equal weights
    std::int32_t code;
    bool slope_written, rest_written;
    double r2;  // checked when the results are written
  };
  const std::vector<Case> cases = {
      {"n = 1", {2}, {3}, {}, 1, false, false, 0},
      {"y = x: residual scale 0", {1, 2, 3, 4}, {1, 2, 3, 4}, {}, -5, false, false, 0},
      {"x all 0", {0, 0, 0}, {1, 2, 3}, {}, -1, false, false, 0},
      {"weights all 0", {1, 2, 3}, {1, 5, 2}, {0, 0, 0}, -1, false, false, 0},
      {"weights summing to 0", {1, 2, 3, 4}, {1, 5, 2, 6}, {1, -1, 2, -2}, 4, true, false, 0},
      {"constant y", {1, 2, 3, 4, 5}, {3, 3, 3, 3, 3}, {}, 0, true, true, -1.0},
      {"constant x", {2, 2, 2, 2}, {1, 4, 2, 8}, {}, 0, true, true, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fit got{kUnwritten, kUnwritten, kUnwritten, kUnwritten};
    ASSERT_EQ(robust_slope(size_of(c.x), c.x.data(), c.y.data(), c.w.empty() ? nullptr : c.w.data(),
                           &got.slope, &got.t_value, &got.mse, &got.r2, 2.0, 1e-5),
              c.code);
    EXPECT_EQ(got.slope != kUnwritten, c.slope_written);
    EXPECT_EQ(got.t_value != kUnwritten, c.slope_written);
    EXPECT_EQ(got.mse != kUnwritten, c.rest_written);
    EXPECT_EQ(got.r2 != kUnwritten, c.rest_written);
    if (c.rest_written) {
      EXPECT_EQ(got.r2, c.r2);
    }
  }
}

TEST(RobustSlope, AResidualScaleLeftOnlyByRoundingIsZero) {
  struct Case {
    const char* name;
    std::vector<double> x, y, w;  // w empty: equal weights
    std::int32_t code;
  };
  // All but one or three pairs exact: the fits come back to a slope within a unit of
  // the last digit of 1, and the exact pairs' residuals are rounding.
  const std::vector<Case> cases = {
      {"weighted, one pair off",
       {18.2, 54.5, 97.5, 30.5, 43},
       {18.2, 54.5, 97.5, 30.5, 21.5},
       {3, 8.0 / 7, 29.0 / 7, 13.0 / 7, 27.0 / 7},
       -5},
      {"three pairs off",
       {43.1, 23.8, 20.7, 28.7, 113.05, 92.5, 24.3, 50.64, 50.8, 36.7, 41.5, 61.18, 98.4, 31},
       {43.1, 23.8, 20.7, 28.7, 66.5, 92.5, 24.3, 21.1, 50.8, 36.7, 41.5, 26.6, 98.4, 31},
       {},
       -5},
      // Residuals of 1e-9 of the values are a spread, not rounding.
      {"a small spread", {1, 2, 3, 4, 5}, {1 + 1e-9, 2 - 1e-9, 3 + 2e-9, 4, 5 - 2e-9}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fit got{kUnwritten, kUnwritten, kUnwritten, kUnwritten};
    EXPECT_EQ(robust_slope(size_of(c.x), c.x.data(), c.y.data(), c.w.empty() ? nullptr : c.w.data(),
                           &got.slope, &got.t_value, &got.mse, &got.r2, 2.0, 1e-5),
              c.code);
    EXPECT_EQ(got.t_value != kUnwritten, c.code == 0);
  }
}

TEST(RobustSlope, GivesTheLeastSquaresFitWhenTheFirstTwoAgree) {
  // The outlier-free line: the second fit stays within tol of the first, so the
  // results are those of the weighted fit through the origin with its residual scale.
  const std::vector<double> x = {1, 2, 3, 4, 5, 6};
  const std::vector<double> y = {1.1, 1.9, 3.2, 3.9, 5.1, 5.8};
  double sxy = 0, sxx = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxy += x[i] * y[i];
    sxx += x[i] * x[i];
  }
  const double b = sxy / sxx;
  std::vector<double> e;
  for (std::size_t i = 0; i < x.size(); ++i) e.push_back(y[i] - b * x[i]);
  Fit got{};
  ASSERT_EQ(robust_slope(size_of(x), x.data(), y.data(), nullptr, &got.slope, &got.t_value,
                         &got.mse, &got.r2, 100.0, 1e-5),
            0);
  EXPECT_DOUBLE_EQ(got.slope, b);
  EXPECT_DOUBLE_EQ(got.t_value, std::sqrt(sxx) * (b - 1) / reference_mad(e));
}

// Columns that decide whether selection and the ordered walk can differ: ties
// (most of a column equal gives a deviation of 0), zeros of either sign, values
// that differ in their last bits, infinities, values whose median overflows, and
// long columns whose evenly spaced values are no fair sample.
std::vector<double> mad_column(int kind, std::int32_t n, std::mt19937_64& random) {
  constexpr double kBig = std::numeric_limits<double>::max();
  std::vector<double> values(static_cast<std::size_t>(n));
  std::uniform_real_distribution<> uniform(-100, 100);
  for (std::size_t k = 0; k < values.size(); ++k) {
    double& v = values[k];
    const std::uint64_t draw = random();
    switch (kind) {
      case 0:
        v = uniform(random);
        break;
      case 1:
        v = static_cast<double>(draw % 5);
        break;
      case 2:
        v = draw % 4 == 0 ? 0.0 : draw % 4 == 1 ? -0.0 : draw % 4 == 2 ? 3.0 : -2.0;
        break;
      case 3:
        v = 1.0 + static_cast<double>(draw % 8) * std::numeric_limits<double>::epsilon();
        break;
      case 4:
        v = draw % 7 == 0 ? (draw % 2 ? std::numeric_limits<double>::infinity() : -kBig)
                          : uniform(random);
        break;
      case 5:
        v = draw % 2 ? kBig : kBig * 0.75;
        break;
      case 6:
        v = -4.5;
        break;
      case 7:
        v = std::round(uniform(random)) / 4.0;
        break;
      case 8:
        v = std::exp(std::uniform_real_distribution<>(0, 8)(random));
        break;
      case 9:
        v = static_cast<double>(k);  // in order
        break;
      case 10:
        // Every eighth value, all an evenly spaced sample sees, at the middle
        // value, three in eight under it and half the column over it.
        v = k % 8 == 0 ? 1.0 : k % 8 <= 3 ? 0.5 : 2.0;
        break;
      default:
        // Every 64th value far out: an evenly spaced sample may see only outliers.
        v = k % 64 == 0 ? 1e6 + uniform(random) : uniform(random);
        break;
    }
  }
  return values;
}

TEST(ScaledMadBySelection, GivesTheOrderedWalksValueBitForBit) {
  std::mt19937_64 random(17);
  int selected = 0;
  for (const std::int32_t n :
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 33, 64, 1000, 1001, 8192, 8193, 40000, 40001}) {
    for (int kind = 0; kind <= 11; ++kind) {
      for (int trial = 0; trial < (n > 5000 ? 2 : 12); ++trial) {
        SCOPED_TRACE("n " + std::to_string(n) + " kind " + std::to_string(kind) + " trial " +
                     std::to_string(trial));
        const std::vector<double> values = mad_column(kind, n, random);
        double expected = kUnwritten;
        const std::int32_t expected_code = scaled_mad(n, values.data(), &expected);
        std::vector<double> work = values;
        double got = kUnwritten;
        const std::int32_t code = scaled_mad_by_selection(n, work.data(), &got);
        if (code == kMadNeedsOrdering) {
          EXPECT_EQ(got, kUnwritten);
          bool all_finite = true;
          for (const double v : values) all_finite = all_finite && std::isfinite(v);
          // Refused only for a value or a median it cannot place, or a deviation of 0.
          if (all_finite && std::isfinite(expected)) {
            EXPECT_EQ(expected, 0.0);
          }
          continue;
        }
        ASSERT_EQ(code, expected_code);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
            << got << " against " << expected;
        if (code == 0) ++selected;
      }
    }
  }
  // Most columns are scaled by selection, not handed back.
  EXPECT_GT(selected, 1000);
}

TEST(ScaledMadBySelection, HandsBackWhatOnlyTheOrderedWalkCanScale) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kBig = std::numeric_limits<double>::max();
  const std::vector<std::vector<double>> columns = {
      {1, 2, kInf, 4, 5},   {1, std::nan(""), 3}, {kBig, kBig, kBig},
      {0.0, -0.0, 5, -0.0}, {2, 2, 2, 7, 1},      {-kInf, 0, 1},
  };
  for (const std::vector<double>& column : columns) {
    SCOPED_TRACE(::testing::PrintToString(column));
    std::vector<double> work = column;
    double mad = kUnwritten;
    EXPECT_EQ(scaled_mad_by_selection(size_of(work), work.data(), &mad), kMadNeedsOrdering);
    EXPECT_EQ(mad, kUnwritten);
  }
}

// robust_slope as it was before the scale was found by selection: every scale
// by scaled_mad, so the two must agree to the last bit.
std::int32_t slope_by_ordering(const std::vector<double>& x, const std::vector<double>& y,
                               const std::vector<double>* w, Fit& out) {
  const std::int32_t n = size_of(x);
  std::vector<double> e(x.size());
  double b = 0.0, first_b = 0.0, q = 0.0, sxx = 0.0;
  for (std::int32_t fit = 1; fit <= 49; ++fit) {
    double sxy = 0.0;
    sxx = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double r = std::fabs(y[i] - b * x[i]) * q;
      double f = r > 2.0 ? 2.0 / r : 1.0;
      if (w != nullptr) f *= (*w)[i];
      sxy += f * x[i] * y[i];
      sxx += f * x[i] * x[i];
    }
    if (sxx == 0.0) return -1;
    b = sxy / sxx;
    if (fit == 1) {
      first_b = b;
    } else if (std::fabs(b - first_b) < 1e-5) {
      break;
    }
    for (std::size_t i = 0; i < x.size(); ++i) e[i] = y[i] - b * x[i];
    double s = 0.0;
    const std::int32_t code = scaled_mad(n, e.data(), &s);
    if (code != 0) return code;
    if (s == 0.0) return -5;
    q = 1.0 / s;
  }
  out.slope = b;
  out.t_value = std::sqrt(sxx) * (b - 1.0) * q;
  return 0;
}

TEST(RobustSlope, ScalesExactlyAsTheOrderedWalk) {
  std::mt19937_64 random(23);
  int fitted = 0;
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    // A few long lists, whose scale is selected within a sample's bracket.
    const std::int32_t n =
        trial % 50 == 0 ? 9000 + trial : 2 + static_cast<std::int32_t>(random() % 400);
    std::vector<double> x, y, w;
    for (std::int32_t i = 0; i < n; ++i) {
      // Values in cents, many of them equal, most pairs near y = x as imputations are.
      const double true_value =
          static_cast<double>(random() % (trial % 3 == 0 ? 20 : 100000)) / 100.0;
      const std::uint64_t draw = random() % 10;
      const double final_value = draw < 6   ? true_value
                                 : draw < 9 ? true_value + 1.0
                                            : true_value * 3.0;
      x.push_back(final_value);
      y.push_back(true_value);
      w.push_back(1.0 + static_cast<double>(random() % 4));
    }
    const std::vector<double>* weights = trial % 2 == 0 ? nullptr : &w;
    Fit expected{kUnwritten, kUnwritten, kUnwritten, kUnwritten};
    const std::int32_t expected_code = slope_by_ordering(x, y, weights, expected);
    Fit got{kUnwritten, kUnwritten, kUnwritten, kUnwritten};
    const std::int32_t code =
        robust_slope(n, x.data(), y.data(), weights == nullptr ? nullptr : w.data(), &got.slope,
                     &got.t_value, &got.mse, &got.r2, 2.0, 1e-5);
    ASSERT_EQ(code, expected_code);
    if (code != 0) continue;
    ++fitted;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.slope),
              std::bit_cast<std::uint64_t>(expected.slope));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.t_value),
              std::bit_cast<std::uint64_t>(expected.t_value));
  }
  EXPECT_GT(fitted, 150);
}

#if defined(OLVAREN_ALLOCATION_FAULTS)
TEST(RobustAllocation, ReportsMissingMemoryWithoutWriting) {
  const std::vector<double> x = {1, 2, 3, 4, 5};
  const std::vector<double> y = {1.2, 2.1, 2.7, 4.4, 9};
  double mad = kUnwritten;
  fail_allocation_at(1);
  EXPECT_EQ(scaled_mad(size_of(x), x.data(), &mad), 99);
  EXPECT_EQ(mad, kUnwritten);
  // The residual array; the scales are found in it by selection.
  for (const long k : {1L}) {
    SCOPED_TRACE(k);
    Fit got{kUnwritten, kUnwritten, kUnwritten, kUnwritten};
    fail_allocation_at(k);
    EXPECT_EQ(robust_slope(size_of(x), x.data(), y.data(), nullptr, &got.slope, &got.t_value,
                           &got.mse, &got.r2, 2.0, 0.0),
              99);
    EXPECT_EQ(got.slope, kUnwritten);
    EXPECT_EQ(got.t_value, kUnwritten);
    EXPECT_EQ(got.mse, kUnwritten);
    EXPECT_EQ(got.r2, kUnwritten);
  }
  // Residuals that are all 0 are scaled by the ordered walk, which orders them in a
  // second array.
  const std::vector<double> same = {1, 2, 3, 4};
  for (const long k : {1L, 2L}) {
    SCOPED_TRACE(k);
    Fit got{kUnwritten, kUnwritten, kUnwritten, kUnwritten};
    fail_allocation_at(k);
    EXPECT_EQ(robust_slope(size_of(same), same.data(), same.data(), nullptr, &got.slope,
                           &got.t_value, &got.mse, &got.r2, 2.0, 0.0),
              99);
    EXPECT_EQ(got.slope, kUnwritten);
  }
  fail_allocation_at(0);
}

TEST(RobustAllocation, AllocatesOnceWhateverTheNumberOfFits) {
  const std::vector<double> x = {1, 2, 3, 4, 5};
  const std::vector<double> y = {1.2, 2.1, 2.7, 4.4, 9};
  struct Case {
    double tol;
    long allocations;  // the residual array only: no scale of these residuals is 0
  };
  for (const Case c : {Case{0.0, 1}, Case{1e300, 1}}) {
    SCOPED_TRACE(c.tol);
    Fit got{};
    fail_allocation_at(0);
    ASSERT_EQ(robust_slope(size_of(x), x.data(), y.data(), nullptr, &got.slope, &got.t_value,
                           &got.mse, &got.r2, 2.0, c.tol),
              0);
    EXPECT_EQ(allocations_counted(), c.allocations);
  }
}
#endif

}  // namespace
}  // namespace olvaren
