// The printer carousel: one printer name in view between the previous and
// next buttons; paging scrolls the row of names (SlidingControlModel says
// when and how fast) and tells the delegate.
#pragma once

#include <QStringList>
#include <QWidget>

#include "app/core/print/SlidingControlModel.h"

class QHBoxLayout;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;

class SlidingControl : public QWidget, private SlidingControlModel::View {
 public:
  explicit SlidingControl(AppScheduler& scheduler, QWidget* parent = nullptr);
  ~SlidingControl() override;

  SlidingControlModel& logic() { return logic_; }
  // One item per printer name (the collection view's content).
  void setTitles(const QStringList& titles);
  const QStringList& titles() const { return titles_; }
  QPushButton* prevButton() const { return prevButton_; }
  QPushButton* nextButton() const { return nextButton_; }
  QScrollArea* scrollView() const { return scrollView_; }

 private:
  // SlidingControlModel::View.
  int itemCount() const override { return static_cast<int>(titles_.size()); }
  double itemLeft(int index) const override;
  void animateScroll(std::int64_t x, double duration) override;
  void scrollItemToVisible(int index) override;
  void redisplay() override;

  SlidingControlModel logic_;
  QStringList titles_;
  QList<QLabel*> items_;
  QScrollArea* scrollView_ = nullptr;
  QWidget* row_ = nullptr;
  QHBoxLayout* rowLayout_ = nullptr;
  QPushButton* prevButton_ = nullptr;
  QPushButton* nextButton_ = nullptr;
  QPropertyAnimation* animation_ = nullptr;
};
