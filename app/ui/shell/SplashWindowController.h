// The splash window shown while the application starts: white, with the
// version line "Version <version>" and the copyright notice.
#pragma once

#include <QString>

#include <memory>

#include "app/core/shell/AppWindow.h"

class QLabel;
class QWidget;

class SplashWindowController : public AppWindow {
 public:
  explicit SplashWindowController(QString version);
  ~SplashWindowController() override;

  // "Version <version>" and the copyright notice, on one line.
  static QString versionLine(const QString& version);

  QWidget* window();
  QLabel* versionText() const { return versionText_; }
  void showWindow() override;
  void closeWindow() override;
  bool isWindowVisible() const override;

 private:
  QString version_;
  std::unique_ptr<QWidget> window_;
  QLabel* versionText_ = nullptr;  // owned by window_
};
