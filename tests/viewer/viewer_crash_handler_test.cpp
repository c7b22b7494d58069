// The crash handler notes the crash and ends the process with the signal, and
// the library installs it only where the process has no handler.
#include "tests/viewer/viewer_fixture.h"

#include "viewer/ExceptionSignalHandler.h"

#include <csignal>

namespace viewer_test {
namespace {

TEST(ViewerCrashHandlerDeathTest, NotesTheCrashAndEndsTheProcessWithTheSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        struct sigaction ours {};
        ours.sa_handler = ExceptionSignalHandler;
        sigemptyset(&ours.sa_mask);
        sigaction(SIGSEGV, &ours, nullptr);
        raise(SIGSEGV);
        std::_Exit(0);  // a handler that returned would end up here
      },
      testing::KilledBySignal(SIGSEGV), "ERROR ExceptionSignalHandler Exception Occcured:");
}

// Restores the process's handler of SIGSEGV when done.
class SegvHandlerScope {
 public:
  SegvHandlerScope() { sigaction(SIGSEGV, nullptr, &m_saved); }
  ~SegvHandlerScope() { sigaction(SIGSEGV, &m_saved, nullptr); }
  static void Set(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, nullptr);
  }
  static void (*Current())(int) {
    struct sigaction current {};
    sigaction(SIGSEGV, nullptr, &current);
    return current.sa_handler;
  }

 private:
  struct sigaction m_saved {};
};

void HostHandler(int) {}

TEST_F(ViewerTest, TheCrashHandlerGoesOnlyWhereNoneIs) {
  InitAsApplication();
  SegvHandlerScope scope;
  // The methods that install it, each with the process's handler at the default.
  const std::function<void()> installers[] = {
      [this] { viewer->HoverOverObjectAtPointerPosition(1, 1, -1); },
      [this] { viewer->DeselectObjectWithLoadIndex(0); },
      [this] { viewer->MoveObjectOnPointerPosition(1, 1, false); },
      [this] { viewer->StartTranslateSelectedObjects(); },
      [this] { viewer->TranslateSelectedObjects(1, 1, 0, false); },
      [this] { viewer->EndTranslateSelectedObjects(false); },
      [this] {
        std::vector<std::unique_ptr<QRNGraphicsTransformValues>> records;
        viewer->GetCurrentlySelectedObjectTransformations(records);
      },
  };
  for (const auto& install : installers) {
    SegvHandlerScope::Set(SIG_DFL);
    install();
    EXPECT_EQ(SegvHandlerScope::Current(), &ExceptionSignalHandler);
  }
  // A handler of the host (or a tool's) stays.
  SegvHandlerScope::Set(HostHandler);
  viewer->HoverOverObjectAtPointerPosition(1, 1, -1);
  EXPECT_EQ(SegvHandlerScope::Current(), &HostHandler);
}

}  // namespace
}  // namespace viewer_test
