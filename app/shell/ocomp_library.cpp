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
void* open_library(const std::string& path) {
  return reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
}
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

std::optional<ErrorPair> OcompLibrary::compare(const ComparisonRequest& request,
                                               std::int32_t& num_edits) {
  void* address = bind("df_comp", df_comp_);
  if (address == nullptr) return std::nullopt;
  std::int32_t err[2] = {0, 0};
  // A computation that may be long: the host may run it on a worker thread.
  program_.run_long([&] {
    as_function<decltype(::df_comp)>(address)(
        request.base_file, request.edits_file, request.diff_file, request.num_records,
        request.num_vars, request.base_header, request.base_delin, request.base_na_value,
        request.edits_header, request.edits_delin, request.edits_na_value, request.match_first,
        &num_edits, err);
  });
  return ErrorPair{err[0], err[1]};
}

std::optional<ErrorPair> OcompLibrary::summarise(const SummaryRequest& request) {
  void* address = bind("es_stats", es_stats_);
  if (address == nullptr) return std::nullopt;
  std::int32_t err[2] = {0, 0};
  // A computation that may be long: the host may run it on a worker thread.
  program_.run_long([&] {
    as_function<decltype(::es_stats)>(address)(
        request.data_file, request.sum_file, request.num_obs, request.num_vars, request.delin,
        request.header, request.var_names, request.var_types, request.cat_counts,
        request.cat_values, request.max_cats, request.use_weights, request.weights_file,
        request.na_bound, err);
  });
  return ErrorPair{err[0], err[1]};
}

std::optional<ErrorPair> OcompLibrary::evaluate(const EvaluationRequest& request) {
  void* address = bind("eval_stats", eval_stats_);
  if (address == nullptr) return std::nullopt;
  std::int32_t err[2] = {0, 0};
  // A computation that may be long: the host may run it on a worker thread.
  program_.run_long([&] {
    as_function<decltype(::eval_stats)>(address)(
        request.pert_diff_file, request.imp_diff_file, request.sum_file, request.results_file,
        request.prob_flag, request.prob_file, request.id_file, request.prob_delin,
        request.id_header, request.imp_flag, request.na_bound, err);
  });
  return ErrorPair{err[0], err[1]};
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
