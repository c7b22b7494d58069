// The print tab's Print, Cancel and Save to Drive controls take the hover
// colour under the pointer while enabled and their own colour when it
// leaves; disabled ones keep their colour, and are drawn grey, apart from
// the enabled teal.
#include "app/ui/print/PrintControlHover.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QHash>
#include <QImage>
#include <QPushButton>

#include <algorithm>
#include <cmath>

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

TEST(PrintControlHoverGuiTest, PrintCancelAndSaveToDriveTakeTheHoverColoursOnlyWhileEnabled) {
  WindowFixture window;
  window.controller->window()->show();
  window.delegate->navigation().printTabClicked();
  PrintTabView& tab = *window.controller->printTabView();
  for (QPushButton* control : {tab.printButton(), tab.cancelBuildButton(), tab.saveToUsbButton()}) {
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

// The colour most of a control is drawn in: its box.
QColor boxColour(QWidget* control) {
  const QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  }
  const auto most = std::max_element(counts.cbegin(), counts.cend());
  return most == counts.cend() ? QColor() : QColor(most.key());
}

double luminance(const QColor& colour) {
  const auto channel = [](float value) {
    return value <= 0.03928f ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The contrast ratio of two colours (1 the same, 21 black on white).
double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(PrintControlHoverGuiTest, ADisabledControlIsDrawnGreyApartFromTheEnabledTeal) {
  WindowFixture window;
  window.controller->window()->show();
  window.delegate->navigation().printTabClicked();
  PrintTabView& tab = *window.controller->printTabView();
  // The offline printer without a material: Save to Shelf and Save to
  // Drive cannot act, nor Cancel without a build.
  ASSERT_EQ(tab.printButton()->text(), QStringLiteral("Save to Shelf"));
  for (QPushButton* control : {tab.printButton(), tab.saveToUsbButton(), tab.cancelBuildButton()}) {
    const std::string name = control->objectName().toStdString();
    ASSERT_TRUE(control->isVisible()) << name;
    ASSERT_FALSE(control->isEnabled()) << name;
    const QColor disabled = boxColour(control);
    control->setEnabled(true);
    const QColor enabled = boxColour(control);
    EXPECT_EQ(enabled, QColor(0x55, 0xA1, 0x95)) << name;
    EXPECT_GE(contrast(enabled, disabled), 1.8) << name << " " << disabled.name().toStdString();
    // Grey: none of the teal's colour.
    EXPECT_LT(disabled.hsvSaturation(), 16) << name << " " << disabled.name().toStdString();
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
