// The main window itself: it takes file drops, its close button and the
// clicks no view took for the controller, which decides them.
#pragma once

#include <QMainWindow>

class AppWindowController;

class AppMainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit AppMainWindow(AppWindowController& controller);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  AppWindowController& controller_;
};
