#include "app/ui/settings/SettingsPopover.h"

#include <QHideEvent>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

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
    label->setTextFormat(Qt::PlainText);
    label->setFixedHeight(tier0.height / static_cast<int>(tier0.rows.size()));
    layout->addWidget(label);
  }
}

void SettingsPopover::showRelativeTo(const QRect& anchor) {
  move(anchor.center().x() - width() / 2, anchor.bottom());
  show();
}

void SettingsPopover::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  emit popoverWillClose(this);
}
