/*
 * Reduces typed text to digits, spreads dotted text over the four fields and, on "Add", checks the
 * stored parts and hands the joined address to the printers. typedInto stores nothing and just
 * reports what the fields should show; addButtonClicked reads what setField has stored.
 */
#include "app/core/printers/AddKorvoDialogModel.h"

#include <QCoreApplication>
#include <QStringList>

#include "app/ports/Alerts.h"
#include "app/ports/Printers.h"

namespace {
QString addDialogText(const char* text) { return QCoreApplication::translate("AddKorvoDialog", text); }
}  // namespace

QString AddKorvoDialogModel::controlTextDidChange(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    // Compared with '0' to '9' because QChar::isDigit would also accept the digits of other
    // scripts.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  }
  return digits.left(kMaxDigits);
}

AddKorvoDialogModel::Typed AddKorvoDialogModel::typedInto(int field, const QString& text) {
  Typed typed;
  typed.focus = field;
  if (field < 0 || field >= kFields) return typed;
  const QStringList parts = text.split(QLatin1Char('.'));
  // Parts past the last field are dropped: "1.2.3" typed into field 2 gives fields 2 and 3 "1" and
  // "2" and puts the focus on 3. A trailing dot yields an empty part, so "127." empties the next
  // field and moves the focus there.
  for (int at = 0; at < parts.size() && field + at < kFields; ++at) {
    typed.texts[static_cast<std::size_t>(field + at)] = controlTextDidChange(parts[at]);
    typed.focus = field + at;
  }
  return typed;
}

void AddKorvoDialogModel::setField(int field, const QString& text) {
  if (field < 0 || field >= kFields) return;
  fields_[static_cast<std::size_t>(field)] = controlTextDidChange(text);
}

void AddKorvoDialogModel::alert(const char* message) {
  AlertRequest request;
  request.icon = QStringLiteral("Actions-messagebox-warning-icon");
  request.message = addDialogText(message);
  request.buttons = {addDialogText("OK")};
  alerts_.runModal(request);
}

bool AddKorvoDialogModel::addButtonClicked() {
  // Empty fields are looked for in a pass of their own, so a missing part gets its alert even when
  // an earlier part is too large.
  for (const QString& part : fields_) {
    if (part.isEmpty()) {
      alert("Please Enter a valid ip");
      return false;
    }
  }
  QStringList parts;
  for (const QString& part : fields_) {
    bool ok = false;
    const int value = part.toInt(&ok);
    // Three digits reach 999, so the length limit alone does not keep a part within 255.
    if (!ok || value < 0 || value > kMaxPart) {
      alert("Entered IP is not valid");
      return false;
    }
    // "010" goes out as "10": a leading zero must not read as octal.
    parts.append(QString::number(value));
  }
  sentAddress_ = parts.join(QLatin1Char('.'));
  printers_.manuallyAddDevice(sentAddress_);
  return true;
}
