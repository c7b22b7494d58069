/*
 * Draws a popup row of checkable buttons for choosing a view and keeps them in step with a
 * controller. The buttons hold no choice of their own: a click goes to the controller, and
 * refresh() then reads back which buttons are on and which can be clicked. popUp() refreshes, fits
 * and places the frame, in that order, so that the placement works with the final size.
 */
#include "app/ui/print/PrewiewOverviewView.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "app/core/base/LocalizedString.h"
#include "app/core/print/PrewiewOverviewViewController.h"
#include "app/ui/common/PopoverPlacement.h"

namespace {
struct Choice {
  int value;
  const char* title;
  const char* tooltip;
};
// The rows have to stand in the order of their values, counted from 1, because button() takes
// value - 1 as the index into the buttons built from them. The constructor reads as many rows as
// buttons_ has places, which is five.
constexpr Choice kChoices[] = {
    {PrewiewOverviewViewController::ThreeD, "3D", "threeDPreview-Tooltip"},
    {PrewiewOverviewViewController::Front, "Front", "frontView-Tooltip"},
    {PrewiewOverviewViewController::Side, "Side", "sideView-Tooltip"},
    {PrewiewOverviewViewController::Top, "Top", "topView-Tooltip"},
    {PrewiewOverviewViewController::Preview, "Print status", "printStatus-Tooltip"},
};
}  // namespace

PrewiewOverviewView::PrewiewOverviewView(PrewiewOverviewViewController& controller, QWidget* parent)
    : QFrame(parent, Qt::Popup), controller_(controller) {
  setFrameShape(QFrame::StyledPanel);
  // White words on the popover's dark grey, the chosen view on dark teal;
  // a greyed-out choice is dimmer but still reads (about 4.5:1).
  setStyleSheet(
      QStringLiteral("QFrame { background: #333333; }"
                     "QToolButton { color: white; background: #333333; border: 1px solid #5a5a5a;"
                     " border-radius: 4px; padding: 6px; }"
                     "QToolButton:hover { background: #454545; }"
                     "QToolButton:checked { background: #2f6f64; }"
                     "QToolButton:disabled { color: #9a9a9a; }"));
  auto* layout = new QHBoxLayout(this);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const Choice& choice = kChoices[i];
    auto* button = new QToolButton(this);
    button->setText(localizedString(choice.title));
    button->setToolTip(localizedString(choice.tooltip));
    button->setCheckable(true);
    const int value = choice.value;
    // A click toggles a checkable button by itself, so a click on the chosen view would switch it
    // off; refresh() puts the buttons back to what the controller says.
    connect(button, &QToolButton::clicked, this, [this, value] {
      controller_.viewClicked(value);
      refresh();
    });
    layout->addWidget(button);
    buttons_[i] = button;
  }
  refresh();
}

QToolButton* PrewiewOverviewView::button(int value) const {
  // With five buttons, 5 gives index 4, while 0 and 6 give null.
  if (value < 1 || value > static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[static_cast<std::size_t>(value - 1)];
}

void PrewiewOverviewView::refresh() {
  for (int value = 1; value <= static_cast<int>(buttons_.size()); ++value) {
    QToolButton* choice = button(value);
    choice->setChecked(controller_.isOn(value));
    const bool fixed = value == PrewiewOverviewViewController::Front || value == PrewiewOverviewViewController::Side ||
                       value == PrewiewOverviewViewController::Top;
    choice->setEnabled(!fixed || controller_.fixedViewsEnabled());
  }
}

void PrewiewOverviewView::popUp(QWidget* sender) {
  controller_.pleaseHighlightControlShowingSelection(controller_.currentValue());
  refresh();
  adjustSize();
  if (sender) {
    showPopoverBeside(this, globalRect(sender), PopoverSide::Below);
  } else {
    showPopoverOver(this, geometry());
  }
}
