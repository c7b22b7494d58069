// The printer management page's widget: the printer carousel, the chosen
// printer's cartridges and details, renaming, discovery, adding a printer
// by address, the display units, ordering material, logging in or out and
// the application version. It shows SettingsViewController's face and
// forwards input.
#pragma once

#include <QPointer>

#include <memory>

#include "app/core/printers/SettingsViewController.h"
#include "app/ui/common/ShellPageViews.h"
#include "app/ui/printers/AddKorvoDialog.h"
#include "app/ui/printers/PrinterPageWidgets.h"

class AddPrinterSearch;
class QComboBox;
class QLineEdit;
class QPushButton;

class SettingsView : public PrinterSettingsPageView {
 public:
  explicit SettingsView(SettingsViewController::Context context);
  ~SettingsView() override;

  QWidget* view() override;
  void initializeSettingsPage() override;

  SettingsViewController& controller() { return *controller_; }
  AddKorvoDialog* addKorvoDialog() const { return addKorvoDialog_; }
  QLabel* printerTitle() const { return carousel_ ? carousel_->title() : nullptr; }
  QLineEdit* renameKorvoTextField() const { return renameField_; }
  QComboBox* displayUnitsMenu() const { return unitsMenu_; }
  VisualAppearalControlsView* addAKorvoButton() const { return addButton_; }
  QLabel* firmwareVersionText() const { return firmware_; }
  QLabel* versionText() const { return version_; }
  // What became of the printer last added by its address.
  QLabel* addKorvoStatusText() const { return addKorvoStatus_; }
  void addKorvoClicked();

 private:
  void build();
  void showFace();

  std::unique_ptr<SettingsViewController> controller_;
  Printers* printers_ = nullptr;
  IAlerts* alerts_ = nullptr;
  HoverColouring hover_;
  QPointer<QWidget> view_;
  QPointer<AddKorvoDialog> addKorvoDialog_;
  std::unique_ptr<AddPrinterSearch> addPrinterSearch_;
  QLabel* addKorvoStatus_ = nullptr;
  PrinterCarouselView* carousel_ = nullptr;
  CartridgePieView* left_ = nullptr;
  CartridgePieView* right_ = nullptr;
  QLabel* firmware_ = nullptr;
  QLabel* serial_ = nullptr;
  QLabel* wifi_ = nullptr;
  QLabel* bluetooth_ = nullptr;
  QLineEdit* renameField_ = nullptr;
  QComboBox* unitsMenu_ = nullptr;
  QLabel* logInLogOutText_ = nullptr;
  QLabel* userName_ = nullptr;
  QLabel* version_ = nullptr;
  VisualAppearalControlsView* addButton_ = nullptr;
};
