#include "engine/common/string_list.h"

#include <cstdlib>
#include <cstring>

namespace olvaren {

// The list checks nothing of its caller's indices, but a list that could not
// be allocated stays a null handle, and entries of a null list are dropped, so
// that running out of memory cannot turn into a write through a bad pointer.
void store_list_name(char*** list, std::int32_t count, std::int32_t index, const char* name) {
  if (list == nullptr) return;
  char** entries = nullptr;
  if (index == 0) {
    if (count < 1) {
      *list = nullptr;
      return;
    }
    entries = static_cast<char**>(std::calloc(static_cast<std::size_t>(count), sizeof(char*)));
  } else {
    entries = *list;
  }
  if (entries == nullptr || index < 0 || index >= count) {
    if (index == 0) *list = nullptr;
    return;
  }
  const char* text = name == nullptr ? "" : name;
  const std::size_t length = std::strlen(text);
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy != nullptr) std::memcpy(copy, text, length + 1);
  entries[index] = copy;
  if (index == 0) *list = entries;
}

void release_list(char*** list, std::int32_t count) {
  if (list == nullptr || *list == nullptr) return;
  char** entries = *list;
  for (std::int32_t i = 0; i < count; ++i) std::free(entries[i]);
  std::free(entries);
  // A second release of the same handle then finds nothing to free.
  *list = nullptr;
}

}  // namespace olvaren
