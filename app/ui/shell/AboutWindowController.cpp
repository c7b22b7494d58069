/*
 * Builds the about dialog on the first request and shows the same widget on later ones. The
 * version, sites and browser callback are kept as members because the contents are created later
 * than the controller. Closing the dialog hides it without destroying it.
 */
#include "app/ui/shell/AboutWindowController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

AboutWindowController::AboutWindowController(QString version, TextLinkSites sites,
                                             std::function<void(const QUrl&)> openInBrowser)
    : version_(std::move(version)), sites_(std::move(sites)), openInBrowser_(std::move(openInBrowser)) {}

AboutWindowController::~AboutWindowController() = default;

// Until the first call the label and link pointers are null, and a link pointer stays null when
// its site is not a valid URL.
QWidget* AboutWindowController::window() {
  if (!window_) {
    window_ = std::make_unique<QWidget>(nullptr, Qt::Dialog);
    window_->setObjectName(QStringLiteral("AboutWindowController"));
    window_->setWindowTitle(QCoreApplication::translate("AboutWindowController", "About Velmora Print"));
    // The layout is installed on the window, and adding a widget makes the window its parent, so
    // everything created here with new is deleted with window_.
    auto* layout = new QVBoxLayout(window_.get());
    auto* name = new QLabel(QCoreApplication::translate("AboutWindowController", "Velmora Print"));
    name->setAlignment(Qt::AlignCenter);
    versionlabel_ = new QLabel(version_);
    versionlabel_->setObjectName(QStringLiteral("versionlabel"));
    versionlabel_->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    layout->addWidget(versionlabel_);
    if (sites_.product.isValid()) {
      productLink_ = new TextLinkHover(TextLinkHover::kProductLinkIdentifier, sites_, openInBrowser_);
      layout->addWidget(productLink_, 0, Qt::AlignHCenter);
    }
    if (sites_.maker.isValid()) {
      makerLink_ = new TextLinkHover(QStringLiteral("makerLink"), sites_, openInBrowser_);
      layout->addWidget(makerLink_, 0, Qt::AlignHCenter);
    }
  }
  return window_.get();
}

// Raising and activating matter when the dialog is already open behind another window, where show
// alone changes nothing.
void AboutWindowController::showWindow() {
  QWidget* w = window();
  w->show();
  w->raise();
  w->activateWindow();
}

void AboutWindowController::closeWindow() {
  if (window_) window_->close();
}

// Does not go through window(), so asking never creates the dialog.
bool AboutWindowController::isWindowVisible() const { return window_ && window_->isVisible(); }
