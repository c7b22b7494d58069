// The add-printer dialog: four fields for the parts of a dotted IPv4
// address, each holding 1 to 3 digits and worth 0 to 255. "Add" sends a
// discovery request to that one address; a missing or too large part gets
// an alert and sends nothing. Main thread only.
#pragma once

#include <QString>

#include <array>

class IAlerts;
class Printers;

class AddKorvoDialogLogic {
 public:
  static constexpr int kFields = 4;
  static constexpr int kMaxDigits = 3;
  static constexpr int kMaxPart = 255;

  AddKorvoDialogLogic(Printers& printers, IAlerts& alerts) : printers_(printers), alerts_(alerts) {}

  // What a field keeps of the typed text: its digits, at most three.
  static QString controlTextDidChange(const QString& text);
  void setField(int field, const QString& text);
  const QString& field(int field) const { return fields_.at(static_cast<std::size_t>(field)); }

  // Sends the address when every part is valid and returns whether it was
  // sent (the dialog then closes); otherwise shows the alert.
  bool addButtonClicked();

 private:
  void alert(const char* message);

  Printers& printers_;
  IAlerts& alerts_;
  std::array<QString, kFields> fields_;
};
