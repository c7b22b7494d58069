#include "app/ui/shell/TabViewControllers.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/ports/ShelfRepository.h"

TabPageController::TabPageController(QString title, QObject* parent)
    : QObject(parent), title_(std::move(title)) {}

TabPageController::~TabPageController() {
  // A view never put into the window still belongs to the controller.
  if (view_ && !view_->parent()) delete view_.data();
}

QWidget* TabPageController::view() {
  if (!view_) {
    view_ = new QWidget;
    auto* layout = new QVBoxLayout(view_);
    auto* label = new QLabel(title_, view_);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
  return view_;
}

PrintTabViewController::~PrintTabViewController() { cancelKorvoitOperation(); }

void PrintTabViewController::startKorvoit(const QString& program, const QStringList& arguments) {
  cancelKorvoitOperation();
  korvoit_ = std::make_unique<QProcess>();
  korvoit_->start(program, arguments);
  korvoit_->waitForStarted();
}

void PrintTabViewController::cancelKorvoitOperation() {
  record(QStringLiteral("cancelKorvoitOperation"));
  if (!korvoit_ || korvoit_->state() == QProcess::NotRunning) return;
  korvoit_->terminate();
  if (!korvoit_->waitForFinished(2000)) {
    korvoit_->kill();
    korvoit_->waitForFinished(2000);
  }
}

void PrintTabViewController::load3DPrintPreviewView(const QList<std::shared_ptr<QRNModel>>& models) {
  record(QStringLiteral("load3DPrintPreviewView"));
  setPreviewMode(true);
  for (const auto& model : models) {
    if (!modelsInView.contains(model)) modelsInView.append(model);
  }
}
