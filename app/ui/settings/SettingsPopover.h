// The print-settings popover's first level: its rows follow the kind of the
// current printer. The popover is a dark pop-up 312 wide; its content
// controller is the settings list of the print workspace, which stands here
// as a small list that records its selection state.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "app/core/settings/SettingsTier0Rows.h"

// The first level's controller: rows, the selected and chevron rows and the
// row under the mouse.
class SettingsPopViewController {
 public:
  void setSettingsValues(QList<SettingsViewData> rows) { rows_ = std::move(rows); }
  const QList<SettingsViewData>& settingsValues() const { return rows_; }
  void refresh() { ++refreshes; }
  void performClose() { ++closes; }
  int selectedRow = -1;
  int chevronRow = -1;
  int hoveredRow = -1;
  int refreshes = 0;
  int closes = 0;

 private:
  QList<SettingsViewData> rows_;
};

class SettingsPopover : public QWidget {
  Q_OBJECT
 public:
  SettingsPopover(const SettingsTier0& tier0, QWidget* parent = nullptr);
  SettingsPopViewController& contentController() { return content_; }
  // Shows the popover below the anchor rectangle (global coordinates).
  void showRelativeTo(const QRect& anchor);

 signals:
  void popoverWillClose(SettingsPopover* popover);

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  SettingsPopViewController content_;
};
