// What a cartridge display does without its widget: the texts of the content
// it shows, and the pointer gestures it reports. A release without a drag is
// a click: one click is told only once the desktop's double-click interval
// has passed without a second; a double click cancels it and is told
// instead. With dragging enabled, every drag event and the release after
// them go to the delegate (in window coordinates). GUI thread only.
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>

#include "app/core/print/PieViewModel.h"

class AppScheduler;

class CartridgeDelegate {
 public:
  virtual ~CartridgeDelegate() = default;
  virtual void cartridgeClicked(int position) = 0;
  virtual void cartridgeDoubleClicked(int position) = 0;
  virtual void cartridgeDragged(int position, QPointF windowPosition) = 0;
  virtual void cartridgeDragEnded(int position, QPointF windowPosition) = 0;
};

class CartridgeViewModel {
 public:
  // doubleClickInterval answers the desktop's interval in milliseconds.
  CartridgeViewModel(AppScheduler& scheduler, std::function<int()> doubleClickInterval);
  ~CartridgeViewModel();

  // 0 left, 1 right.
  int cartridgePosition = 0;
  bool enableDrag = false;
  CartridgeDelegate* delegate = nullptr;

  // --- Content ---

  void changeCartridgeView(const PieViewModel& model);
  const PieViewModel& currentPieViewModel() const { return model_; }
  // The whole percent ("42%"; the fraction is dropped).
  QString percentageText() const;
  // The picture behind the ring: the given file, or the default picture.
  QString backgroundImage() const;
  static constexpr const char* kDefaultBackground = ":/images/cartridge_bg.png";

  // --- Pointer ---

  // True when this event starts a drag (the dropper cursor goes up).
  bool mouseDragged(QPointF windowPosition);
  // clickCount: 1 for a single release, 2 for the release of a double
  // click. True when it ended a drag (the dropper cursor comes down).
  bool mouseUp(QPointF windowPosition, int clickCount);
  bool dragging() const { return dragging_; }
  bool singleClickPending() const { return pendingClick_ != 0; }

 private:
  AppScheduler& scheduler_;
  std::function<int()> doubleClickInterval_;
  // The scheduled single clicks run with this context; gone with the view.
  QObject context_;
  PieViewModel model_;
  bool dragging_ = false;
  // The number of the single click waiting; 0 none.
  int pendingClick_ = 0;
  int clicksScheduled_ = 0;
};
