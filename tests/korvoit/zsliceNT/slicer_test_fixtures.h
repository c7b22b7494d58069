// Pieces the slicer tests share: fixtures that give every test fresh
// process-wide slicer state (and, where a run needs one, a temporary working
// folder), the message of a call that ends the run, and a file's text.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

namespace slice_test {

// The message the call ends the run with, or "(no abort)".
template <class F>
std::string AbortMessage(F&& f) {
  try {
    f();
  } catch (const SliceAbort& abort) {
    return abort.message;
  }
  return "(no abort)";
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Fresh slicer globals around each test and a default run record in `ui`
// (high fidelity, resolution 400).
class SlicerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    slice_test::ResetSlicerState();
    state().ui = std::make_unique<USERINFO>();
  }
  void TearDown() override { slice_test::ResetSlicerState(); }
};

// Fresh slicer globals and a temporary folder that is the working directory
// while the test runs (a run's temporary files lie there). The tests make
// their own run record.
class SlicerWorkdirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    slice_test::ResetSlicerState();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velmora-slice-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    slice_test::ResetSlicerState();
    if (!oldCwd_.empty()) std::filesystem::current_path(oldCwd_);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_, oldCwd_;
};

}  // namespace slice_test
