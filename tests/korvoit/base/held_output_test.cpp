// What tasks write to the standard streams while they hold their output
// comes out in task order when the caller releases it, whatever the order
// the tasks ran in; a thread that holds nothing writes at once.
#include "korvoit/base/held_output.h"

#include "korvoit/base/task_pool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Each task holds into its own element of a vector sized up front, so the pool's threads share no
// buffer, and the order of the final text comes only from the order of the release loop.
TEST(HeldOutputTest, TasksWriteInTaskOrderWhenReleased) {
  constexpr std::size_t kTasks = 16;
  std::vector<korvoit::HeldOutput> held(kTasks);
  std::string expectedOut, expectedErr;
  for (std::size_t i = 0; i < kTasks; ++i) {
    expectedOut += "task " + std::to_string(i) + " out\ntask " + std::to_string(i) + " done\n";
    expectedErr += "task " + std::to_string(i) + " err\n";
  }

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  korvoit::TaskPool(4).run(kTasks, [&](std::size_t i) {
    // Lives for one task: when it goes out of scope the thread stops holding into this element,
    // ready for another task's buffer.
    korvoit::HoldOutput hold(held[i]);
    korvoit::print_output(stdout, "task %zu out\n", i);
    korvoit::write_output(stderr, "task " + std::to_string(i) + " err\n");
    korvoit::write_output(stdout, "task " + std::to_string(i) + " done\n");
  });
  std::fflush(stdout);
  EXPECT_EQ(korvoit::held_output(), nullptr);
  const std::string before = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(before, "") << "nothing is written before the release";

  // Reading the captured text ended the first capture, so a second one is needed to see what the
  // release writes.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  for (korvoit::HeldOutput& output : held) output.release();
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expectedOut);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), expectedErr);
  for (const korvoit::HeldOutput& output : held) EXPECT_TRUE(output.empty());
}

TEST(HeldOutputTest, OnlyTheStandardStreamsOfAHoldingThreadAreHeld) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  korvoit::HeldOutput outer, inner;
  testing::internal::CaptureStdout();
  korvoit::write_output(stdout, "at once\n");
  {
    korvoit::HoldOutput holdOuter(outer);
    {
      // The innermost hold wins, and when it ends the outer one takes over again, so the two texts
      // land in different buffers although the same thread writes both.
      korvoit::HoldOutput holdInner(inner);
      korvoit::write_output(stdout, "inner\n");
      korvoit::print_output(file, "to the file %d\n", 1);
    }
    EXPECT_EQ(korvoit::held_output(), &outer);
    korvoit::write_output(stdout, "outer\n");
  }
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "at once\n");

  // A file is written at once; each holder has its own text.
  std::rewind(file);
  // The rewind is also what C requires between writing to a stream and reading from it.
  char line[64] = {};
  ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
  EXPECT_STREQ(line, "to the file 1\n");
  std::fclose(file);
  testing::internal::CaptureStdout();
  inner.release();
  // Discarding first leaves the following release nothing to write, so only the inner text
  // appears.
  outer.discard();
  outer.release();
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "inner\n");
}

}  // namespace
