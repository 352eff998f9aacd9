// The shared library as its callers see it: loaded by file name, every export
// reachable under its plain name and its leading-underscore name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/support/temp_dir.h"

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
using EsStats = void (*)(const char*, const char*, std::int32_t, std::int32_t, std::int32_t,
                         std::int32_t, char**, const std::int32_t*, const std::int32_t*,
                         const std::int32_t*, std::int32_t, std::int32_t, const char*, double,
                         std::int32_t*);
using DfComp = void (*)(const char*, const char*, const char*, std::int32_t, std::int32_t,
                        std::int32_t, std::int32_t, double, std::int32_t, std::int32_t, double,
                        std::int32_t, std::int32_t*, std::int32_t*);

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
    // The handle is null after the release, so a second call frees nothing.
    EXPECT_EQ(list, nullptr);
    free_list(&list, 3);
    EXPECT_EQ(list, nullptr);
  }
}

// The front end's sequence: list_names for every variable, es_stats, free_list.
// The error pair is cleared by every call, whatever it held before.
TEST(OcompDll, ComputesSummaryStatisticsWithANameListFromTheLibrary) {
  const Library library;
  ASSERT_TRUE(library.loaded()) << dlerror();
  auto list_names = reinterpret_cast<ListNames>(library.symbol("list_names"));
  auto free_list = reinterpret_cast<FreeList>(library.symbol("free_list"));
  auto es_stats = reinterpret_cast<EsStats>(library.symbol("es_stats"));
  ASSERT_NE(es_stats, nullptr);
  const olvaren::testing::TempDir dir;
  const std::string data = dir.write("true.txt", "1 7\r\n2 9\r\n");
  const std::string sum = dir.path("true_sst.txt");
  char** names = nullptr;
  list_names(&names, 2, 0, "Id");
  list_names(&names, 2, 1, "Sex");
  const std::int32_t types[] = {1, 3};
  const std::int32_t counts[] = {0, 2};
  std::int32_t codes[200] = {};
  codes[100] = 7;
  codes[101] = 9;

  std::int32_t err[2] = {53, 4};
  es_stats(data.c_str(), sum.c_str(), 2, 2, 0, 0, names, types, counts, codes, 100, 0, "", 0.0,
           err);
  EXPECT_EQ(err[0], 0);
  EXPECT_EQ(err[1], 0);
  const std::string written = olvaren::testing::read_file(sum);
  EXPECT_NE(written.find("//Variable <var>Sex<\\var> \r\n//Variable type \r\n3 \r\n"
                         "//Number of Categories \r\n2 \r\n7 9  \r\n"),
            std::string::npos)
      << written;

  es_stats(data.c_str(), sum.c_str(), 2, 2, 0, 0, names, types, counts, codes, 100, 3, "", 0.0,
           err);
  EXPECT_EQ(err[0], 11);
  EXPECT_EQ(err[1], 3);
  free_list(&names, 2);
}

// df_comp clears the error pair first and writes the count only on success.
TEST(OcompDll, DfCompReportsThroughTheErrorPairAndTheCount) {
  const Library library;
  ASSERT_TRUE(library.loaded()) << dlerror();
  auto df_comp = reinterpret_cast<DfComp>(library.symbol("df_comp"));
  ASSERT_NE(df_comp, nullptr);
  const olvaren::testing::TempDir dir;
  const std::string base = dir.write("base.txt", "1,2\r\n3,4\r\n");
  const std::string edits = dir.write("edits.txt", "1,2\r\n3,5\r\n");
  const std::string diff = dir.path("diff.txt");
  std::int32_t err[2] = {5, 6};
  std::int32_t count = -1;
  df_comp(base.c_str(), edits.c_str(), diff.c_str(), 2, 2, 0, 2, 0.0, 0, 2, 0.0, 0, &count, err);
  EXPECT_EQ(err[0], 0);
  EXPECT_EQ(err[1], 0);
  EXPECT_EQ(count, 1);
  count = -1;
  df_comp(base.c_str(), edits.c_str(), diff.c_str(), 3, 2, 0, 2, 0.0, 0, 2, 0.0, 0, &count, err);
  EXPECT_EQ(err[0], 51);
  EXPECT_EQ(err[1], 2);
  EXPECT_EQ(count, -1);
}

}  // namespace
