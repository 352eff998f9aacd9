// The binding of the computation library ocomp_dll: loaded at the first call of
// one of its exports, from the running program's folder first and then from the
// system's search path; each export bound by its plain name at its first call.
// The desktop programs' engines: each request goes out as the export's arguments.
#ifndef OLVAREN_APP_SHELL_OCOMP_LIBRARY_H
#define OLVAREN_APP_SHELL_OCOMP_LIBRARY_H

#include <cstdint>
#include <optional>
#include <string>

#include "app/ui/program.h"
#include "engine/engines.h"
#include "engine/ocomp_dll.h"

namespace olvaren::shell {

class OcompLibrary : public Engines {
 public:
  // Looks in folder first; an empty folder means the running program's own.
  explicit OcompLibrary(ui::Program& program, std::string folder = {});
  OcompLibrary(const OcompLibrary&) = delete;
  OcompLibrary& operator=(const OcompLibrary&) = delete;
  ~OcompLibrary();

  // The library's file name on this platform.
  [[nodiscard]] static const char* file_name();

  // Each call is empty (list_names and free_list false), without calling
  // anything, when the library or the export cannot be found: the message
  // naming what is missing has been shown and the program ended.
  [[nodiscard]] std::optional<ErrorPair> compare(const ComparisonRequest& request,
                                                 std::int32_t& num_edits) override;
  [[nodiscard]] std::optional<ErrorPair> summarise(const SummaryRequest& request) override;
  [[nodiscard]] std::optional<ErrorPair> evaluate(const EvaluationRequest& request) override;
  [[nodiscard]] bool list_names(char*** list, std::int32_t count, std::int32_t index,
                                const char* name) override;
  [[nodiscard]] bool free_list(char*** list, std::int32_t count) override;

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
