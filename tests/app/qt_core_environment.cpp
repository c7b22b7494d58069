// Test support: one QCoreApplication for the whole test program, for the
// tests that need Qt's event loop or host look-ups but no display.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class QtCoreEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QCoreApplication>(argc, argv);
  }
  void TearDown() override { application_.reset(); }

 private:
  std::unique_ptr<QCoreApplication> application_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtCoreEnvironment);

}  // namespace
