// The main window itself: it takes file drops and its close button for
// the controller, which decides both.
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

 private:
  AppWindowController& controller_;
};
