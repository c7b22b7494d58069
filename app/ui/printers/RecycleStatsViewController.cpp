/*
 * Shows a small fixed panel with a bottle count and an OK button. The owner sets the number
 * through setrecycledBottleCount() and passes in a callback; the panel does not close itself but
 * runs that callback on a press.
 */
#include "app/ui/printers/RecycleStatsViewController.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/logging/ObjectLogName.h"

namespace {
// Where the panel lies over the page, and its height.
constexpr int kRecyclePanelX = 215;
constexpr int kRecyclePanelY = 250;
constexpr int kRecyclePanelWidth = 240;
constexpr int kRecyclePanelHeight = 240;
}  // namespace

RecycleStatsViewController::RecycleStatsViewController(std::function<void()> dismissRecycledWindow, QWidget* parent)
    : QWidget(parent), dismiss_(std::move(dismissRecycledWindow)) {
  setObjectName(QStringLiteral("recycleStatsView"));
  // The position is relative to the parent widget, and no layout of the parent is involved here.
  setGeometry(kRecyclePanelX, kRecyclePanelY, kRecyclePanelWidth, kRecyclePanelHeight);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(tr("Recycled bottles"), this);
  title->setTextFormat(Qt::PlainText);
  title->setAlignment(Qt::AlignCenter);
  bottleCountLabel_ = makePlainLabel(QStringLiteral("bottleCountLabel"), this);
  bottleCountLabel_->setAlignment(Qt::AlignCenter);
  bottleCountLabel_->setWordWrap(true);
  QFont big = bottleCountLabel_->font();
  big.setPointSize(36);
  bottleCountLabel_->setFont(big);
  okButton_ = makePageButton(tr("OK"), QStringLiteral("Recycled OK"), hover_, this);
  okButton_->setObjectName(QStringLiteral("okButton"));
  layout->addWidget(title);
  layout->addWidget(bottleCountLabel_, 1);
  layout->addWidget(okButton_, 0, Qt::AlignHCenter);
  connect(okButton_, &QPushButton::clicked, this, [this] {
    // The log entry comes first and the callback last, so nothing here touches the panel after the
    // callback, which may remove it. With an empty callback a press is only logged.
    qrn_log(okButton_);
    if (dismiss_) dismiss_();
  });
}

void RecycleStatsViewController::setrecycledBottleCount(int count) {
  bottleCountLabel_->setText(QString::number(count));
  bottleCountLabel_->update();
}

void RecycleStatsViewController::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A plain child widget paints no background of its own, so without this fill the page beneath
  // would show through between the labels.
  painter.fillRect(rect(), QColor(245, 245, 245));
}
