#include "engine/summary/summary_file.h"

namespace olvaren {
namespace {

void write_line(OutputFile& out, const char* text) {
  out.print("%s", text);
  out.end_line();
}

// Value lines begin with a blank and end with one before the line end.
void write_count(OutputFile& out, std::int32_t value) {
  out.print(" %ld ", static_cast<long>(value));
  out.end_line();
}

void write_value(OutputFile& out, double value) {
  out.print(" %lf ", value);
  out.end_line();
}

}  // namespace

void write_summary_head(OutputFile& out, std::int32_t num_obs, std::int32_t num_vars) {
  write_line(out, "//Summary Statistics ");
  write_line(out, "//Number of Observations ");
  write_count(out, num_obs);
  write_line(out, "//Number of Variables  ");
  write_count(out, num_vars);
  write_line(out, "//Sum of weights ");
}

void write_sum_of_weights(OutputFile& out, double sum_of_weights) {
  write_value(out, sum_of_weights);
}

void write_variable_head(OutputFile& out, const char* name, std::int32_t type) {
  out.print("//Variable <var>%s<\\var> ", name == nullptr ? "" : name);
  out.end_line();
  write_line(out, "//Variable type ");
  out.print("%ld ", static_cast<long>(type));
  out.end_line();
}

void write_continuous_part(OutputFile& out, double iqr, const ContinuousSums& sums) {
  write_line(out, "//IQR ");
  write_value(out, iqr);
  write_line(out, "//Sums ");
  out.print(" %lf %lf %lf %lf ", sums.s1, sums.s2, sums.m, sums.q);
  out.end_line();
}

void write_categorical_part(OutputFile& out, std::int32_t count, const std::int32_t* codes) {
  write_line(out, "//Number of Categories ");
  out.print("%ld ", static_cast<long>(count));
  out.end_line();
  for (std::int32_t k = 0; k < count; ++k) out.print("%ld ", static_cast<long>(codes[k]));
  // With the blank after the last code the line ends in two blanks.
  write_line(out, " ");
}

void write_variance(OutputFile& out, double variance) {
  write_line(out, "//Var ");
  write_value(out, variance);
}

void write_weights_head(OutputFile& out, std::int32_t use_weights) {
  write_line(out, "//End of Summary Statistics ");
  write_line(out, "//Use weights ");
  write_count(out, use_weights);
  write_line(out, "//Weights ");
}

void write_observation_weight(OutputFile& out, double weight) { write_value(out, weight); }

void write_weights_file_name(OutputFile& out, const char* path) {
  out.print("<file>%s<\\file>", path == nullptr ? "" : path);
  out.end_line();
}

}  // namespace olvaren
