/*
 * Checks how the support and tool directories are chosen from environment variables, how nested
 * directories are made, and how a fatal exit passes its status to a replaceable hook. ScopedEnv
 * puts the environment back at the end of each block, so the cases do not affect each other.
 */
#include "platform/Foundation/ApplicationSupport.h"
#include "platform/Foundation/BundlePath.h"
#include "platform/Foundation/ProcessExit.h"

#include <gtest/gtest.h>

#include "tests/platform/Foundation/scoped_env.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

TEST(ApplicationSupport, ResolvesInOrderOfPrecedence) {
  {
    ScopedEnv support("VELMORA_SUPPORT_DIR", "/tmp/velmora-as");
    ScopedEnv xdg("XDG_DATA_HOME", "/tmp/xdg");
    EXPECT_EQ(Foundation::ApplicationSupportDirectory(), "/tmp/velmora-as");
    EXPECT_EQ(Foundation::ApplicationSupportPath("korvoit"), "/tmp/velmora-as/korvoit");
  }
  {
    // An empty value counts as unset, so XDG_DATA_HOME decides.
    ScopedEnv support("VELMORA_SUPPORT_DIR", "");
    ScopedEnv xdg("XDG_DATA_HOME", "/tmp/xdg");
    EXPECT_EQ(Foundation::ApplicationSupportDirectory(), "/tmp/xdg/com.dralvik.Velmora");
  }
  {
    ScopedEnv support("VELMORA_SUPPORT_DIR", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(Foundation::ApplicationSupportDirectory(),
              "/home/someone/.local/share/com.dralvik.Velmora");
  }
}

TEST(ApplicationSupport, CreateDirectoriesMakesParents) {
  auto root = std::filesystem::temp_directory_path() / ("velmora-fd-" + std::to_string(getpid()));
  auto nested = root / "a.b" / "c";
  EXPECT_TRUE(Foundation::CreateDirectories(nested.string()));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  std::filesystem::remove_all(root);
}

TEST(BundlePath, ToolDirectoryDefaultsToProgramFolder) {
  ScopedEnv tool("KORVOIT_TOOL_DIR", nullptr);
  std::string dir = Foundation::ExecutableDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_EQ(Foundation::ToolDirectory(), dir);
  // Destroyed before tool, so it first goes back to the unset state and tool then restores the
  // value from before the test.
  ScopedEnv over("KORVOIT_TOOL_DIR", "/opt/korvoit");
  EXPECT_EQ(Foundation::ToolDirectory(), "/opt/korvoit");
}

// The hook is a plain function pointer and cannot capture, hence the global.
int g_seenStatus = -1;
void RecordStatus(int status) { g_seenStatus = status; }

TEST(ProcessExit, HookSeesStatusAndCallerDoesNotContinue) {
  FatalExitHook previous = SetFatalExitHook(&RecordStatus);
  bool continued = false;
  try {
    // This hook returns, so fatal_exit has to leave by throwing; continued turns true only if it
    // came back.
    fatal_exit(27);
    continued = true;
  } catch (const FatalExit& e) {
    EXPECT_EQ(e.status, 27);
  }
  SetFatalExitHook(previous);
  EXPECT_FALSE(continued);
  EXPECT_EQ(g_seenStatus, 27);
}

TEST(ProcessExitDeathTest, DefaultHookEndsProcessWithStatus) {
  // The exit happens in a child process, so the test program itself goes on.
  EXPECT_EXIT(fatal_exit(3), testing::ExitedWithCode(3), "");
}

}  // namespace
