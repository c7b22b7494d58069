// The recycled-bottle panel: how many recycled bottles a Verdalo
// printer's material has used, and "OK", which asks the main window to
// take the panel away. The count is the one given when the panel showed.
#pragma once

#include <QWidget>

#include <functional>

#include "app/ui/printers/PrinterPageWidgets.h"

class QLabel;

class RecycleStatsViewController : public QWidget {
  Q_OBJECT
 public:
  explicit RecycleStatsViewController(std::function<void()> dismissRecycledWindow, QWidget* parent = nullptr);

  void setrecycledBottleCount(int count);
  QLabel* bottleCountLabel() const { return bottleCountLabel_; }
  VisualAppearalControlsView* okButton() const { return okButton_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> dismiss_;
  HoverColouring hover_;
  QLabel* bottleCountLabel_ = nullptr;
  VisualAppearalControlsView* okButton_ = nullptr;
};
