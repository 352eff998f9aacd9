// How the tools join a folder and a bare file name, and take a name apart.
#ifndef OLVAREN_APP_SHELL_FOLDER_NAMES_H
#define OLVAREN_APP_SHELL_FOLDER_NAMES_H

#include <string>
#include <string_view>

namespace olvaren::shell {

// The platform's directory separator ("/" here, "\" on Windows).
[[nodiscard]] char folder_separator();

// folder, one separator and name: "/data" and "true.txt" give "/data/true.txt";
// the root "/" (or an empty folder, the root without its separator) gives
// "/true.txt"; an empty name leaves the folder and its separator ("/data/").
[[nodiscard]] std::string in_folder(std::string_view folder, std::string_view name);

// The folder without its trailing separator, the root becoming "" (as a drive
// root D:\ becomes D:).
[[nodiscard]] std::string without_trailing_separator(std::string_view folder);

// The part of a name after its last separator (the whole name without one).
[[nodiscard]] std::string last_component(std::string_view name);

}  // namespace olvaren::shell

#endif
