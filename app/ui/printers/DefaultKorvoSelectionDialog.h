// The default printer dialog: a Korvo and a Verdalo choice and "Set". Run
// modally; "Set" stores the choice, makes it the offline printer's type
// (through the type manager given) and closes; the close button stores
// nothing. It is wide enough for its title to show whole.
#pragma once

#include <QDialog>

#include "app/core/printers/DefaultKorvoSelection.h"
#include "app/ui/printers/PrinterPageWidgets.h"

class QPushButton;

class DefaultKorvoSelectionDialog : public QDialog {
  Q_OBJECT
 public:
  DefaultKorvoSelectionDialog(SettingsList& settings, PrinterTypeManager* typeManager, QWidget* parent = nullptr);

  QPushButton* korToggleButton() const { return korToggle_; }
  QPushButton* vrdToggleButton() const { return vrdToggle_; }
  VisualAppearalControlsView* setButton() const { return setButton_; }
  const DefaultKorvoSelection& selection() const { return selection_; }

 private:
  void showChoice();

  DefaultKorvoSelection selection_;
  HoverColouring hover_;
  QPushButton* korToggle_ = nullptr;
  QPushButton* vrdToggle_ = nullptr;
  VisualAppearalControlsView* setButton_ = nullptr;
};
