/*
 * Keeps the choice in selection_ and treats the two toggle buttons as mere displays of it. A click
 * is passed to selection_, then showChoice copies both states back, so the buttons can't drift
 * from what will be stored. Nothing is saved until Set, which stores the choice and ends the
 * dialog as accepted.
 */
#include "app/ui/printers/DefaultKorvoSelectionDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/logging/ObjectLogName.h"
#include "app/ui/common/InterfaceExtensions.h"

DefaultKorvoSelectionDialog::DefaultKorvoSelectionDialog(SettingsList& settings, PrinterTypeManager* typeManager,
                                                         QWidget* parent)
    : QDialog(parent), selection_(settings, typeManager) {
  setWindowTitle(tr("Choose your printer"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(tr("Which printer do you print on?"), this);
  prompt->setTextFormat(Qt::PlainText);
  layout->addWidget(prompt);
  auto* choices = new QHBoxLayout;
  korToggle_ = new QPushButton(tr("Korvo"), this);
  korToggle_->setObjectName(QStringLiteral("korToggleButton"));
  korToggle_->setCheckable(true);
  korToggle_->setToolTip(tr("A Korvo 3 printer"));
  vrdToggle_ = new QPushButton(tr("Verdalo"), this);
  vrdToggle_->setObjectName(QStringLiteral("vrdToggleButton"));
  vrdToggle_->setCheckable(true);
  vrdToggle_->setToolTip(tr("A Verdalo printer"));
  choices->addWidget(korToggle_);
  choices->addWidget(vrdToggle_);
  layout->addLayout(choices);
  setButton_ = makePageButton(tr("Set"), QStringLiteral("Set Default Printer"), hover_, this);
  setButton_->setObjectName(QStringLiteral("setButton"));
  // Added before the minimum size is worked out below, so that minimumSizeHint counts the complete
  // layout; the wider of that and the title wins.
  layout->addWidget(setButton_, 0, Qt::AlignHCenter);
  // Narrower, the window manager cuts the title short.
  setMinimumSize(std::max(wholeTitleWidth(*this), minimumSizeHint().width()), minimumSizeHint().height());

  // A checkable button has already flipped its own check mark when clicked arrives; showChoice
  // replaces that with the state selection_ decided on.
  connect(korToggle_, &QPushButton::clicked, this, [this] {
    selection_.korToggleClicked();
    showChoice();
  });
  connect(vrdToggle_, &QPushButton::clicked, this, [this] {
    selection_.vrdToggleClicked();
    showChoice();
  });
  connect(setButton_, &QPushButton::clicked, this, [this] {
    qrn_log(setButton_);
    // Saved before accept, so the choice is stored by the time a modal run returns to its caller.
    selection_.saveSelectionPreferences();
    accept();
  });
}

// Refreshes both buttons, as a click on one may change the other. setChecked doesn't emit clicked,
// so this can't set off the handlers above. The constructor doesn't call it, so both buttons start
// unchecked.
void DefaultKorvoSelectionDialog::showChoice() {
  korToggle_->setChecked(selection_.isKorOn());
  vrdToggle_->setChecked(selection_.isVrdOn());
}
