/*
 * Builds each question from its request, blocks until the user answers and turns the outcome into
 * a value. runModal reports the button by its place in the request and the check box's state,
 * while askForName gives the typed text or nothing. The widgets live no longer than the call, so
 * everything is read before it returns.
 */
#include "app/adapters/system/MessageBoxIAlerts.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// The rename field's size, in points.
constexpr int kNameFieldWidth = 200;
constexpr int kNameFieldHeight = 24;

QMessageBox::Icon iconFor(AlertRequest::Style style) {
  switch (style) {
    case AlertRequest::Style::Informational:
      return QMessageBox::Information;
    case AlertRequest::Style::Critical:
      return QMessageBox::Critical;
    case AlertRequest::Style::Warning:
      break;
  }
  // Warning and any value outside the enumeration end here.
  return QMessageBox::Warning;
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

}  // namespace

AlertAnswer MessageBoxIAlerts::runModal(const AlertRequest& request) {
  QMessageBox box(iconFor(request.style), QStringLiteral("Velmora Print"), request.message);
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(request.informativeText);
  // Kept in the request's order, because the answer is worked out from a button's index.
  std::vector<QAbstractButton*> buttons;
  for (const QString& title : request.buttons) buttons.push_back(box.addButton(title, QMessageBox::ActionRole));
  // A request without titles still gets a button, and its answer is kFirstButton.
  if (buttons.empty()) buttons.push_back(box.addButton(QMessageBox::Ok));
  // Stays null when the request has no check box text, and the answer then says unchecked.
  QCheckBox* check = nullptr;
  if (!request.checkBoxText.isEmpty()) {
    check = new QCheckBox(request.checkBoxText, &box);
    box.setCheckBox(check);
  }
  keepTitleWhole(box, titleWidth_);
  box.exec();
  AlertAnswer answer;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // With three buttons and the second one clicked, i is 1 and the answer is kFirstButton + 1.
    if (box.clickedButton() == buttons[i]) answer.button = kFirstButton + static_cast<int>(i);
  }
  // Closing the box without a button is the last button's answer (the
  // cancelling one in every question the application asks).
  if (box.clickedButton() == nullptr) answer.button = kFirstButton + static_cast<int>(buttons.size()) - 1;
  answer.checkBoxChecked = check && check->isChecked();
  return answer;
}

std::optional<QString> MessageBoxIAlerts::askForName(const AlertRequest& request, const QString& proposal) {
  // Lives on the stack and owns the widgets below, which go with it on return.
  QDialog dialog;
  dialog.setWindowTitle(request.message);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(plainLabel(request.message, &dialog));
  layout->addWidget(plainLabel(request.informativeText, &dialog));
  auto* field = new QLineEdit(proposal, &dialog);
  field->setFixedSize(kNameFieldWidth, kNameFieldHeight);
  layout->addWidget(field);
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QObject::tr("Rename"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QObject::tr("Cancel"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // Cancel and closing the dialog both come back as no name, which differs from an accepted blank
  // one.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Returned as typed: it may be blank or the same as the proposal, so the caller has to check it.
  return field->text();
}
