// Writes the example files: true data, a perturbed copy of it (errors and
// missing values put in), the final data an editing and imputation method
// might have made of the perturbed copy, the options file that describes the
// true data, and the method's probabilities that values are in error with the
// identifier file that pairs them with the records. Fixed seeds and our own
// transforms of the generator's raw output (the standard distributions differ
// between libraries), so the files do not depend on the platform.
//
//   make_examples OUTPUT_DIR
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace {

constexpr int kRecords = 200;
constexpr int kVariables = 6;
constexpr std::uint32_t kSeed = 20240611;
// The probabilities come from a generator of their own, so that the data files
// stay what they were before the probabilities were added.
constexpr std::uint32_t kProbabilitySeed = 20240612;
constexpr double kMissing = -1.0;  // a cell left empty in the file

// Column 1 is the identifier; then age and income (continuous), region
// (nominal, codes 1-5), education (ordinal, codes 1-4), hours (continuous).
constexpr const char* kHeader = "id,age,income,region,education,hours";

class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}
  // Uniform in [0, 1).
  double uniform() { return static_cast<double>(engine_() >> 5) / 134217728.0; }
  int between(int low, int high) {
    return low + static_cast<int>(uniform() * static_cast<double>(high - low + 1));
  }
  // Standard normal by Box-Muller.
  double normal() {
    const double u = 1.0 - uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * uniform());
  }
  bool chance(double p) { return uniform() < p; }

 private:
  std::mt19937 engine_;
};

using Record = double[kVariables];

double round_to(double x, double step) { return std::round(x / step) * step; }

void make_true(Random& random, Record& r, int id) {
  r[0] = id;
  r[1] = random.between(18, 79);
  const int education = random.between(1, 4);
  r[4] = education;
  r[2] = round_to(std::exp(9.8 + 0.25 * education + 0.45 * random.normal()), 0.01);
  r[3] = random.between(1, 5);
  const double hours = 38.0 + 9.0 * random.normal();
  r[5] = round_to(hours < 0 ? 0 : (hours > 70 ? 70 : hours), 0.5);
}

// An error of the kind a respondent or a keyer makes in that variable.
double perturbed_value(Random& random, int variable, double value) {
  switch (variable) {
    case 1:
      return value < 30 ? value + 50 : std::floor(value / 10) + 10 * std::fmod(value, 10);
    case 2:
      return round_to(value * (random.chance(0.5) ? 10.0 : 0.1), 0.01);
    case 3:
      return value == 5 ? 1 : value + 1;
    case 4:
      return value == 1 ? 4 : value - 1;
    default:
      return value + 40;
  }
}

// What an editing and imputation method puts into a cell it changes.
double imputed_value(Random& random, int variable, double true_value) {
  switch (variable) {
    case 1:
      return std::round(true_value + 6.0 * random.normal());
    case 2:
      return round_to(true_value * std::exp(0.2 * random.normal()), 0.01);
    case 3:
      return random.chance(0.6) ? true_value : random.between(1, 5);
    case 4:
      return random.chance(0.7) ? true_value : random.between(1, 4);
    default:
      return round_to(true_value + 4.0 * random.normal(), 0.5);
  }
}

void write_value(std::FILE* out, int variable, double value) {
  if (value == kMissing) return;
  if (variable == 2) {
    std::fprintf(out, "%.2f", value);
  } else if (variable == 5) {
    std::fprintf(out, "%g", value);
  } else {
    std::fprintf(out, "%.0f", value);
  }
}

bool write_file(const std::string& path, const Record* records) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::fprintf(out, "%s\n", kHeader);
  for (int i = 0; i < kRecords; ++i) {
    for (int k = 0; k < kVariables; ++k) {
      if (k > 0) std::fputc(',', out);
      write_value(out, k, records[i][k]);
    }
    std::fputc('\n', out);
  }
  return std::fclose(out) == 0;
}

