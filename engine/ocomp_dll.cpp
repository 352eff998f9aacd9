// The five exports of ocomp_dll. Each is thin: it takes the C arguments into
// its engine's request and calls the engine through the call layer, which holds
// the "C" locale and double precision and turns anything unexpected into code
// 99, so that nothing is thrown across the library boundary.
#include "engine/ocomp_dll.h"

#include "engine/common/error_pair.h"
#include "engine/common/float_precision.h"
#include "engine/common/requests.h"
#include "engine/common/string_list.h"
#include "engine/engine_calls.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#if defined(_WIN32) && defined(__i386__)
// What 32-bit callers pass: a string-list handle of one 32-bit word, and a
// double by value in two stack words.
static_assert(sizeof(char**) == 4 && sizeof(double) == 8);
#endif

namespace {

void store(int32_t* err, const olvaren::ErrorPair& outcome) {
  err[0] = outcome.code;
  err[1] = outcome.item;
}

}  // namespace

extern "C" {

OCOMP_EXPORT void OCOMP_CALL df_comp(const char* base_file, const char* edits_file,
                                     const char* diff_file, int32_t num_records, int32_t num_vars,
                                     int32_t base_header, int32_t base_delin, double base_na_value,
                                     int32_t edits_header, int32_t edits_delin,
                                     double edits_na_value, int32_t match_first, int32_t* num_edits,
                                     int32_t* err) {
  if (err == nullptr) return;
  olvaren::ComparisonRequest request;
  request.base_file = base_file;
  request.edits_file = edits_file;
  request.diff_file = diff_file;
  request.num_records = num_records;
  request.num_vars = num_vars;
  request.base_header = base_header;
  request.base_delin = base_delin;
  request.base_na_value = base_na_value;
  request.edits_header = edits_header;
  request.edits_delin = edits_delin;
  request.edits_na_value = edits_na_value;
  request.match_first = match_first;
  int32_t count = 0;
  const olvaren::ErrorPair outcome = olvaren::call_df_comp(request, count);
  store(err, outcome);
  // The count is the caller's to keep after a failure.
  if (outcome.ok() && num_edits != nullptr) *num_edits = count;
}

OCOMP_EXPORT void OCOMP_CALL es_stats(const char* data_file, const char* sum_file, int32_t num_obs,
                                      int32_t num_vars, int32_t delin, int32_t header,
                                      char** var_names, const int32_t* var_types,
                                      const int32_t* cat_counts, const int32_t* cat_values,
                                      int32_t max_cats, int32_t use_weights,
                                      const char* weights_file, double na_bound, int32_t* err) {
  if (err == nullptr) return;
  olvaren::SummaryRequest request;
  request.data_file = data_file;
  request.sum_file = sum_file;
  request.num_obs = num_obs;
  request.num_vars = num_vars;
  request.delin = delin;
  request.header = header;
  request.var_names = var_names;
  request.var_types = var_types;
  request.cat_counts = cat_counts;
  request.cat_values = cat_values;
  request.max_cats = max_cats;
  request.use_weights = use_weights;
  request.weights_file = weights_file;
  request.na_bound = na_bound;
  store(err, olvaren::call_es_stats(request));
}

OCOMP_EXPORT void OCOMP_CALL eval_stats(const char* pert_diff_file, const char* imp_diff_file,
                                        const char* sum_file, const char* results_file,
                                        int32_t prob_flag, const char* prob_file,
                                        const char* id_file, int32_t prob_delin, int32_t id_header,
                                        int32_t imp_flag, double na_bound, int32_t* err) {
  if (err == nullptr) return;
  olvaren::EvaluationRequest request;
  request.pert_diff_file = pert_diff_file;
  request.imp_diff_file = imp_diff_file;
  request.sum_file = sum_file;
  request.results_file = results_file;
  request.prob_flag = prob_flag;
  request.prob_file = prob_file;
  request.id_file = id_file;
  request.prob_delin = prob_delin;
  request.id_header = id_header;
  request.imp_flag = imp_flag;
  request.na_bound = na_bound;
  store(err, olvaren::call_eval_stats(request));
}

OCOMP_EXPORT void OCOMP_CALL list_names(char*** list, int32_t count, int32_t index,
                                        const char* name) {
  olvaren::store_list_name(list, count, index, name);
}

OCOMP_EXPORT void OCOMP_CALL free_list(char*** list, int32_t count) {
  olvaren::release_list(list, count);
}

#if defined(_WIN32)
// Library start-up: IEEE double precision for the loading thread, whatever the
// C run-time start-up left in the x87 unit.
BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) olvaren::set_double_precision();
  return TRUE;
}
#else
// Callers that bind the leading-underscore names find the same entries. (On
// Windows the module-definition file gives each export its three names.)
OCOMP_EXPORT void _df_comp(const char*, const char*, const char*, int32_t, int32_t, int32_t,
                           int32_t, double, int32_t, int32_t, double, int32_t, int32_t*, int32_t*)
    __attribute__((alias("df_comp")));
OCOMP_EXPORT void _es_stats(const char*, const char*, int32_t, int32_t, int32_t, int32_t, char**,
                            const int32_t*, const int32_t*, const int32_t*, int32_t, int32_t,
                            const char*, double, int32_t*) __attribute__((alias("es_stats")));
OCOMP_EXPORT void _eval_stats(const char*, const char*, const char*, const char*, int32_t,
                              const char*, const char*, int32_t, int32_t, int32_t, double, int32_t*)
    __attribute__((alias("eval_stats")));
OCOMP_EXPORT void _list_names(char***, int32_t, int32_t, const char*)
    __attribute__((alias("list_names")));
OCOMP_EXPORT void _free_list(char***, int32_t) __attribute__((alias("free_list")));
#endif

}  // extern "C"
