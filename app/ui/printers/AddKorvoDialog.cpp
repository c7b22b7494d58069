/*
 * Spreads an address over a row of edit fields and keeps them in step with logic_. Each user edit
 * goes through typedInto, which says what texts the fields should hold and where the focus
 * belongs; controlTextDidChange applies that to the edits and the logic. Add hands over all the
 * fields once more, and the dialog closes only if the logic accepts them.
 */
#include "app/ui/printers/AddKorvoDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/logging/ObjectLogName.h"

AddKorvoDialog::AddKorvoDialog(Printers& printers, IAlerts& alerts, QWidget* parent)
    : QDialog(parent), logic_(printers, alerts) {
  setWindowTitle(tr("Add a printer"));
  // Closing only hides the dialog; whoever owns it deletes it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(tr("The printer's IP address:"), this);
  prompt->setTextFormat(Qt::PlainText);
  layout->addWidget(prompt);
  auto* row = new QHBoxLayout;
  for (int i = 0; i < AddKorvoDialogModel::kFields; ++i) {
    auto* field = new QLineEdit(this);
    // Object names count from 1 while the fields count from 0: ipAddressSet1 is field 0.
    field->setObjectName(QStringLiteral("ipAddressSet%1").arg(i + 1));
    field->setMaxLength(AddKorvoDialogModel::kLongestTyped);
    field->setFixedWidth(56);
    fields_[static_cast<std::size_t>(i)] = field;
    // textEdited fires for the user's edits but not for setText, so the texts written back in
    // controlTextDidChange don't start it again.
    connect(field, &QLineEdit::textEdited, this, [this, i] { controlTextDidChange(i); });
    row->addWidget(field);
    if (i + 1 < AddKorvoDialogModel::kFields) row->addWidget(new QLabel(QStringLiteral("."), this));
  }
  layout->addLayout(row);
  addButton_ = new QPushButton(tr("Add"), this);
  addButton_->setObjectName(QStringLiteral("addButton"));
  addButton_->setToolTip(tr("Add the printer at this address"));
  qrn_setLogName(addButton_, QStringLiteral("Add Printer"));
  connect(addButton_, &QPushButton::clicked, this, &AddKorvoDialog::addButtonClicked);
  layout->addWidget(addButton_, 0, Qt::AlignRight);
}

void AddKorvoDialog::controlTextDidChange(int field) {
  const AddKorvoDialogModel::Typed typed =
      AddKorvoDialogModel::typedInto(field, fields_[static_cast<std::size_t>(field)]->text());
  for (int at = 0; at < AddKorvoDialogModel::kFields; ++at) {
    const std::optional<QString>& kept = typed.texts[static_cast<std::size_t>(at)];
    // An empty optional means that this field stays as it is.
    if (!kept) continue;
    QLineEdit* edit = fields_[static_cast<std::size_t>(at)];
    // setText moves the cursor to the end, so an unchanged text is left alone and the user can go
    // on typing in its middle.
    if (*kept != edit->text()) edit->setText(*kept);
    logic_.setField(at, *kept);
  }
  // When typing moves on to another field, the cursor goes behind the text already there.
  if (typed.focus != field) {
    QLineEdit* next = fields_[static_cast<std::size_t>(typed.focus)];
    next->setFocus(Qt::OtherFocusReason);
    next->setCursorPosition(static_cast<int>(next->text().size()));
  }
}

void AddKorvoDialog::addButtonClicked() {
  // Also picks up text that was put into a field by program, which textEdited doesn't report.
  for (int i = 0; i < AddKorvoDialogModel::kFields; ++i)
    logic_.setField(i, fields_[static_cast<std::size_t>(i)]->text());
  // On a refusal the dialog stays open with the typed texts; nothing is emitted.
  if (!logic_.addButtonClicked()) return;
  emit addressSent(logic_.sentAddress());
  close();
}
