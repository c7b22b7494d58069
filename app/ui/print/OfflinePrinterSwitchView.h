// The offline printer switch: the current offline printer type by picture
// and name; a click opens the popup beside it with the two types, one of
// them on. OfflinePrinterViewSwitchManager and KorvoSelectionPopup hold
// what they show and do.
#pragma once

#include <QFrame>
#include <QPointer>

#include <memory>

#include "app/core/print/OfflinePrinterSwitch.h"

class QLabel;
class QPushButton;

// The popup's content: two clickable areas, each with its toggle.
class KorvoSelectionPopupView : public QFrame {
 public:
  KorvoSelectionPopupView(PrinterTypeManager& manager, SettingsList& settings, QWidget* parent = nullptr);
  KorvoSelectionPopup& logic() { return logic_; }
  QWidget* vrdView() const { return vrdView_; }
  QWidget* korvoView() const { return korvoView_; }
  QPushButton* vrdToggleButton() const { return vrdToggle_; }
  QPushButton* korToggleButton() const { return korToggle_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  KorvoSelectionPopup logic_;
  QWidget* vrdView_ = nullptr;
  QWidget* korvoView_ = nullptr;
  QPushButton* vrdToggle_ = nullptr;
  QPushButton* korToggle_ = nullptr;
};

class OfflinePrinterSwitchView : public QFrame {
 public:
  OfflinePrinterSwitchView(PrinterTypeManager& manager, SettingsList& settings, QWidget* parent = nullptr);
  ~OfflinePrinterSwitchView() override;

  OfflinePrinterViewSwitchManager& logic() { return logic_; }
  QLabel* printerName() const { return printerName_; }
  QLabel* thumbnailImage() const { return thumbnail_; }
  // The popover last opened; none before the first click.
  KorvoSelectionPopupView* pickerPopUp() const { return pickerPopUp_.data(); }
  void loadPickerView();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void refresh();
  PrinterTypeManager& manager_;
  SettingsList& settings_;
  OfflinePrinterViewSwitchManager logic_;
  QLabel* thumbnail_ = nullptr;
  QLabel* printerName_ = nullptr;
  QPointer<KorvoSelectionPopupView> pickerPopUp_;
};
