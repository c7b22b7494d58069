// A temporary folder per test, with the model files of model_files.h.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/QRNONUtilities/QRNModelLoadLimits.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "tests/platform/QRNONUtilities/model_files.h"

namespace model_fixtures {

// A fresh folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("qrnon.") + std::to_string(getpid()) + "." +
                       info->test_suite_name() + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    SetModelLoadLimits({});
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    EXPECT_TRUE(WriteBytes(Path(name), bytes)) << name;
    return Path(name);
  }
  // The names of the folder's files, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
};

// A main model holding the unit cube of BinaryStlCube, loaded whole.
class CubeModelTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_EQ(model.LoadModel(Write("cube.stl", BinaryStlCube()), 1.0, false, 1, true, true, false),
              0);
    std::vector<ON_UUID> ids;
    model.GetGeometryUUIDs(ids);
    cube = ids.at(0);
  }

  QRNOpenNURBSModelManager model{true};
  ON_UUID cube;
};

}  // namespace model_fixtures
