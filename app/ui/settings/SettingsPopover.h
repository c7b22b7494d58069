// The cascading print-settings popover: one dark pop-up per level, listing
// its level's rows as cells (image, radio, title, value, chevron). A click
// on a row goes to the level's controller, which opens, moves or closes the
// popover of the level below beside the row: to its right, or to its left
// where the screen has no room on the right, the levels below going on the
// way their level turned; a click on a level further up goes to that
// level; a click outside every level closes them all. Every level opens
// within the screen's free area. The root is the main window's; its rows
// follow the printer kind.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QVector>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "app/core/settings/SettingsPopViewController.h"
#include "app/core/settings/SettingsTier0Rows.h"
#include "app/ui/common/PopoverPlacement.h"

// One row's cell.
class SettingsTableCellView : public QWidget {
  Q_OBJECT
 public:
  SettingsTableCellView(const SettingsCell& cell, int height, QWidget* parent);
  QLabel* thumbnail = nullptr;
  QRadioButton* radio = nullptr;
  QLabel* title = nullptr;
  QLabel* subTitle = nullptr;
  QLabel* cellOpenImageView = nullptr;

 signals:
  void pressed();
  void radioClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class SettingsPopover : public QWidget {
  Q_OBJECT
 public:
  using Popover = SettingsPopViewController::Popover;
  // The content of the printer information popover for its layout; its
  // button presses go to `owner`, the level that opened it.
  using InformationFactory =
      std::function<QWidget*(QWidget* parent, const PrinterInformationLayout& layout, KorvoInfoViewDelegate& owner)>;

  // The root level with the main window's rows.
  SettingsPopover(const SettingsTier0& tier0, PrintSettingsSources sources, QWidget* parent = nullptr);
  ~SettingsPopover() override;

  SettingsPopViewController& contentController() { return *level_; }
  // Shows the root below the anchor rectangle (global coordinates), or
  // above it where the screen has no room below.
  void showRelativeTo(const QRect& anchor);
  // The popover of a level below this one, once made.
  SettingsPopover* popover(Popover which) const { return popovers_[static_cast<int>(which)]; }
  // The cell of a row; null for a row without one.
  SettingsTableCellView* cell(int row) const { return row >= 0 && row < cells_.size() ? cells_[row] : nullptr; }
  void setPrinterInformationFactory(InformationFactory factory) { informationFactory_ = std::move(factory); }

 signals:
  // The root was closed.
  void popoverWillClose(SettingsPopover* popover);

 protected:
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  SettingsPopover(SettingsPopViewController* level, SettingsPopover* holder, Popover which, QWidget* parent);
  void setUp();
  void attach(SettingsPopViewController* level);
  void reload();
  int rowAt(const QPoint& position) const;
  void showPopover(Popover which, int anchorRow);
  void closePopover(Popover which);
  SettingsPopover* root();

  std::unique_ptr<SettingsPopViewController> ownLevel_;
  QPointer<SettingsPopViewController> level_;
  SettingsPopover* holder_ = nullptr;
  Popover which_ = Popover::Tier1;
  QVector<SettingsTableCellView*> cells_;
  QWidget* information_ = nullptr;
  std::array<QPointer<SettingsPopover>, 5> popovers_;
  InformationFactory informationFactory_;
  bool closingOnRequest_ = false;
  // The side of its anchor this level opened on last.
  PopoverSide side_ = PopoverSide::Below;
};
