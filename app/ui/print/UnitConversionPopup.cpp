/*
 * Shows one model's six size texts and turns the switch into a yes or no answer. Each toggle
 * updates mmSelected_, the opposite of the switch, and refills the labels through
 * updateWithDisplayUnits. The answer lives apart in answer_, written only when the window closes
 * by Select or reject, so the caller reads it after exec returns.
 */
#include "app/ui/print/UnitConversionPopup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/print/UnitsConversion.h"
#include "app/logging/QRNLogging.h"

namespace {
constexpr int kMillimetreUnits = 0;
constexpr int kInchUnits = 1;
}  // namespace

UnitConversionPopup::UnitConversionPopup(const UnitsConversionModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("unitConversionPopup"));
  setWindowTitle(tr("Model Units"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* question = new QLabel(tr("Are the numbers of '%1' millimetres or inches?").arg(model_.name), this);
  // Plain text shows a model name that contains markup as it is written.
  question->setTextFormat(Qt::PlainText);
  layout->addWidget(question);

  auto* sizes = new QGridLayout;
  sizes->addWidget(new QLabel(tr("Size (mm)"), this), 0, 0);
  sizes->addWidget(new QLabel(tr("Size (in)"), this), 1, 0);
  // Fields 0 to 2 fill the first row and 3 to 5 the second, beside the captions in column 0; field
  // 4 lands in row 1, column 2. sizeTexts returns them in this same order.
  for (int field = 0; field < 6; ++field) {
    sizeFields_[field] = new QLabel(this);
    sizeFields_[field]->setObjectName(QStringLiteral("sizeField%1").arg(field));
    sizes->addWidget(sizeFields_[field], field / 3, 1 + field % 3);
  }
  layout->addLayout(sizes);

  toggleSwitch_ = new QPushButton(this);
  toggleSwitch_->setObjectName(QStringLiteral("unitsToggleSwitch"));
  toggleSwitch_->setCheckable(true);
  // Set before toggled is connected, so valueChanged doesn't run here; the caption and the first
  // sizes are therefore set by hand, and mmSelected_ already starts as false to match.
  toggleSwitch_->setChecked(true);  // inches
  toggleSwitch_->setText(tr("Inches"));
  layout->addWidget(toggleSwitch_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cancelButton_ = new QPushButton(tr("Cancel"), this);
  selectButton_ = new QPushButton(tr("Select"), this);
  selectButton_->setDefault(true);
  buttons->addWidget(cancelButton_);
  buttons->addWidget(selectButton_);
  layout->addLayout(buttons);

  connect(toggleSwitch_, &QPushButton::toggled, this, [this](bool inches) { valueChanged(inches); });
  connect(selectButton_, &QPushButton::clicked, this, [this] { selectClicked(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { reject(); });
  // The model is first shown as an inch model.
  updateWithDisplayUnits(kInchUnits);
}

std::array<QString, 6> UnitConversionPopup::sizeTexts() const {
  std::array<QString, 6> texts;
  // Read back from the labels, so this is what the window shows, not a new calculation.
  for (int field = 0; field < 6; ++field) texts[field] = sizeFields_[field]->text();
  return texts;
}

void UnitConversionPopup::updateWithDisplayUnits(int units) {
  const std::optional<std::array<QString, 6>> texts = UnitsConversion::sizeTexts(model_, units);
  // Without texts for these units the labels keep what they showed before.
  if (!texts) return;
  for (int field = 0; field < 6; ++field) sizeFields_[field]->setText((*texts)[field]);
}

void UnitConversionPopup::valueChanged(bool inches) {
  // Updated first, because the units passed on below are chosen from it.
  mmSelected_ = !inches;
  toggleSwitch_->setText(inches ? tr("Inches") : tr("mm"));
  updateWithDisplayUnits(mmSelected_ ? kMillimetreUnits : kInchUnits);
}

void UnitConversionPopup::selectClicked() {
  // Logs 1 for inches and 0 for millimetres, the reverse of mmSelected_.
  QRNLogInfo(QStringLiteral("Inches selected=%1").arg(mmSelected_ ? 0 : 1));
  // The answer must be taken before mmSelected_ is reset; the other way round it would be inches
  // every time.
  answer_ = mmSelected_;
  mmSelected_ = false;
  accept();
}

void UnitConversionPopup::reject() {
  // Cancel, Escape or the window's close button: the model is taken in
  // inches, the window's first choice.
  answer_ = false;
  // Both values are set before the base class closes the dialog and ends exec, so the caller finds
  // the answer in place.
  mmSelected_ = false;
  QDialog::reject();
}
