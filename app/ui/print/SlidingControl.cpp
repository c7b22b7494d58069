/*
 * Lays the names out as equal labels in one long row behind a scroll area exactly one label wide,
 * so a scroll position that is a multiple of that width shows one whole name. Button clicks go to
 * logic_, which works the scrolling through the View methods implemented here; redisplay copies
 * its enabled states back to the buttons. The logic holds a pointer to this widget from the end of
 * the constructor until the destructor.
 */
#include "app/ui/print/SlidingControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/ui/common/CustomControls.h"

namespace {
// Shared by the viewport and the labels; itemLeft relies on the two being equal.
constexpr int kItemWidth = 160;
}  // namespace

SlidingControl::SlidingControl(AppScheduler& scheduler, QWidget* parent) : QWidget(parent), logic_(scheduler) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  prevButton_ = new ArrowButton(ArrowButton::Direction::Back, tr("Previous printer"), this);
  prevButton_->setObjectName(QStringLiteral("prevButton"));
  nextButton_ = new ArrowButton(ArrowButton::Direction::Forward, tr("Next printer"), this);
  nextButton_->setObjectName(QStringLiteral("nextButton"));
  for (QPushButton* button : {prevButton_, nextButton_}) button->setFixedWidth(28);
  scrollView_ = new QScrollArea(this);
  scrollView_->setFixedWidth(kItemWidth);
  scrollView_->setFixedHeight(32);
  scrollView_->setFrameShape(QFrame::NoFrame);
  scrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrollView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  row_ = new QWidget(scrollView_);
  rowLayout_ = new QHBoxLayout(row_);
  rowLayout_->setContentsMargins(0, 0, 0, 0);
  rowLayout_->setSpacing(0);
  scrollView_->setWidget(row_);
  layout->addWidget(prevButton_);
  layout->addWidget(scrollView_);
  layout->addWidget(nextButton_);
  // The scroll bars are hidden but still hold the position, so animating the horizontal bar's
  // value moves the row.
  animation_ = new QPropertyAnimation(scrollView_->horizontalScrollBar(), "value", this);
  connect(prevButton_, &QPushButton::clicked, this, [this] {
    // The logic is given the button's tooltip text, so a changed tooltip changes what it receives.
    logic_.goToPreviousItem(prevButton_->toolTip());
    redisplay();
  });
  connect(nextButton_, &QPushButton::clicked, this, [this] {
    logic_.goToNextItem(nextButton_->toolTip());
    redisplay();
  });
  // Comes after the widgets and the animation exist, because the View methods use them without
  // null checks.
  logic_.setView(this);
  logic_.awakeFromNib();
  redisplay();
}

// Runs before the members and child widgets are destroyed, so the logic keeps no pointer to a view
// being torn down.
SlidingControl::~SlidingControl() { logic_.setView(nullptr); }

void SlidingControl::setTitles(const QStringList& titles) {
  // The same names again keep the labels and the scroll position.
  if (titles == titles_) return;
  titles_ = titles;
  // Deleting a label also takes it out of the row's layout; the list is cleared next because its
  // pointers now dangle.
  qDeleteAll(items_);
  items_.clear();
  for (const QString& title : titles_) {
    auto* item = new QLabel(title, row_);
    item->setTextFormat(Qt::PlainText);
    item->setAlignment(Qt::AlignCenter);
    item->setFixedSize(kItemWidth, 30);
    rowLayout_->addWidget(item);
    items_.append(item);
  }
  // The row is at least one item wide, even without names. Three names give 480 pixels, and with
  // 160 in view the bar can go up to 320, the left edge of the third.
  row_->setFixedSize(kItemWidth * static_cast<int>(qMax<qsizetype>(1, titles_.size())), 30);
  // Must follow the new titles and row width, since the logic reads the item count and positions
  // through the view.
  logic_.checkPreviousNextButtons();
  redisplay();
}

double SlidingControl::itemLeft(int index) const {
  // Index 2 of three gives 320; an index outside the list gives 0, the start of the row.
  return index >= 0 && index < titles_.size() ? static_cast<double>(index) * kItemWidth : 0.0;
}

void SlidingControl::animateScroll(std::int64_t x, double duration) {
  // The duration comes in seconds and the animation wants milliseconds, so 0.25 becomes 250.
  // Starting from the bar's current value lets a click in mid-scroll carry on from where the row
  // is, without a jump.
  animation_->stop();
  animation_->setDuration(static_cast<int>(duration * 1000.0));
  animation_->setEasingCurve(QEasingCurve::InOutQuad);
  animation_->setStartValue(scrollView_->horizontalScrollBar()->value());
  animation_->setEndValue(static_cast<int>(x));
  animation_->start();
}

void SlidingControl::scrollItemToVisible(int index) {
  // A running animation would overwrite the position at its next step.
  animation_->stop();
  scrollView_->horizontalScrollBar()->setValue(static_cast<int>(itemLeft(index)));
}

void SlidingControl::redisplay() {
  prevButton_->setEnabled(logic_.previousEnabled());
  nextButton_->setEnabled(logic_.nextEnabled());
  update();
}
