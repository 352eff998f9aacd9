// The exported interface of the computation library ocomp_dll: the only header
// a caller of the shared library needs.
#ifndef OLVAREN_ENGINE_OCOMP_DLL_H
#define OLVAREN_ENGINE_OCOMP_DLL_H

#include <stdint.h>

#if defined(_WIN32)
// On Windows the module-definition file ocomp_dll.def names the exports (each
// under its plain, leading-underscore and decorated name), so no entry is
// marked for export here.
#define OCOMP_CALL __stdcall
#define OCOMP_EXPORT
#else
#define OCOMP_CALL
#define OCOMP_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Compares two data files record by record and writes the differences file.
OCOMP_EXPORT void OCOMP_CALL df_comp(const char* base_file, const char* edits_file,
                                     const char* diff_file, int32_t num_records, int32_t num_vars,
                                     int32_t base_header, int32_t base_delin, double base_na_value,
                                     int32_t edits_header, int32_t edits_delin,
                                     double edits_na_value, int32_t match_first, int32_t* num_edits,
                                     int32_t* err);

// Computes the summary statistics of a data file and writes the summary statistics file.
OCOMP_EXPORT void OCOMP_CALL es_stats(const char* data_file, const char* sum_file, int32_t num_obs,
                                      int32_t num_vars, int32_t delin, int32_t header,
                                      char** var_names, const int32_t* var_types,
                                      const int32_t* cat_counts, const int32_t* cat_values,
                                      int32_t max_cats, int32_t use_weights,
                                      const char* weights_file, double na_bound, int32_t* err);

// Computes the evaluation measures from two differences files and writes the results file.
OCOMP_EXPORT void OCOMP_CALL eval_stats(const char* pert_diff_file, const char* imp_diff_file,
                                        const char* sum_file, const char* results_file,
                                        int32_t prob_flag, const char* prob_file,
                                        const char* id_file, int32_t prob_delin, int32_t id_header,
                                        int32_t imp_flag, double na_bound, int32_t* err);

// Stores a copy of name at position index of a string list in the library's heap;
// index 0 creates the list of count entries and stores its address in *list.
OCOMP_EXPORT void OCOMP_CALL list_names(char*** list, int32_t count, int32_t index,
                                        const char* name);

// Releases the count strings of a list made by list_names, then the list itself,
// and sets *list to null, so that a second call releases nothing.
OCOMP_EXPORT void OCOMP_CALL free_list(char*** list, int32_t count);

#ifdef __cplusplus
}
#endif

#endif
