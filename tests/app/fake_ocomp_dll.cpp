// A library named like ocomp_dll that lacks most of its exports, for the
// binding's missing-export message.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) void list_names(char*** list, std::int32_t,
                                                                  std::int32_t, const char*) {
  static char name[] = "Id";
  static char* names[] = {name};
  *list = names;
}
