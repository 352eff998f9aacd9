// The string list that list_names builds in the library's heap and free_list
// releases.
#ifndef OLVAREN_ENGINE_COMMON_STRING_LIST_H
#define OLVAREN_ENGINE_COMMON_STRING_LIST_H

#include <cstdint>

namespace olvaren {

// Copies name into entry index of the list; index 0 first creates the list of
// count entries and stores its address in *list.
void store_list_name(char*** list, std::int32_t count, std::int32_t index, const char* name);

// Frees the count entries of the list, then the list itself, and sets the
// caller's handle to null.
void release_list(char*** list, std::int32_t count);

}  // namespace olvaren

#endif
