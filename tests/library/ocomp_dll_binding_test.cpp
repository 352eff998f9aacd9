// The shared library as its callers see it: loaded by file name, every export
// reachable under its plain name and its leading-underscore name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

class Library {
 public:
  Library() : handle_(dlopen(OCOMP_DLL_PATH, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  [[nodiscard]] void* symbol(const char* name) const { return dlsym(handle_, name); }
  [[nodiscard]] bool loaded() const { return handle_ != nullptr; }

 private:
  void* handle_;
};

using ListNames = void (*)(char***, std::int32_t, std::int32_t, const char*);
using FreeList = void (*)(char***, std::int32_t);

TEST(OcompDll, ExportsEveryEntryUnderBothNames) {
  const Library library;
  ASSERT_TRUE(library.loaded()) << dlerror();
  for (const char* name : {"df_comp", "es_stats", "eval_stats", "list_names", "free_list"}) {
    void* plain = library.symbol(name);
    void* underscored = library.symbol(("_" + std::string(name)).c_str());
    ASSERT_NE(plain, nullptr) << name;
    EXPECT_EQ(plain, underscored) << name;
  }
}

TEST(OcompDll, BuildsReleasesAndRebuildsAStringList) {
  const Library library;
  ASSERT_TRUE(library.loaded()) << dlerror();
  auto list_names = reinterpret_cast<ListNames>(library.symbol("list_names"));
  auto free_list = reinterpret_cast<FreeList>(library.symbol("free_list"));
  ASSERT_NE(list_names, nullptr);
  ASSERT_NE(free_list, nullptr);
  for (int round = 0; round < 2; ++round) {
    char** list = nullptr;
    const char* names[] = {"Id", "Income", ""};
    for (std::int32_t i = 0; i < 3; ++i) list_names(&list, 3, i, names[i]);
    ASSERT_NE(list, nullptr);
    for (std::int32_t i = 0; i < 3; ++i) {
      EXPECT_STREQ(list[i], names[i]);
      EXPECT_NE(static_cast<const void*>(list[i]), static_cast<const void*>(names[i]));
    }
    free_list(&list, 3);  // the sanitizer run reports any entry left behind
  }
}

}  // namespace
