// Test support: one QApplication for the browser tests, with the shared
// OpenGL contexts the browser needs, and one off-the-record profile for
// the whole program.
//
// The browser tests draw offscreen, with no display, wherever they run: a
// display named in the environment would make the offscreen platform open
// it and make its OpenGL contexts there, loading the X server's OpenGL
// driver. The driver is unloaded when the application ends, before the
// leak check at exit, and what it keeps for the whole process then has no
// owner left and no module to name: Mesa's software driver keeps a table
// of the processor's caches on processors that report them, and the check
// fails on those machines only.
#include <QApplication>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include "tests/app/ui/web/web_environment.h"

namespace {

class WebEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    qunsetenv("DISPLAY");
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
