// The binding of the computation library ocomp_dll: loaded at the first call of
// one of its exports, from the running program's folder first and then from the
// system's search path; each export bound by its plain name at its first call.
#ifndef OLVAREN_APP_SHELL_OCOMP_LIBRARY_H
#define OLVAREN_APP_SHELL_OCOMP_LIBRARY_H

#include <cstdint>
#include <string>

#include "app/ui/program.h"
#include "engine/ocomp_dll.h"

namespace olvaren::shell {

class OcompLibrary {
 public:
  // Looks in folder first; an empty folder means the running program's own.
  explicit OcompLibrary(ui::Program& program, std::string folder = {});
  OcompLibrary(const OcompLibrary&) = delete;
  OcompLibrary& operator=(const OcompLibrary&) = delete;
  ~OcompLibrary();

  // The library's file name on this platform.
  [[nodiscard]] static const char* file_name();

  // Each call returns false, without calling anything, when the library or the
  // export cannot be found: the message naming what is missing has been shown
  // and the program ended.
  [[nodiscard]] bool df_comp(const char* base_file, const char* edits_file, const char* diff_file,
                             std::int32_t num_records, std::int32_t num_vars,
                             std::int32_t base_header, std::int32_t base_delin,
                             double base_na_value, std::int32_t edits_header,
                             std::int32_t edits_delin, double edits_na_value,
                             std::int32_t match_first, std::int32_t* num_edits, std::int32_t* err);
  [[nodiscard]] bool es_stats(const char* data_file, const char* sum_file, std::int32_t num_obs,
                              std::int32_t num_vars, std::int32_t delin, std::int32_t header,
                              char** var_names, const std::int32_t* var_types,
                              const std::int32_t* cat_counts, const std::int32_t* cat_values,
                              std::int32_t max_cats, std::int32_t use_weights,
                              const char* weights_file, double na_bound, std::int32_t* err);
  [[nodiscard]] bool eval_stats(const char* pert_diff_file, const char* imp_diff_file,
                                const char* sum_file, const char* results_file,
                                std::int32_t prob_flag, const char* prob_file, const char* id_file,
                                std::int32_t prob_delin, std::int32_t id_header,
                                std::int32_t imp_flag, double na_bound, std::int32_t* err);
  [[nodiscard]] bool list_names(char*** list, std::int32_t count, std::int32_t index,
                                const char* name);
  [[nodiscard]] bool free_list(char*** list, std::int32_t count);

 private:
  // The export's address; nullptr once something is missing.
  void* bind(const char* export_name, void*& slot);
  bool load();

  ui::Program& program_;
  std::string folder_;
  void* handle_ = nullptr;
  bool failed_ = false;
  void* df_comp_ = nullptr;
  void* es_stats_ = nullptr;
  void* eval_stats_ = nullptr;
  void* list_names_ = nullptr;
  void* free_list_ = nullptr;
};

// The folder of the running program's executable; empty when it cannot be found.
[[nodiscard]] std::string running_program_folder();

}  // namespace olvaren::shell

#endif
