// The browser tests draw their pages with no OpenGL driver in the process,
// whatever display the environment names (web_environment.cpp): a driver
// loaded for a display is unloaded at the end, and what it keeps for the
// whole process is then reported as a leak no suppression can name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/app/qt_wait.h"
#include "tests/app/ui/web/web_environment.h"

namespace {

// The OpenGL drivers mapped into this process: the vendor libraries the GL
// dispatch loads (libGLX_mesa, libEGL_nvidia, ...) and the DRI drivers.
std::vector<std::string> mappedOpenGlDrivers() {
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> drivers;
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    const std::string name = path.substr(path.rfind('/') + 1);
    if (name.starts_with("libGLX_") || name.starts_with("libEGL_") || name.find("_dri.so") != std::string::npos) {
      drivers.insert(path);
    }
  }
  return {drivers.begin(), drivers.end()};
}

TEST(WebDrawingTest, DrawsAPageWithNoOpenGLDriverLoaded) {
  QWebEnginePage page(&web_test::profile());
  QWebEngineView view;
  view.setPage(&page);
  bool loaded = false;
  QObject::connect(&page, &QWebEnginePage::loadFinished, &view, [&loaded](bool ok) { loaded = ok; });
  view.resize(160, 120);
  page.setHtml(QStringLiteral("<html><body style=\"margin:0;background:#00a000\"></body></html>"));
  view.show();
  ASSERT_TRUE(waitUntil([&loaded] { return loaded; })) << "the page did not load";
  // Drawn: the view's picture shows the page.
  const QColor green(0x00, 0xa0, 0x00);
  EXPECT_TRUE(waitUntil([&] { return view.grab().toImage().pixelColor(80, 60) == green; })) << "the page was not drawn";

  EXPECT_THAT(mappedOpenGlDrivers(), ::testing::IsEmpty());
}

}  // namespace
