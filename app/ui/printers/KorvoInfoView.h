// The printer information popover's content: the current printer's details
// as plain text and the three buttons (update firmware, refresh printers,
// enter an address). Enter an address opens the add-printer dialog.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "app/core/printers/KorvoInfoViewController.h"
#include "app/ui/printers/AddKorvoDialog.h"

class IAlerts;
class QLabel;
class QPushButton;

class KorvoInfoView : public QWidget {
  Q_OBJECT
 public:
  KorvoInfoView(KorvoInfoViewController::Context context, IAlerts& alerts, QWidget* parent = nullptr);
  ~KorvoInfoView() override;

  KorvoInfoViewController& controller() { return controller_; }
  AddKorvoDialog* addKorvoDialog() const { return addKorvoDialog_; }
  QLabel* field(const char* objectName) const;
  QPushButton* updateFirmwareButton() const { return updateFirmware_; }
  QPushButton* refreshPrintersButton() const { return refresh_; }
  QPushButton* enterIpButton() const { return enterIp_; }

 private:
  void showFields();

  KorvoInfoViewController controller_;
  Printers* printers_;
  IAlerts& alerts_;
  QPointer<AddKorvoDialog> addKorvoDialog_;
  QPushButton* updateFirmware_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QPushButton* enterIp_ = nullptr;
};
