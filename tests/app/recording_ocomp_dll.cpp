// A library of ocomp_dll's file name whose exports only write down the
// arguments they were called with and return the outcome a test set.
// A test reaches the record by loading the same file (the same library).
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/ocomp_dll.h"

namespace {

std::string g_calls;
std::int32_t g_code = 0;
std::int32_t g_item = 0;
std::int32_t g_count = 0;

std::string text(const char* value) { return value == nullptr ? "<null>" : value; }
std::string text(std::int32_t value) { return std::to_string(value); }
std::string text(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

template <typename... Arguments>
void note(const char* name, Arguments... arguments) {
  std::string line = name;
  ((line += "|" + text(arguments)), ...);
  g_calls += line + "\n";
}

}  // namespace

extern "C" {

// Every call since the last take, one line each: the export's name and its
// arguments separated by "|"; the record is emptied.
OCOMP_EXPORT const char* take_recorded_calls() {
  static std::string taken;
  taken = g_calls;
  g_calls.clear();
  return taken.c_str();
}

// The error pair (and df_comp's count) that the next calls return.
OCOMP_EXPORT void set_recorded_outcome(std::int32_t code, std::int32_t item, std::int32_t count) {
  g_code = code;
  g_item = item;
  g_count = count;
}

OCOMP_EXPORT void df_comp(const char* base_file, const char* edits_file, const char* diff_file,
                          int32_t num_records, int32_t num_vars, int32_t base_header,
                          int32_t base_delin, double base_na_value, int32_t edits_header,
                          int32_t edits_delin, double edits_na_value, int32_t match_first,
                          int32_t* num_edits, int32_t* err) {
  note("df_comp", base_file, edits_file, diff_file, num_records, num_vars, base_header, base_delin,
       base_na_value, edits_header, edits_delin, edits_na_value, match_first, *num_edits, err[0],
       err[1]);
  if (g_code == 0) *num_edits = g_count;
  err[0] = g_code;
  err[1] = g_item;
}

OCOMP_EXPORT void eval_stats(const char* pert_diff_file, const char* imp_diff_file,
                             const char* sum_file, const char* results_file, int32_t prob_flag,
                             const char* prob_file, const char* id_file, int32_t prob_delin,
                             int32_t id_header, int32_t imp_flag, double na_bound, int32_t* err) {
  note("eval_stats", pert_diff_file, imp_diff_file, sum_file, results_file, prob_flag, prob_file,
       id_file, prob_delin, id_header, imp_flag, na_bound, err[0], err[1]);
  err[0] = g_code;
  err[1] = g_item;
}

// The name list is only noted: every handle designates the same empty list.
OCOMP_EXPORT void list_names(char*** list, int32_t count, int32_t index, const char* name) {
  static char* names[1] = {nullptr};
  note("list_names", count, index, name);
  if (index == 0) *list = names;
}

OCOMP_EXPORT void free_list(char*** list, int32_t count) {
  note("free_list", count);
  *list = nullptr;
}

OCOMP_EXPORT void es_stats(const char* data_file, const char* sum_file, int32_t num_obs,
                           int32_t num_vars, int32_t delin, int32_t header, char** /*var_names*/,
                           const int32_t* /*var_types*/, const int32_t* /*cat_counts*/,
                           const int32_t* /*cat_values*/, int32_t max_cats, int32_t use_weights,
                           const char* weights_file, double na_bound, int32_t* err) {
  note("es_stats", data_file, sum_file, num_obs, num_vars, delin, header, max_cats, use_weights,
       weights_file, na_bound, err[0], err[1]);
  err[0] = g_code;
  err[1] = g_item;
}

}  // extern "C"
