/*
 * Builds a translucent cover with a stretching picture above a single button. A subclass passes
 * its picture to setHelpView, and painting here fills only what that picture leaves over.
 */
#include "app/ui/shell/HelpOverlayWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/ui/common/CustomControls.h"
#include "app/ui/common/InterfaceExtensions.h"

HelpOverlayWindow::HelpOverlayWindow(QWidget* parent, const QString& buttonTitle, QColor cover)
    : QWidget(parent), cover_(cover) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 12);
  button_ = new CustomBorderedButton(buttonTitle, this);
  button_->setFocusPolicy(Qt::NoFocus);
  button_->setMinimumWidth(120);
  setTextColor(button_, Qt::white);
  layout_->addWidget(button_, 0, Qt::AlignHCenter);
}

void HelpOverlayWindow::setHelpView(QWidget* view) {
  view_ = view;
  // Clicks on the picture reach the cover.
  view->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout_->insertWidget(0, view, 1);
}

void HelpOverlayWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // QRect's bottom is top + height - 1, so a view 600 high at 0 gives 599 and the row starts at
  // 600. Starting higher would darken the picture twice.
  const int rowTop = view_ ? view_->geometry().bottom() + 1 : 0;
  painter.fillRect(rect().adjusted(0, rowTop, 0, 0), cover_);
}

void HelpOverlayWindow::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (view_) view_->update();
}
