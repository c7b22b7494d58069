// Test support: one QApplication for the browser tests, with the shared
// OpenGL contexts the browser needs, and one off-the-record profile for
// the whole program.
#include <QApplication>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include "tests/app/ui/web/web_environment.h"

namespace {

class WebEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    argv_[0] = name_;
    application_ = std::make_unique<QApplication>(argc_, argv_);
    profile_ = std::make_unique<QWebEngineProfile>();  // no storage name: off the record
    web_test::profile_ = profile_.get();
  }
  void TearDown() override {
    web_test::profile_ = nullptr;
    profile_.reset();
    application_.reset();
  }

 private:
  char name_[16] = "app_web_tests";
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> application_;
  std::unique_ptr<QWebEngineProfile> profile_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new WebEnvironment);

}  // namespace

namespace web_test {
QWebEngineProfile* profile_ = nullptr;
QWebEngineProfile& profile() { return *profile_; }
}  // namespace web_test
