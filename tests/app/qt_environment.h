// Test support: one Qt application object for the whole test program, made
// before the first test and gone after the last.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

template <class Application>
class QtEnvironment : public ::testing::Environment {
 public:
  explicit QtEnvironment(std::string programName) : name_(std::move(programName)) {}

  void SetUp() override {
    // Qt keeps argc and argv by reference for the application's life.
    argv_[0] = name_.data();
    application_ = std::make_unique<Application>(argc_, argv_);
  }
  void TearDown() override { application_.reset(); }

 private:
  std::string name_;
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
  std::unique_ptr<Application> application_;
};
