// The print-status page's widget: the printer carousel, the two cartridge
// pies, the filling model picture, the completion and remaining time, and
// the Pause/Resume and Cancel buttons. It shows PrintStatusViewController's
// face and forwards the presses.
#pragma once

#include <QPointer>

#include <memory>

#include "app/core/print/PrintStatusViewController.h"
#include "app/ui/common/ShellPageViews.h"
#include "app/ui/printers/PrinterPageWidgets.h"

class QPushButton;

class PrintStatusView : public PrintStatusPageView {
 public:
  explicit PrintStatusView(PrintStatusViewController::Context context);
  ~PrintStatusView() override;

  QWidget* view() override;
  // The main window opens the page: the list again, the current printer
  // (a real one woken).
  void loadPrinters() override;

  PrintStatusViewController& controller() { return *controller_; }
  // The widgets, once view() made them.
  QLabel* percentageText() const { return percentageText_; }
  QLabel* timeRemainingText() const { return timeRemainingText_; }
  QLabel* printerTitle() const { return carousel_ ? carousel_->title() : nullptr; }
  QLabel* noPrintersLabel() const { return noPrintersLabel_; }
  VisualAppearalControlsView* pauseButton() const { return pauseButton_; }
  VisualAppearalControlsView* cancelButton() const { return cancelButton_; }
  FillUpPictureView* picture() const { return picture_; }
  CartridgePieView* cartridge(int slot) const { return slot == 0 ? left_ : right_; }

 private:
  void build();
  void showFace();

  std::unique_ptr<PrintStatusViewController> controller_;
  HoverColouring hover_;
  QPointer<QWidget> view_;
  QWidget* printerView_ = nullptr;
  PrinterCarouselView* carousel_ = nullptr;
  QLabel* noPrintersLabel_ = nullptr;
  CartridgePieView* left_ = nullptr;
  CartridgePieView* right_ = nullptr;
  FillUpPictureView* picture_ = nullptr;
  QLabel* percentageText_ = nullptr;
  QLabel* timeRemainingText_ = nullptr;
  VisualAppearalControlsView* pauseButton_ = nullptr;
  VisualAppearalControlsView* cancelButton_ = nullptr;
};
