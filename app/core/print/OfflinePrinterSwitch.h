// The offline printer switch and its popup, without their widgets. The
// switch shows the offline printer type by picture and name and follows
// the type manager from its first drawing on; its popup offers the two
// types, exactly one of them on. Choosing the other type sets it on the
// type manager (which tells its observers) and stores it as the default
// printer under "com.velmora.defaultKorvo" ("VRD" or "KORVO"); a click on
// the choice that is already on changes nothing. GUI thread only.
#pragma once

#include <QString>

#include <functional>

#include "app/core/printers/PrinterTypeManager.h"

class SettingsList;

class OfflinePrinterViewSwitchManager : public PrinterManagerDelegate {
 public:
  explicit OfflinePrinterViewSwitchManager(PrinterTypeManager& manager);
  ~OfflinePrinterViewSwitchManager() override;

  // The switch is drawn: the first time it subscribes and shows the type.
  void drawn();
  void changeCurrentSelection(int type);
  void didChangePrinterToType(int type) override { changeCurrentSelection(type); }
  const QString& printerName() const { return printerName_; }
  const QString& thumbnailImage() const { return thumbnailImage_; }
  // Called when what the switch shows changed (the widget redraws).
  std::function<void()> needsDisplay;

 private:
  PrinterTypeManager& manager_;
  bool subscribed_ = false;
  QString printerName_;
  QString thumbnailImage_;
};

class KorvoSelectionPopup {
 public:
  enum class Area { Verdalo, Korvo };

  KorvoSelectionPopup(PrinterTypeManager& manager, SettingsList& settings);

  void changeCurrentSelection(int type);
  void viewClicked(Area area);
  void vrdToggleClicked();
  void korToggleClicked();
  void sendOfflinePrinterUpdateNotifiaction();
  bool vrdToggleOn() const { return vrdOn_; }
  bool korToggleOn() const { return korOn_; }
  std::function<void()> changed;

 private:
  PrinterTypeManager& manager_;
  SettingsList& settings_;
  bool vrdOn_ = false;
  bool korOn_ = false;
};
