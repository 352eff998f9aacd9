#include "engine/common/file_identity.h"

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
