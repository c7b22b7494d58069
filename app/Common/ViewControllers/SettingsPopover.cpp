/*
 * Builds the settings popup for one printer kind. forPrinterKind() chooses the rows, the height
 * and the console line, and the widget turns the rows into labels of equal height on a dark,
 * slightly translucent panel. The popup is placed under an anchor rectangle and reports through
 * popoverWillClose() when it is hidden.
 */
#include "app/Common/ViewControllers/SettingsPopover.h"

#include "app/Common/Utilities/QRNLocalizedString.h"

#include <QHideEvent>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace SettingsTier0Rows {

namespace {
// The key is looked up here, so a row carries its finished title and not the key.
SettingsViewData row(int type, const char* key, bool hasChild, const char* image) {
  return SettingsViewData{type, 0, localizedString(key), hasChild, QString::fromLatin1(image)};
}
// A row is 40 points high.
constexpr int kThreeRowHeight = 120;
constexpr int kFourRowHeight = 160;
}  // namespace

// Rows and height must change together, because the constructor divides the one by the other. An
// unknown kind gives nothing, which the caller has to handle.
std::optional<SettingsTier0> forPrinterKind(int kind) {
  SettingsTier0 tier0;
  switch (kind) {
    case 0:
      tier0.consoleLine = QStringLiteral("Initialize vrd settings ");
      tier0.rows = {row(1, "printSettings", true, "SettingsLayer"), row(2, "vrdkorvoinfo", true, "korvoinfo"),
                    row(4, "Recycle Statistics", false, "bottle"), row(3, "About", false, "SettingsAbout")};
      tier0.height = kFourRowHeight;
      return tier0;
    case 1:
      tier0.consoleLine = QStringLiteral("Initialize korvo settings ");
      tier0.rows = {row(1, "printSettings", true, "SettingsLayer"), row(2, "korvoinfo", true, "korvoinfo"),
                    row(3, "About", false, "SettingsAbout")};
      tier0.height = kThreeRowHeight;
      return tier0;
    case 2:
      tier0.consoleLine = QStringLiteral("Initialize korvo settings ");
      tier0.rows = {row(1, "printSettings", true, "SettingsLayer"), row(2, "offlienkorvoinfo", true, "korvoinfo"),
                    row(3, "About", false, "SettingsAbout")};
      tier0.height = kThreeRowHeight;
      return tier0;
    default:
      return std::nullopt;
  }
}

}  // namespace SettingsTier0Rows

SettingsPopover::SettingsPopover(const SettingsTier0& tier0, QWidget* parent)
    : QWidget(parent, Qt::Popup) {
  content_.setSettingsValues(tier0.rows);
  content_.refresh();
  setFixedSize(SettingsTier0Rows::kWidth, tier0.height);
  setAutoFillBackground(true);
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(0x26, 0x26, 0x26, 0xF0));
  dark.setColor(QPalette::WindowText, Qt::white);
  setPalette(dark);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 0, 12, 0);
  layout->setSpacing(0);
  for (const SettingsViewData& data : tier0.rows) {
    auto* label = new QLabel(data.title, this);
    // Left to itself, a label guesses whether its text is markup.
    label->setTextFormat(Qt::PlainText);
    // Both 160 / 4 and 120 / 3 give 40. The division sits inside the loop, so an empty row list
    // never divides by zero.
    label->setFixedHeight(tier0.height / static_cast<int>(tier0.rows.size()));
    layout->addWidget(label);
  }
}

void SettingsPopover::showRelativeTo(const QRect& anchor) {
  // A popup is a top-level window, so the anchor must be in screen coordinates. With a width of
  // 200 and an anchor centred at x = 300, the left edge lands at 200.
  move(anchor.center().x() - width() / 2, anchor.bottom());
  show();
}

void SettingsPopover::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  emit popoverWillClose(this);
}
