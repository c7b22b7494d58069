// One level of the cascading print-settings popover: the rows it lists, the
// cells it draws, its clicks, and the levels below it. The root level (the
// main window's) holds the preset level, the printer information and the
// opened print file's settings; a preset level holds the settings level; a
// settings level holds the value level. Clicking a row opens or closes the
// popover of the level below, anchored to the row's right edge, or chooses
// a value, stored at once. The widget that shows a level draws its cells,
// shows and hides the popovers it is told to, and reports clicks, the row
// under the mouse and popovers closed by a click elsewhere. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <array>
#include <memory>
#include <optional>

#include "app/core/printers/KorvoInfoViewController.h"
#include "app/core/settings/PrintSettingsSources.h"
#include "app/core/settings/SettingsViewData.h"

// How one row is drawn.
struct SettingsCell {
  bool information = false;  // a text-only cell
  QString title;
  QString subTitle;
  QString imageName;
  bool showThumbnail = false;
  bool showRadio = false;
  bool showSubTitle = false;
  bool showChevron = false;
  bool radioOn = false;
  bool radioEnabled = true;
  bool greyTitle = false;
};

// The printer information popover's layout.
struct PrinterInformationLayout {
  bool offline = true;
  bool updateFirmwareEnabled = false;
  QSize size;
};

class SettingsPopViewController : public QObject, public KorvoInfoViewDelegate {
  Q_OBJECT
 public:
  // The popovers a level can hold.
  enum class Popover { Tier1, Tier2, Tier3, KorvoSetting, KorvoInfo };
  Q_ENUM(Popover)
  static constexpr int kWidth = 312;
  static constexpr int kRowSlot = 40;

  explicit SettingsPopViewController(PrintSettingsSources sources, QObject* parent = nullptr);
  ~SettingsPopViewController() override;

  // ---- The table --------------------------------------------------------
  void setSettingsValues(SettingsRows rows) { settingsValues_ = std::move(rows); }
  const SettingsRows& settingsValues() const { return settingsValues_; }
  int numberOfRows() const { return static_cast<int>(settingsValues_.size()); }
  std::shared_ptr<SettingsViewData> row(int r) const;
  // 35 for main-menu, preset, setting and value rows, 50 for text rows,
  // 0 for anything else and for a row outside the list.
  int heightOfRow(int r) const;
  static int heightOfViewType(int viewType);
  bool shouldSelectRow(int r) const { return row(r) != nullptr; }
  // The cell of a row; nothing for a row outside the list or of an unknown
  // kind. Drawing the Layers row of the Custom list on a Verdalo printer
  // makes it read-only.
  std::optional<SettingsCell> getCellForRow(int r);
  void refresh() { emit reloaded(); }
  void refreshParent() { refresh(); }

  // ---- Clicks and hover -------------------------------------------------
  void didSelectCell(int r);
  // The radio button of a row was pressed.
  void toggleButtonAction(int r) { didSelectCell(r); }
  void hoveredRow(int r) { hoveredRow_ = r; }
  int hoveredRowIndex() const { return hoveredRow_; }
  int currentlySelectedCell = -1;
  int chevronCell = -1;
  // Set for preset and print-file lists.
  bool isReadOnly = false;
  // The level that opened this one; told to refresh after a value choice.
  QPointer<SettingsPopViewController> delegate;

  // ---- Levels and popovers ----------------------------------------------
  // Closes every level below this one.
  void performClose();
  // A popover this level made was closed by the user (a click outside the
  // popovers, Escape); not told for the closes this level asks for.
  void popoverWillClose(Popover popover);
  bool isPopoverDisplayed(Popover popover) const { return displayed_[index(popover)]; }
  // The level shown in a popover; null for the information popover and for
  // a level not made yet.
  SettingsPopViewController* controllerOf(Popover popover) const;
  // The size of a popover as it is shown now.
  QSize popoverSize(Popover popover) const;
  // The printer information popover's layout for the current printer.
  PrinterInformationLayout korvoInfoLayout() const;
  void closeKorvoInfo();
  // The printer information's refresh and address buttons close it.
  void didPressRefreshPrinters() override { closeKorvoInfo(); }
  void didPressEnterIp() override { closeKorvoInfo(); }

  // ---- The tree ---------------------------------------------------------
  void initializeTier1Popup();
  void initializeTier1PopupVerdalo();
  void initializeTier2Popup(bool readOnly, int parent);
  void initializeTier3PopupForParent(int settingType);
  void initializeSupportsArray();
  void initializeRaftsArray();
  // The selection is exactly one already sliced print file.
  bool isKorvoFile() const { return sources_.selectedPrintFile() != nullptr; }
  void createKorvoSettingsInPreset();
  void initializeKorvoSettingPopUp();
  // Chooses the row and stores what it stands for.
  void togglePressed(int r);
  // Stores the preset of a preset row type (6 to 9).
  void setPrintSettingsOfType(int type);

  const SettingsRows& settingsTier1Array() const { return settingsTier1Array_; }
  const SettingsRows& settingsTier2Array() const { return settingsTier2Array_; }
  const SettingsRows& settingsTier3Array() const { return settingsTier3Array_; }
  const SettingsRows& settingsTier3SupportsArray() const { return settingsTier3SupportsArray_; }
  const SettingsRows& settingsTier3RaftArray() const { return settingsTier3RaftArray_; }
  const SettingsRows& settingsKorvoSettingArray() const { return settingsKorvoSettingArray_; }
  const PrintSettingsSources& sources() const { return sources_; }

 signals:
  // The table shows its rows again.
  void reloaded();
  // Show the popover to the right of the row.
  void showPopover(SettingsPopViewController::Popover popover, int anchorRow);
  void closePopover(SettingsPopViewController::Popover popover);
  void aboutRequested();
  // The recycled-bottle statistics are asked for.
  void recycleWindowRequested();

 private:
  static int index(Popover popover) { return static_cast<int>(popover); }
  std::unique_ptr<SettingsPopViewController> makeLevel(SettingsRows rows, bool readOnly);
  void togglePopover(Popover popover, int r);
  void close(Popover popover);
  void openPrintSettings();
  void storeValue(const SettingsViewData& row);
  SettingsRows extruderRows(bool raft);

  PrintSettingsSources sources_;
  SettingsRows settingsValues_;
  int hoveredRow_ = -1;
  std::array<bool, 5> displayed_{};

  // Root level.
  SettingsRows settingsTier1Array_;
  std::unique_ptr<SettingsPopViewController> settingsTier1Controller_;
  SettingsRows settingsKorvoSettingArray_;
  std::unique_ptr<SettingsPopViewController> settingsKorvoSettingController_;
  bool korvoInfoMade_ = false;
  // Preset level.
  SettingsRows settingsTier2Array_;
  std::unique_ptr<SettingsPopViewController> settingsTier2Controller_;
  // Settings level.
  SettingsRows settingsTier3LayerArray_;
  SettingsRows settingsTier3DensityArray_;
  SettingsRows settingsTier3FillPatternArray_;
  SettingsRows settingsTier3SupportsArray_;
  SettingsRows settingsTier3RaftArray_;
  SettingsRows settingsTier3Array_;
  bool hasTier3Array_ = false;
  std::unique_ptr<SettingsPopViewController> settingsTier3Controller_;
};
