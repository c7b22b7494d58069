// What a right-menu style panel does with its entries, without a window:
// row heights and kinds, the row views' contents, the radio row that is on,
// and every choice reported to the delegate. RightMenuView shows it.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "app/core/shell/RightMenuData.h"

class QWidget;

class RightMenuDelegate {
 public:
  virtual ~RightMenuDelegate() = default;
  // The login row was chosen; cell is its row view (none without a window).
  virtual void didpressLoginLogoutButton(QWidget* cell) = 0;
  virtual void didSelectCellAtIndex(int row, RightMenuData& data) = 0;
  // A click on the panel outside its rows.
  virtual void mouseDownRightMenuView() = 0;
};

using RightMenuEntries = std::vector<std::shared_ptr<RightMenuData>>;

// What a row's view shows.
struct RightMenuCell {
  QString identifier;  // "TextCell", "MainCell", "DefaultBlankCell", "CheckBoxCell", "MenuCell"
  QString text;
  bool checked = false;  // check-box rows
  QString radioImage;    // radio rows: "radio_on_white.png" or "radio_off_white.png"
};

class RightMenuList {
 public:
  static constexpr int kNoRow = -1;
  static constexpr const char* kRadioOnImage = "radio_on_white.png";
  static constexpr const char* kRadioOffImage = "radio_off_white.png";

  void setDelegate(RightMenuDelegate* delegate) { delegate_ = delegate; }

  // The entries become the list; the radio row stays where it was.
  void populateRightMenuValuesWithArray(RightMenuEntries entries);
  // The page's link entries go after the fixed ones, replacing the entries
  // the previous call put there.
  void insertInRightMenuValues(const RightMenuEntries& entries);

  int numberOfRows() const { return static_cast<int>(values_.size()); }
  int heightOfRow(int row) const;
  bool isGroupRow(int row) const;
  bool shouldSelectRow(int row) const;
  // The row's view contents; nothing (an empty identifier) for a row
  // outside the list. The first radio entry of type 0 shown while no radio
  // row is on becomes the radio row.
  RightMenuCell cellForRow(int row);

  // A click on a row: only rows that can be chosen are passed on.
  void selectRow(int row, QWidget* cellView = nullptr);
  // A row was chosen (its view given when there is one).
  void didSelectCell(int row, QWidget* cellView = nullptr);
  // A check box was pressed in its row.
  void checkPressed(int row, bool state);
  void updateDataForRow(int row, bool state);
  void mouseDown();

  int rightMenuToggleSelectedrow() const { return rightMenuToggleSelectedrow_; }
  const RightMenuEntries& values() const { return values_; }
  const RightMenuEntries& tempInsertedValues() const { return tempInsertedValues_; }

 private:
  RightMenuData* entry(int row) const;

  RightMenuDelegate* delegate_ = nullptr;  // not owned
  RightMenuEntries values_;
  RightMenuEntries tempInsertedValues_;
  int rightMenuToggleSelectedrow_ = kNoRow;
};
