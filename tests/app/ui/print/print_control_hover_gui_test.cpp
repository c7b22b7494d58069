// The print tab's Print and Cancel controls take the hover colour under the
// pointer while enabled and their own colour when it leaves; disabled ones
// keep their colour.
#include "app/ui/print/PrintControlHover.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QPushButton>

#include "app/ui/print/PrintTabView.h"
#include "tests/app/ui/shell/window_fixture.h"

namespace print_control_hover_gui {

void enter(QWidget* widget) {
  const QPointF local(2, 2);
  QEnterEvent event(local, widget->mapTo(widget->window(), local), widget->mapToGlobal(local));
  QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(widget, &event);
}

TEST(PrintControlHoverGuiTest, PrintAndCancelOfThePrintTabTakeTheHoverColoursOnlyWhileEnabled) {
  WindowFixture window;
  window.controller->window()->show();
  window.delegate->navigation().printTabClicked();
  PrintTabView& tab = *window.controller->printTabView();
  for (QPushButton* control : {tab.printButton(), tab.cancelBuildButton()}) {
    const QString name = control->objectName();
    EXPECT_EQ(PrintControlHover::fill(control), QStringLiteral("55A195")) << name.toStdString();

    control->setEnabled(true);
    enter(control);
    EXPECT_EQ(PrintControlHover::fill(control), QStringLiteral("63BAA9")) << name.toStdString();
    leave(control);
    EXPECT_EQ(PrintControlHover::fill(control), QStringLiteral("55A195")) << name.toStdString();

    control->setEnabled(false);
    enter(control);
    EXPECT_EQ(PrintControlHover::fill(control), QStringLiteral("55A195")) << name.toStdString();
    leave(control);
    EXPECT_EQ(PrintControlHover::fill(control), QStringLiteral("55A195")) << name.toStdString();

    // Disabled under the pointer: leaving still ends the hover colour.
    control->setEnabled(true);
    enter(control);
    control->setEnabled(false);
    leave(control);
    EXPECT_EQ(PrintControlHover::fill(control), QStringLiteral("55A195")) << name.toStdString();
  }
}

TEST(PrintControlHoverGuiTest, ADisabledControlKeepsAColourItWasGiven) {
  QPushButton control(QStringLiteral("Print"));
  PrintControlHover hover;
  hover.track(&control);
  // Another colour set on the disabled control (as for an offline printer
  // without cartridges) stays through hovering.
  PrintControlHover::setFill(&control, QStringLiteral("D3D3D3"));
  control.setEnabled(false);
  control.show();
  enter(&control);
  leave(&control);
  EXPECT_EQ(PrintControlHover::fill(&control), QStringLiteral("D3D3D3"));
  EXPECT_EQ(PrintControlHover::fill(nullptr), QString());
}

}  // namespace print_control_hover_gui
