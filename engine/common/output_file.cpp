#include "engine/common/output_file.h"

#include <cstdarg>

namespace olvaren {

OutputFile::~OutputFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool OutputFile::create(const char* path) {
  if (file_ != nullptr) std::fclose(file_);
  failed_ = false;
  file_ = path == nullptr ? nullptr : std::fopen(path, "wb");
  return file_ != nullptr;
}

void OutputFile::print(const char* format, ...) {
  if (file_ == nullptr) {
    failed_ = true;
    return;
  }
  std::va_list arguments;
  va_start(arguments, format);
  if (std::vfprintf(file_, format, arguments) < 0) failed_ = true;
  va_end(arguments);
}

void OutputFile::write(const char* text, std::size_t length) {
  if (file_ == nullptr || std::fwrite(text, 1, length, file_) != length) failed_ = true;
}

bool OutputFile::flush() {
  if (file_ == nullptr || std::fflush(file_) != 0 || std::ferror(file_) != 0) failed_ = true;
  return !failed_;
}

void OutputFile::rewind_to_start() {
  if (file_ == nullptr || std::fseek(file_, 0, SEEK_SET) != 0) failed_ = true;
}

bool OutputFile::finish() {
  if (file_ == nullptr) return false;
  if (std::fflush(file_) != 0 || std::ferror(file_) != 0) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace olvaren
