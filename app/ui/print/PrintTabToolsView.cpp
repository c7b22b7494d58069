/*
 * Keeps the tab's three tool buttons and their toolbar counterparts in step with tools_, and shows
 * the popover for the tool in use. A click on a tab button goes to tools_, and toolsChanged() then
 * reads the state back into both sets. As the screen of tools_, the object registers itself in the
 * constructor and withdraws in the destructor.
 */
#include "app/ui/print/PrintTabToolsView.h"

#include <QBoxLayout>
#include <QPushButton>

#include "app/core/base/LocalizedString.h"
#include "app/ui/common/HoverControls.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/common/PopoverPlacement.h"
#include "app/ui/print/ObjectManipulationPopover.h"

namespace {

// Room between the toolbar button and the popover under it.
constexpr int kPopoverGap = 4;

}  // namespace

PrintTabToolsView::PrintTabToolsView(PrintTabObjectTools& tools, OptionView* toolbar, QWidget* area, QBoxLayout* row)
    : QObject(area), tools_(tools), toolbar_(toolbar), area_(area) {
  static const char* const kTitles[] = {"Move", "Scale", "Rotate"};
  static const char* const kNames[] = {"moveButton", "scaleButton", "rotateButton"};
  // The number indexes the titles and names and is also compared with the tool constants, so the
  // arrays have to keep the order of those constants.
  for (int tool = 0; tool < 3; ++tool) {
    auto* button = new QPushButton(localizedString(kTitles[tool]), area);
    button->setObjectName(QLatin1String(kNames[tool]));
    button->setCheckable(true);
    row->addWidget(button);
    tabButtons_[tool] = button;
    connect(button, &QPushButton::clicked, this, [this, tool] {
      if (tool == PrintTabObjectTools::Move) tools_.moveClicked(PrintTabObjectTools::Sender::TabButton);
      if (tool == PrintTabObjectTools::Scale) tools_.scaleClicked(PrintTabObjectTools::Sender::TabButton);
      if (tool == PrintTabObjectTools::Rotate) tools_.rotateClicked(PrintTabObjectTools::Sender::TabButton);
      // The click has already toggled the checkable button; this sets it to what tools_ says.
      toolsChanged();
    });
  }
  for (int tool = 0; tool < 3; ++tool) {
    if (QAbstractButton* button = toolbarButton(tool)) button->setCheckable(true);
  }
  tools_.setScreen(this);
  toolsChanged();
}

PrintTabToolsView::~PrintTabToolsView() {
  tools_.setScreen(nullptr);
  if (popover_) {
    popover_->detach();
    // The popover is a child of the window, not of the area, so it would outlive this object if it
    // were not deleted here.
    delete popover_.data();
  }
}

QAbstractButton* PrintTabToolsView::toolbarButton(int tool) const {
  // Without a toolbar there is no counterpart, so callers have to test for null.
  if (!toolbar_) return nullptr;
  switch (tool) {
    case PrintTabObjectTools::Move:
      return toolbar_->translateModelButton();
    case PrintTabObjectTools::Scale:
      return toolbar_->scaleModelButton();
    default:
      return toolbar_->rotateModelButton();
  }
}

void PrintTabToolsView::showManipulationPopover(ObjectManipulationViewController& controller) {
  // Closing the earlier popover first keeps a single one open.
  closeManipulationPopover();
  QWidget* window = area_->window();
  popover_ = new ObjectManipulationPopover(controller, tools_, window);
  const int tool = controller.kind() == ObjectManipulationViewController::Move    ? PrintTabObjectTools::Move
                   : controller.kind() == ObjectManipulationViewController::Scale ? PrintTabObjectTools::Scale
                                                                                  : PrintTabObjectTools::Rotate;
  // Under the tool's toolbar button, kept inside the window and the
  // screen's free area; at the tab's corner without the button.
  QAbstractButton* anchor = toolbarButton(tool);
  if (anchor && anchor->isVisible()) {
    // The button's rectangle is made 4 pixels taller at the bottom, which leaves that gap above
    // the popover.
    showPopoverBeside(popover_, globalRect(anchor).adjusted(0, 0, 0, kPopoverGap), PopoverSide::Below);
  } else {
    showPopoverOver(popover_, QRect(area_->mapToGlobal(QPoint(0, 0)), popover_->size()));
  }
}

void PrintTabToolsView::closeManipulationPopover() {
  if (!popover_) return;
  // The close may come from a button of the popover itself.
  popover_->detach();
  popover_->hide();
  popover_->deleteLater();
  // The popover still exists until the event loop deletes it; clearing the pointer makes a second
  // close return early.
  popover_ = nullptr;
}

void PrintTabToolsView::toolsChanged() {
  for (int tool = 0; tool < 3; ++tool) {
    const auto which = static_cast<PrintTabObjectTools::Tool>(tool);
    tabButtons_[tool]->setChecked(tools_.tabButtonOn(which));
    tabButtons_[tool]->setEnabled(tools_.tabButtonEnabled(which));
    // Just the checked state is set here; the enabled state of the toolbar buttons is left alone.
    if (QAbstractButton* button = toolbarButton(tool)) button->setChecked(tools_.toolbarButtonOn(which));
  }
}
