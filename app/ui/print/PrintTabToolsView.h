// The print tab's object tools on screen: the tab's Move, Scale and Rotate
// buttons, the toolbar's tool buttons kept in step with the tools, and the
// tool's popover under its toolbar button while it is open.
#pragma once

#include <QObject>
#include <QPointer>

#include <array>

#include "app/core/print/PrintTabObjectTools.h"
#include "app/ui/print/ObjectManipulationPopover.h"

class OptionView;
class QAbstractButton;
class QBoxLayout;
class QPushButton;
class QWidget;

class PrintTabToolsView : public QObject, private ObjectToolsScreen {
  Q_OBJECT
 public:
  // The tab's buttons go into `row`; the popover floats over `area`'s
  // window. The tools and the toolbar outlive this view.
  PrintTabToolsView(PrintTabObjectTools& tools, OptionView* toolbar, QWidget* area, QBoxLayout* row);
  ~PrintTabToolsView() override;

  ObjectManipulationPopover* popover() const { return popover_; }
  QPushButton* tabButton(PrintTabObjectTools::Tool tool) const { return tabButtons_[tool]; }

 private:
  QAbstractButton* toolbarButton(int tool) const;

  // ObjectToolsScreen.
  void showManipulationPopover(ObjectManipulationViewController& controller) override;
  void closeManipulationPopover() override;
  void toolsChanged() override;

  PrintTabObjectTools& tools_;
  QPointer<OptionView> toolbar_;
  QWidget* area_;
  std::array<QPushButton*, 3> tabButtons_{};
  QPointer<ObjectManipulationPopover> popover_;
};
