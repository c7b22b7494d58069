// The about window: the application's version.
#pragma once

#include <QString>

#include <memory>

#include "app/core/shell/AppWindow.h"

class QLabel;
class QWidget;

class AboutWindowController : public AppWindow {
 public:
  explicit AboutWindowController(QString version);
  ~AboutWindowController() override;

  QWidget* window();
  QLabel* versionlabel() const { return versionlabel_; }
  void showWindow() override;
  void closeWindow() override;
  bool isWindowVisible() const override;

 private:
  QString version_;
  std::unique_ptr<QWidget> window_;
  QLabel* versionlabel_ = nullptr;  // owned by window_
};
