// The application settings panel laid over the main window: a dark inner
// panel with the version, the millimetre/inch switch and the server
// environment switch. A click beside the inner panel closes it.
#pragma once

#include <QWidget>

#include "app/core/settings/AppSettingsViewModel.h"

class QLabel;
class QPushButton;
class QTabBar;

// The dark inner panel: clicks on it stay on it.
class AppSettingSubView : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

class AppSettingsView : public QWidget {
  Q_OBJECT
 public:
  AppSettingsView(AppSettingsViewModel::Context context, QWidget* parent = nullptr);

  QPushButton* buttonInchMM() const { return buttonInchMM_; }
  QTabBar* segmentControll() const { return segments_; }
  QLabel* versionLabel() const { return version_; }
  AppSettingSubView* subView() const { return subView_; }
  const AppSettingsViewModel& logic() const { return logic_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  AppSettingsViewModel logic_;
  AppSettingSubView* subView_ = nullptr;
  QPushButton* buttonInchMM_ = nullptr;
  QTabBar* segments_ = nullptr;
  QLabel* version_ = nullptr;
};
