// The add-printer dialog: four fields for the parts of a dotted IPv4
// address, each holding 1 to 3 digits and worth 0 to 255. "Add" sends a
// discovery request to that one address; a missing or too large part gets
// an alert and sends nothing. Main thread only.
#pragma once

#include <QString>

#include <array>
#include <optional>

class IAlerts;
class Printers;

class AddKorvoDialogModel {
 public:
  static constexpr int kFields = 4;
  static constexpr int kMaxDigits = 3;
  static constexpr int kMaxPart = 255;

  AddKorvoDialogModel(Printers& printers, IAlerts& alerts) : printers_(printers), alerts_(alerts) {}

  // What a field keeps of the typed text: its digits, at most three.
  static QString controlTextDidChange(const QString& text);
  void setField(int field, const QString& text);

  // Typing into a field: a dot ends the field's part and what follows goes
  // on in the next fields, so a whole dotted address ("127.0.0.61") may be
  // typed or pasted into the first field. Each field the text reaches gets
  // what it keeps; the field the typing goes on in gets the focus.
  struct Typed {
    std::array<std::optional<QString>, kFields> texts;
    int focus = 0;
  };
  static Typed typedInto(int field, const QString& text);
  // The longest text a field takes: a whole dotted address.
  static constexpr int kLongestTyped = 15;
  const QString& field(int field) const { return fields_.at(static_cast<std::size_t>(field)); }

  // Sends the address when every part is valid and returns whether it was
  // sent (the dialog then closes); otherwise shows the alert.
  bool addButtonClicked();
  // The address the last successful "Add" sent.
  const QString& sentAddress() const { return sentAddress_; }

 private:
  void alert(const char* message);

  Printers& printers_;
  IAlerts& alerts_;
  std::array<QString, kFields> fields_;
  QString sentAddress_;
};
