/*
 * Shows a strip with a busy bar and a label whose dots change on a timer while a sync runs.
 * Showing sets a flag and makes the first label update, which starts the timer; hiding clears the
 * flag and stops it.
 */
#include "app/ui/shelf/SyncIndicatorView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

SyncIndicatorView::SyncIndicatorView(QWidget* parent) : QWidget(parent) {
  // A grey wash at half strength.
  fillColor_ = QColor::fromRgbF(0.6f, 0.6f, 0.6f, 0.5f);
  auto* layout = new QHBoxLayout(this);
  activityIndicatorView_ = new QProgressBar(this);
  // A range of 0 to 1 keeps the bar still. Qt draws 0 to 0 as busy, and isSpinning() tells the two
  // apart by the maximum.
  activityIndicatorView_->setRange(0, 1);
  activityIndicatorView_->setTextVisible(false);
  activityIndicatorView_->setFixedWidth(60);
  activityLabel_ = new QLabel(this);
  activityLabel_->setTextFormat(Qt::PlainText);
  layout->addWidget(activityIndicatorView_);
  layout->addWidget(activityLabel_, 1);
  tick_.setInterval(kTickMs);
  connect(&tick_, &QTimer::timeout, this, &SyncIndicatorView::updateSyncLabel);
  setFixedHeight(0);
  hide();
}

void SyncIndicatorView::showSyncIndicatorView() {
  isSyncing_ = true;
  updateSyncLabel();
  // A busy bar stands for the spinner.
  activityIndicatorView_->setRange(0, 0);
  setFixedHeight(kShownHeight);
  show();
}

void SyncIndicatorView::hideSyncIndicatorView() {
  isSyncing_ = false;
  setFixedHeight(0);
  hide();
  activityIndicatorView_->setRange(0, 1);
  tick_.stop();
}

void SyncIndicatorView::updateSyncLabel() {
  if (!isSyncing_) {
    tick_.stop();
    return;
  }
  ++progressPoints_;
  // After the most dots comes none: with a limit of 3 the count would go 2, 3, 0, 1.
  if (progressPoints_ > kMostDots) progressPoints_ = 0;
  activityLabel_->setText(labelText());
  if (!tick_.isActive()) tick_.start();
}

QString SyncIndicatorView::labelText() const {
  return QCoreApplication::translate("SyncIndicatorView", "Syncing content with Velmora") +
         QString(progressPoints_, QLatin1Char('.'));
}

bool SyncIndicatorView::isSpinning() const { return activityIndicatorView_->maximum() == 0; }

void SyncIndicatorView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), fillColor_);
}
