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