// The options file of the true data, in the tools' layout (CR LF lines, each
// number as signed number text and a blank).
bool write_options_file(const std::string& path) {
  struct Variable {
    const char* name;
    int type;        // 1 continuous, 2 ordinal, 3 nominal
    int categories;  // codes 1 ... categories
  };
  constexpr Variable kDescription[kVariables] = {{"id", 1, 0},        {"age", 1, 0},
                                                 {"income", 1, 0},    {"region", 3, 5},
                                                 {"education", 2, 4}, {"hours", 1, 0}};
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::fprintf(out,
               "// Options file\r\n//input File\r\ntrue_data.txt\r\n//Number of observations\r\n"
               " %d \r\n//Number of variables\r\n %d \r\n//Input delineator\r\n 2 \r\n"
               "//Not appllicable bound\r\n 0 \r\n//Header\r\n 1 \r\n//Use weights\r\n 0 \r\n"
               "//Results file\r\ntrue_data_sst.txt\r\n//Variable information\r\n",
               kRecords, kVariables);
  for (const Variable& variable : kDescription) {
    std::fprintf(out, "//Variable <var>%s<\\var>\r\n//Variable type\r\n %d \r\n", variable.name,
                 variable.type);
    if (variable.categories > 0) {
      std::fprintf(out, "//Categories\r\n %d \r\n ", variable.categories);
      for (int code = 1; code <= variable.categories; ++code) std::fprintf(out, " %d", code);
      std::fprintf(out, "\r\n");
    }
    std::fprintf(out, "//End of variable\r\n");
  }
  std::fprintf(out, "//End of file\r\n");
  return std::fclose(out) == 0;
}

// The identifier file: the identifier of every record, one a line, in record
// order, without a header line.
bool write_identifiers(const std::string& path, const Record* records) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  for (int i = 0; i < kRecords; ++i) std::fprintf(out, "%.0f\r\n", records[i][0]);
  return std::fclose(out) == 0;
}

// The method's probabilities that the values of a record are in error, for
// the records it looked at closely (every record it changed and one in five of
// the others): high where the perturbed value is wrong, low where it is right.
// Comma-delimited like the data: the identifier, then one probability for
// each variable after it.
bool write_probabilities(const std::string& path, const Record* true_data, const Record* perturbed,
                         const Record* final_data) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  Random random(kProbabilitySeed);
  for (int i = 0; i < kRecords; ++i) {
    bool changed = false;
    for (int k = 1; k < kVariables; ++k) changed = changed || perturbed[i][k] != final_data[i][k];
    const bool looked_at = random.chance(0.2);
    if (!changed && !looked_at) continue;
    std::fprintf(out, "%.0f", true_data[i][0]);
    for (int k = 1; k < kVariables; ++k) {
      const bool wrong = perturbed[i][k] != true_data[i][k];
      const double p = wrong ? 0.6 + 0.39 * random.uniform() : 0.2 * random.uniform();
      std::fprintf(out, ",%.2f", p);
    }
    std::fprintf(out, "\r\n");
  }
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_examples OUTPUT_DIR\n");
    return 2;
  }
  static Record true_data[kRecords];
  static Record perturbed[kRecords];
  static Record final_data[kRecords];
  Random random(kSeed);
  for (int i = 0; i < kRecords; ++i) {
    make_true(random, true_data[i], i + 1);
    for (int k = 0; k < kVariables; ++k) {
      const double value = true_data[i][k];
      double p = value;
      if (k > 0 && random.chance(0.04))
        p = kMissing;
      else if (k > 0 && random.chance(0.05))
        p = perturbed_value(random, k, value);
      perturbed[i][k] = p;
      // The method fills every missing cell, finds most errors and now and
      // then changes a correct value as well.
      double f = p;
      if (p == kMissing || (p != value && random.chance(0.8)) ||
          (k > 0 && p == value && random.chance(0.01)))
        f = imputed_value(random, k, value);
      final_data[i][k] = f;
    }
  }
  const std::string dir = argv[1];
  if (!write_file(dir + "/true_data.txt", true_data) ||
      !write_file(dir + "/perturbed_data.txt", perturbed) ||
      !write_file(dir + "/final_data.txt", final_data) ||
      !write_options_file(dir + "/true_data_ss_opt.txt") ||
      !write_identifiers(dir + "/identifiers.txt", true_data) ||
      !write_probabilities(dir + "/probabilities.txt", true_data, perturbed, final_data)) {
    std::fprintf(stderr, "make_examples: cannot write the files into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
