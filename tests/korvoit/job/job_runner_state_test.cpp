// The job runner's process-wide values live in one record that a fresh
// record resets.
#include "korvoit/job/JobRunnerState.h"

#include "korvoit/job/CconvergekorvoApp.h"
#include "korvoit/job/GeneratorInterface.h"

#include <gtest/gtest.h>

namespace {

void Discard(const std::string&) {}

TEST(JobRunnerState, AFreshRecordPutsEveryValueBackToItsStart) {
  Velmora::State& state = Velmora::state();
  SetKorvoitLogSink(&Discard);
  CconvergekorvoApp& generator = CconvergekorvoApp::Instance();
  updateLoadKorvoProgress(40);
  state.MasterNumber = 7;
  EXPECT_EQ(state.logSink, &Discard);
  EXPECT_EQ(state.Instance.get(), &generator);
  EXPECT_EQ(GetKorvoProgress(), 40);

  state = Velmora::State();
  EXPECT_EQ(state.logSink, nullptr);
  EXPECT_EQ(state.Instance, nullptr);
  EXPECT_EQ(state.MasterNumber, 0);
  EXPECT_EQ(GetKorvoProgress(), 0);
}

}  // namespace
