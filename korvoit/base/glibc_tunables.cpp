#include "korvoit/base/glibc_tunables.h"

#include "korvoit/base/sanitizer_build.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

// Only glibc's own allocator and threads read the tunables; a sanitizer's
// runtime stands in for them in the sanitizer builds.
#if defined(__GLIBC__) && !defined(KORVOIT_ADDRESS_SANITIZER) && !defined(KORVOIT_THREAD_SANITIZER)
#define KORVOIT_TUNABLES_RESTART 1
#include <gnu/libc-version.h>
#include <sys/auxv.h>
#include <unistd.h>
#endif

namespace korvoit {

namespace {

constexpr const char* kLargePagesTunable = "glibc.malloc.hugetlb";
constexpr const char* kLargePagesValue = "1";
constexpr const char* kStackCacheTunable = "glibc.pthread.stack_cache_size";
// 32 stacks of 8 MiB: every thread of the pools, the slicer's and the
// read-ahead's of a run on up to 30 threads. Only the pages a thread touched
// stay resident.
constexpr const char* kStackCacheValue = "268435456";

bool Names(const char* tunables, const char* name) {
  return tunables != nullptr && std::strstr(tunables, name) != nullptr;
}

void Add(std::string& added, const char* name, const char* value) {
  if (!added.empty()) added += ':';
  added.append(name).append("=").append(value);
}

#ifdef KORVOIT_TUNABLES_RESTART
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

std::string tunables_to_add(const char* tunables, const std::string& hugePageSetting,
                            int glibcMajor, int glibcMinor) {
  std::string added;
  if (glibcMajor < 2 || (glibcMajor == 2 && glibcMinor < 35)) return added;
  // The file marks the setting in force: "always [madvise] never".
  const bool hugePages =
      !hugePageSetting.empty() && hugePageSetting.find("[never]") == std::string::npos;
  if (hugePages && !Names(tunables, kLargePagesTunable))
    Add(added, kLargePagesTunable, kLargePagesValue);
  if (!Names(tunables, kStackCacheTunable)) Add(added, kStackCacheTunable, kStackCacheValue);
  return added;
}

std::string tunables_with(const char* tunables, const std::string& added) {
  std::string text = tunables != nullptr ? tunables : "";
  if (!text.empty() && !added.empty()) text += ':';
  return text + added;
}

void restart_with_tunables(char** argv) {
#ifdef KORVOIT_TUNABLES_RESTART
  // A program started with raised rights has its tunables dropped: it would
  // start itself again and again.
  if (::getauxval(AT_SECURE) != 0) return;
  int major = 0, minor = 0;
  std::istringstream version(gnu_get_libc_version());
  char dot = 0;
  version >> major >> dot >> minor;
  const char* tunables = std::getenv(kTunablesVariable);
  const std::string added = tunables_to_add(tunables, HugePageSetting(), major, minor);
  if (added.empty()) return;
  const std::string before = tunables != nullptr ? tunables : "";
  const bool wasSet = tunables != nullptr;
  if (::setenv(kTunablesVariable, tunables_with(tunables, added).c_str(), 1) != 0) return;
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
