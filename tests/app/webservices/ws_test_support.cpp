#include "tests/app/webservices/ws_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ws_test {

bool waitFor(const std::function<bool()>& done, int boundMs) {
  const QDeadlineTimer deadline(boundMs);
  // Wakes the wait now and then, so the bound is kept even when no event comes.
  QTimer wake;
  wake.start(50);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void drainEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

std::string golden(const std::string& name) {
  const std::string path = std::string(VELMORA_SOURCE_DIR) + "/tests/app/webservices/golden/" + name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing golden file " << path;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

SoapXml::Document parse(const std::string& text) { return SoapXml::parse(text); }

}  // namespace ws_test
