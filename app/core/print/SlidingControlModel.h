// The printer carousel without its widget: which printer is in view, the
// previous and next buttons, and the scroll that brings an item into view.
// An animated scroll starts 0.15 s after it is asked for and lasts the
// duration in force when it starts (0.25 s, or 0.01 s while animation is
// off). Paging tells the delegate also when the index did not move. GUI
// thread only.
#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

class AppScheduler;

class SlidingControlDelegate {
 public:
  virtual ~SlidingControlDelegate() = default;
  virtual void nextClicked() = 0;
  virtual void previousClicked() = 0;
};

class SlidingControlModel {
 public:
  static constexpr double kDuration = 0.25;
  static constexpr double kDurationWithoutAnimation = 0.01;
  static constexpr std::chrono::milliseconds kScrollDelay{150};

  explicit SlidingControlModel(AppScheduler& scheduler);

  // What the widget does for the carousel.
  struct View {
    virtual ~View() = default;
    virtual int itemCount() const = 0;
    // The left edge of the item's frame (0 for an index without an item).
    virtual double itemLeft(int index) const = 0;
    // Moves the clip view's origin to x over the duration (seconds).
    virtual void animateScroll(std::int64_t x, double duration) = 0;
    // Brings the item into view at once.
    virtual void scrollItemToVisible(int index) = 0;
    virtual void redisplay() = 0;
  };
  void setView(View* view) { view_ = view; }
  SlidingControlDelegate* delegate = nullptr;

  void awakeFromNib();
  void startAnimating() { duration_ = kDuration; }
  void stopAnimating() { duration_ = kDurationWithoutAnimation; }
  double duration() const { return duration_; }

  int currentPrinterIndex() const { return currentPrinterIndex_; }
  void setCurrent(int index);
  void updatePrinterWithOutAnimating(int index);
  void goToPreviousItem(const QString& sender = QStringLiteral("previous"));
  void goToNextItem(const QString& sender = QStringLiteral("next"));
  void checkPreviousNextButtons();
  bool previousEnabled() const { return previousEnabled_; }
  bool nextEnabled() const { return nextEnabled_; }
  void animateScrollTo(std::int64_t x);

 private:
  int itemCount() const { return view_ ? view_->itemCount() : 0; }
  void scrollToItem(int index);

  AppScheduler& scheduler_;
  QObject context_;
  View* view_ = nullptr;
  int currentPrinterIndex_ = 0;
  double duration_ = kDuration;
  bool previousEnabled_ = false;
  bool nextEnabled_ = false;
};
