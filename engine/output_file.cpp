#include "engine/output_file.h"

#include <cstdarg>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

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

#if defined(_WIN32)
namespace {

// The volume serial number and file index of an existing file or folder:
// together they name one file on disk, as device and inode do elsewhere.
struct FileIdentity {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
};

bool identify(const char* path, FileIdentity& identity) {
  // No access rights asked, and every kind of sharing allowed: only the
  // file's identity is read, and a file another program holds open still
  // answers.
  const HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  if (!known) return false;
  identity.volume = information.dwVolumeSerialNumber;
  identity.index_high = information.nFileIndexHigh;
  identity.index_low = information.nFileIndexLow;
  return true;
}

}  // namespace

bool same_file(const char* first, const char* second) {
  if (first == nullptr || second == nullptr) return false;
  FileIdentity first_identity;
  FileIdentity second_identity;
  if (!identify(first, first_identity) || !identify(second, second_identity)) return false;
  return first_identity.volume == second_identity.volume &&
         first_identity.index_high == second_identity.index_high &&
         first_identity.index_low == second_identity.index_low;
}
#else
bool same_file(const char* first, const char* second) {
  if (first == nullptr || second == nullptr) return false;
  struct stat first_status {};
  struct stat second_status {};
  if (::stat(first, &first_status) != 0 || ::stat(second, &second_status) != 0) return false;
  return first_status.st_dev == second_status.st_dev && first_status.st_ino == second_status.st_ino;
}
#endif

}  // namespace olvaren
