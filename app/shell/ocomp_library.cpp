#include "app/shell/ocomp_library.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace olvaren::shell {
namespace {

#if defined(_WIN32)
void* open_library(const std::string& path) { return reinterpret_cast<void*>(LoadLibraryA(path.c_str())); }
void* find_symbol(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void close_library(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
#else
void* open_library(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* find_symbol(void* handle, const char* name) { return dlsym(handle, name); }
void close_library(void* handle) { dlclose(handle); }
#endif

// The exported functions' own types, taken from the library's interface.
template <typename Function>
Function* as_function(void* address) {
  return reinterpret_cast<Function*>(address);
}

}  // namespace

std::string running_program_folder() {
  std::error_code error;
#if defined(_WIN32)
  char buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return {};
  const std::filesystem::path program(std::string(buffer, length));
#else
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
#endif
  return program.parent_path().string();
}

OcompLibrary::OcompLibrary(ui::Program& program, std::string folder)
    : program_(program), folder_(std::move(folder)) {}

OcompLibrary::~OcompLibrary() {
  if (handle_ != nullptr) close_library(handle_);
}

const char* OcompLibrary::file_name() {
#if defined(_WIN32)
  return "ocomp_dll.dll";
#else
  return "ocomp_dll.so";
#endif
}

bool OcompLibrary::load() {
  if (handle_ != nullptr) return true;
  const std::string folder = folder_.empty() ? running_program_folder() : folder_;
  if (!folder.empty()) {
    const std::filesystem::path beside = std::filesystem::path(folder) / file_name();
    std::error_code error;
    if (std::filesystem::exists(beside, error)) handle_ = open_library(beside.string());
  }
  // The plain file name lets the system search its own path.
  if (handle_ == nullptr) handle_ = open_library(file_name());
  if (handle_ != nullptr) return true;
  failed_ = true;
  program_.message(std::string("Cannot find the library ") + file_name());
  program_.end();
  return false;
}

void* OcompLibrary::bind(const char* export_name, void*& slot) {
  if (failed_) return nullptr;
  if (slot != nullptr) return slot;
  if (!load()) return nullptr;
  slot = find_symbol(handle_, export_name);
  if (slot == nullptr) {
    failed_ = true;
    program_.message(std::string("Cannot find the function ") + export_name + " in the library " +
                     file_name());
    program_.end();
  }
  return slot;
}

bool OcompLibrary::df_comp(const char* base_file, const char* edits_file, const char* diff_file,
                           std::int32_t num_records, std::int32_t num_vars,
                           std::int32_t base_header, std::int32_t base_delin, double base_na_value,
                           std::int32_t edits_header, std::int32_t edits_delin,
                           double edits_na_value, std::int32_t match_first,
                           std::int32_t* num_edits, std::int32_t* err) {
  void* address = bind("df_comp", df_comp_);
  if (address == nullptr) return false;
  as_function<decltype(::df_comp)>(address)(base_file, edits_file, diff_file, num_records,
                                            num_vars, base_header, base_delin, base_na_value,
                                            edits_header, edits_delin, edits_na_value,
                                            match_first, num_edits, err);
  return true;
}

bool OcompLibrary::es_stats(const char* data_file, const char* sum_file, std::int32_t num_obs,
                            std::int32_t num_vars, std::int32_t delin, std::int32_t header,
                            char** var_names, const std::int32_t* var_types,
                            const std::int32_t* cat_counts, const std::int32_t* cat_values,
                            std::int32_t max_cats, std::int32_t use_weights,
                            const char* weights_file, double na_bound, std::int32_t* err) {
  void* address = bind("es_stats", es_stats_);
  if (address == nullptr) return false;
  as_function<decltype(::es_stats)>(address)(data_file, sum_file, num_obs, num_vars, delin, header,
                                             var_names, var_types, cat_counts, cat_values,
                                             max_cats, use_weights, weights_file, na_bound, err);
  return true;
}

bool OcompLibrary::eval_stats(const char* pert_diff_file, const char* imp_diff_file,
                              const char* sum_file, const char* results_file,
                              std::int32_t prob_flag, const char* prob_file, const char* id_file,
                              std::int32_t prob_delin, std::int32_t id_header,
                              std::int32_t imp_flag, double na_bound, std::int32_t* err) {
  void* address = bind("eval_stats", eval_stats_);
  if (address == nullptr) return false;
  as_function<decltype(::eval_stats)>(address)(pert_diff_file, imp_diff_file, sum_file,
                                               results_file, prob_flag, prob_file, id_file,
                                               prob_delin, id_header, imp_flag, na_bound, err);
  return true;
}

bool OcompLibrary::list_names(char*** list, std::int32_t count, std::int32_t index,
                              const char* name) {
  void* address = bind("list_names", list_names_);
  if (address == nullptr) return false;
  as_function<decltype(::list_names)>(address)(list, count, index, name);
  return true;
}

bool OcompLibrary::free_list(char*** list, std::int32_t count) {
  void* address = bind("free_list", free_list_);
  if (address == nullptr) return false;
  as_function<decltype(::free_list)>(address)(list, count);
  return true;
}

}  // namespace olvaren::shell
