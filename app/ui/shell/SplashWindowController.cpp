/*
 * Creates the splash widget on the first call of window(), usually through showWindow(), and hands
 * back the same one afterwards. Closing it and asking whether it is visible never create it, so
 * before the first use they do nothing and answer false.
 */
#include "app/ui/shell/SplashWindowController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {
constexpr int kSplashWidth = 480;
constexpr int kSplashHeight = 300;
}  // namespace

SplashWindowController::SplashWindowController(QString version) : version_(std::move(version)) {}

// Defined here because the unique_ptr needs the complete QWidget, which the header only declares.
SplashWindowController::~SplashWindowController() = default;

QString SplashWindowController::versionLine(const QString& version) {
  // Both places are filled in one pass, so a "%2" inside the version text would stay as it is.
  // Version "2.1" gives "Version 2.1 " followed by the notice.
  return QCoreApplication::translate("SplashWindowController", "Version %1 %2")
      .arg(version, QCoreApplication::translate("SplashWindowController", "\u00a9 Dralvik. All rights reserved."));
}

QWidget* SplashWindowController::window() {
  if (!window_) {
    window_ = std::make_unique<QWidget>(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    window_->setObjectName(QStringLiteral("SplashWindowController"));
    // Closing the splash for the main window must not end the application.
    window_->setAttribute(Qt::WA_QuitOnClose, false);
    window_->setFixedSize(kSplashWidth, kSplashHeight);
    window_->setAutoFillBackground(true);
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window_->setPalette(palette);
    auto* layout = new QVBoxLayout(window_.get());
    auto* title = new QLabel(QCoreApplication::translate("SplashWindowController", "Velmora Print"));
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() * 2);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    // The layout hands the label to window_, so this pointer is valid as long as the widget is.
    versionText_ = new QLabel(versionLine(version_));
    versionText_->setObjectName(QStringLiteral("versionText"));
    versionText_->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(title);
    layout->addStretch();
    layout->addWidget(versionText_);
  }
  return window_.get();
}

void SplashWindowController::showWindow() { window()->show(); }

void SplashWindowController::closeWindow() {
  // Closing only hides the widget; it is kept, and showWindow() can show it again.
  if (window_) window_->close();
}

bool SplashWindowController::isWindowVisible() const { return window_ && window_->isVisible(); }
