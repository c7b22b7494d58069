#include "korvoit/base/large_pages.h"

#include "korvoit/base/sanitizer_build.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

// Only glibc's own allocator reads the tunable; a sanitizer's stands in for
// it in the sanitizer builds.
#if defined(__GLIBC__) && !defined(KORVOIT_ADDRESS_SANITIZER) && \
    !defined(KORVOIT_THREAD_SANITIZER)
#define KORVOIT_LARGE_PAGE_RESTART 1
#include <gnu/libc-version.h>
#include <sys/auxv.h>
#include <unistd.h>
#endif

namespace korvoit {

namespace {

constexpr const char* kLargePagesTunable = "glibc.malloc.hugetlb";

#ifdef KORVOIT_LARGE_PAGE_RESTART
constexpr const char* kTunablesVariable = "GLIBC_TUNABLES";
constexpr const char* kHugePageSettingFile = "/sys/kernel/mm/transparent_hugepage/enabled";

std::string HugePageSetting() {
  std::ifstream file(kHugePageSettingFile);
  std::stringstream text;
  text << file.rdbuf();
  return file ? text.str() : std::string();
}
#endif

}  // namespace

bool large_pages_wanted(const char* tunables, const std::string& hugePageSetting,
                        int glibcMajor, int glibcMinor) {
  if (tunables != nullptr && std::strstr(tunables, kLargePagesTunable) != nullptr) return false;
  // The file marks the setting in force: "always [madvise] never".
  if (hugePageSetting.empty() || hugePageSetting.find("[never]") != std::string::npos)
    return false;
  return glibcMajor > 2 || (glibcMajor == 2 && glibcMinor >= 35);
}

std::string tunables_with_large_pages(const char* tunables) {
  std::string text = tunables != nullptr ? tunables : "";
  if (!text.empty()) text += ':';
  return text + kLargePagesTunable + "=1";
}

void restart_with_large_pages(char** argv) {
#ifdef KORVOIT_LARGE_PAGE_RESTART
  // A program started with raised rights has its tunables dropped: it would
  // start itself again and again.
  if (::getauxval(AT_SECURE) != 0) return;
  int major = 0, minor = 0;
  std::istringstream version(gnu_get_libc_version());
  char dot = 0;
  version >> major >> dot >> minor;
  const char* tunables = std::getenv(kTunablesVariable);
  if (!large_pages_wanted(tunables, HugePageSetting(), major, minor)) return;
  const std::string before = tunables != nullptr ? tunables : "";
  const bool wasSet = tunables != nullptr;
  if (::setenv(kTunablesVariable, tunables_with_large_pages(tunables).c_str(), 1) != 0) return;
  ::execv("/proc/self/exe", argv);
  // Not started again: go on as this process, with the environment as it was.
  if (wasSet) {
    ::setenv(kTunablesVariable, before.c_str(), 1);
  } else {
    ::unsetenv(kTunablesVariable);
  }
#else
  (void)argv;
#endif
}

}  // namespace korvoit
