// The add-printer dialog: four fields for the parts of an IPv4 address and
// "Add". Not modal; it closes once the address was sent.
#pragma once

#include <QDialog>

#include <array>

#include "app/core/printers/AddKorvoDialogModel.h"

class QLineEdit;
class QPushButton;

class AddKorvoDialog : public QDialog {
  Q_OBJECT
 public:
  AddKorvoDialog(Printers& printers, IAlerts& alerts, QWidget* parent = nullptr);

  QLineEdit* ipAddressSet(int field) const { return fields_.at(static_cast<std::size_t>(field)); }
  QPushButton* addButton() const { return addButton_; }
  void addButtonClicked();

 signals:
  // The address went to the printers; the dialog closes.
  void addressSent(const QString& address);

 private:
  void controlTextDidChange(int field);

  AddKorvoDialogModel logic_;
  std::array<QLineEdit*, AddKorvoDialogModel::kFields> fields_{};
  QPushButton* addButton_ = nullptr;
};
