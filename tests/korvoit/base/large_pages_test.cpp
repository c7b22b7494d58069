/*
 * Checks the decision to ask glibc's malloc for huge pages and the tunables string that asks for
 * it. Both functions get everything as arguments, so the cases do not depend on the machine
 * running them.
 */
#include "korvoit/base/large_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LargePages, WantedOnlyWhenNotChosenAlreadyAndTheSystemAndLibraryHaveThem) {
  const std::string madvise = "always [madvise] never\n";
  struct Case {
    const char* tunables;
    std::string setting;
    int major, minor;
    bool wanted;
  };
  // The brackets in the setting mark the active mode. The version is compared major number first,
  // with 2.35 as the lowest accepted: 3.0 passes although its minor is 0, and 1.99 fails although
  // its minor is 99.
  const Case cases[] = {
      {nullptr, madvise, 2, 36, true},
      {"glibc.malloc.arena_max=2", madvise, 2, 36, true},
      {nullptr, "[always] madvise never\n", 2, 35, true},
      {nullptr, madvise, 3, 0, true},
      // The user's own choice, either way, and the second start.
      {"glibc.malloc.hugetlb=0", madvise, 2, 36, false},
      {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", madvise, 2, 36, false},
      // No huge pages on the system, or no word of them.
      {nullptr, "always madvise [never]\n", 2, 36, false},
      {nullptr, "", 2, 36, false},
      // A glibc without the tunable.
      {nullptr, madvise, 2, 34, false},
      {nullptr, madvise, 1, 99, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tunables != nullptr ? c.tunables : "(unset)") + " / " + c.setting);
    EXPECT_EQ(korvoit::large_pages_wanted(c.tunables, c.setting, c.major, c.minor), c.wanted);
  }
}

// Tunables are separated by colons, so an existing entry stays in front and the new one follows
// after a colon.
TEST(LargePages, TheTunableIsAddedToWhatIsSetAlready) {
  EXPECT_EQ(korvoit::tunables_with_large_pages(nullptr), "glibc.malloc.hugetlb=1");
  EXPECT_EQ(korvoit::tunables_with_large_pages(""), "glibc.malloc.hugetlb=1");
  EXPECT_EQ(korvoit::tunables_with_large_pages("glibc.malloc.arena_max=2"),
            "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1");
}

}  // namespace
