/*
 * Creates the main window on demand and shows, raises or closes it. window() is the one place that
 * builds it, and showWindow() goes through it, while closeWindow() and isWindowVisible() only look
 * at a window that already exists.
 */
#include "app/Common/ViewControllers/AppWindowController.h"

#include <QCoreApplication>
#include <QMainWindow>

namespace {
// The main window's first size, in pixels.
constexpr int kInitialWidth = 1280;
constexpr int kInitialHeight = 800;
}  // namespace

AppWindowController::AppWindowController(QObject* parent) : QObject(parent) {}

AppWindowController::~AppWindowController() = default;

std::unique_ptr<QMainWindow> AppWindowController::makeWindow() {
  auto window = std::make_unique<QMainWindow>();
  window->setWindowTitle(QCoreApplication::translate("AppWindowController", "Velmora Print"));
  window->resize(kInitialWidth, kInitialHeight);
  return window;
}

QMainWindow* AppWindowController::window() {
  if (!loaded_) {
    // Set before building, so that a window() call made from windowDidLoad() or the delegate does
    // not build again. A makeWindow() that returns null is not retried either.
    loaded_ = true;
    window_ = makeWindow();
    windowDidLoad();
    if (delegate_) delegate_->appWindowInitialized();
  }
  return window_.get();
}

void AppWindowController::windowDidLoad() {}

void AppWindowController::showWindow() {
  if (QMainWindow* w = window()) {
    w->show();
    w->raise();
  }
}

void AppWindowController::closeWindow() {
  if (window_) window_->close();
}

bool AppWindowController::isWindowVisible() const { return window_ && window_->isVisible(); }
