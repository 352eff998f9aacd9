#include "cli/command_arguments.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/common/c_locale.h"
#include "engine/common/records.h"

namespace olvaren::cli {

std::optional<double> real_number(const char* text) {
  if (text == nullptr) return std::nullopt;
  const ScopedCLocale c_locale;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno != 0) return std::nullopt;
  return value;
}

std::optional<double> finite_number(const char* text) {
  const std::optional<double> value = real_number(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<unsigned> thread_count(const char* text) {
  constexpr unsigned kMostThreads = 1024;
  unsigned count = 0;
  const char* end = text + std::strlen(text);
  const auto [rest, error] = std::from_chars(text, end, count);
  if (error != std::errc() || rest != end || count < 1 || count > kMostThreads) return std::nullopt;
  return count;
}

std::optional<std::string> take_threads(const char* text, unsigned& threads) {
  const std::optional<unsigned> count = text == nullptr ? std::nullopt : thread_count(text);
  if (!count) {
    return std::string("--threads must be a whole number from 1 to 1024, not '") +
           (text == nullptr ? "" : text) + "'";
  }
  threads = *count;
  return std::nullopt;
}

std::optional<std::int32_t> delineator_code(std::string_view name) {
  if (name == "blank" || name == "space") return kBlank;
  if (name == "tab") return kTab;
  if (name == "comma") return kComma;
  return std::nullopt;
}

std::optional<std::string> not_readable_twice(const std::string& path, const char* what) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) {
    return std::nullopt;  // a missing file gets the reader's own message
  }
  return path + " is no regular file (a pipe, a device or a folder): " + what +
         " is read more than once; save it to a file first";
}

}  // namespace olvaren::cli
