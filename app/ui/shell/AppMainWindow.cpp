/*
 * Passes the window's drag, close, resize and mouse events to the controller, which makes the
 * decisions. The controller is held by reference and must outlive the window.
 */
#include "app/ui/shell/AppMainWindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "app/ui/shell/AppWindowController.h"

AppMainWindow::AppMainWindow(AppWindowController& controller) : controller_(controller) { setAcceptDrops(true); }

// Entering and moving get the same answer: every file must be supported.
void AppMainWindow::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void AppMainWindow::dragMoveEvent(QDragMoveEvent* event) {
  const Qt::DropAction action = controller_.draggingEntered(event->mimeData(), event->possibleActions());
  if (action == Qt::IgnoreAction) {
    event->ignore();
    return;
  }
  // Plain accept keeps the action the controller chose; acceptProposedAction would put the
  // proposed one back.
  event->setDropAction(action);
  event->accept();
}

// Asks the controller again, so unsupported data is refused here too before anything is performed.
void AppMainWindow::dropEvent(QDropEvent* event) {
  if (controller_.draggingEntered(event->mimeData(), event->possibleActions()) == Qt::IgnoreAction) {
    event->ignore();
    return;
  }
  controller_.performDragOperation(event->mimeData());
  event->acceptProposedAction();
}

// Ignoring the event is what keeps the window open when the controller refuses.
void AppMainWindow::closeEvent(QCloseEvent* event) {
  if (controller_.closeThisWindow()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void AppMainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  controller_.windowDidResize();
}

// Reached for presses that no child widget has accepted.
void AppMainWindow::mousePressEvent(QMouseEvent* event) {
  controller_.mouseDown();
  QMainWindow::mousePressEvent(event);
}
