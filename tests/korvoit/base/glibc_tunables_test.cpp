#include "korvoit/base/glibc_tunables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kLargePages = "glibc.malloc.hugetlb=1";
constexpr const char* kStackCache = "glibc.pthread.stack_cache_size=268435456";

// Each tunable of the tool is added unless the environment names it (the
// user's choice either way, or the second start), large pages only where the
// system has them, and nothing for a glibc without the huge-page tunable.
TEST(GlibcTunables, EachOfTheToolsUnlessNamedAndSupported) {
  const std::string madvise = "always [madvise] never\n";
  const std::string both = std::string(kLargePages) + ":" + kStackCache;
  struct Case {
    const char* tunables;
    std::string setting;
    int major, minor;
    std::string added;
  };
  const Case cases[] = {
      {nullptr, madvise, 2, 36, both},
      {"glibc.malloc.arena_max=2", madvise, 2, 36, both},
      {nullptr, "[always] madvise never\n", 2, 35, both},
      {nullptr, madvise, 3, 0, both},
      {"glibc.malloc.hugetlb=0", madvise, 2, 36, kStackCache},
      {"glibc.pthread.stack_cache_size=0", madvise, 2, 36, kLargePages},
      {both.c_str(), madvise, 2, 36, ""},
      {nullptr, "always madvise [never]\n", 2, 36, kStackCache},
      {nullptr, "", 2, 36, kStackCache},
      {nullptr, madvise, 2, 34, ""},
      {nullptr, madvise, 1, 99, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tunables != nullptr ? c.tunables : "(unset)") + " / " + c.setting);
    EXPECT_EQ(korvoit::tunables_to_add(c.tunables, c.setting, c.major, c.minor), c.added);
  }
}

TEST(GlibcTunables, AddedAfterWhatIsSetAlready) {
  EXPECT_EQ(korvoit::tunables_with(nullptr, kLargePages), kLargePages);
  EXPECT_EQ(korvoit::tunables_with("", kLargePages), kLargePages);
  EXPECT_EQ(korvoit::tunables_with("glibc.malloc.arena_max=2", kLargePages),
            std::string("glibc.malloc.arena_max=2:") + kLargePages);
  EXPECT_EQ(korvoit::tunables_with("glibc.malloc.arena_max=2", ""), "glibc.malloc.arena_max=2");
}

}  // namespace
