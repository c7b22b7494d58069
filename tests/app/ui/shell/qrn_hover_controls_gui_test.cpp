/*
 * Sends enter, leave and press events straight to the hover and click controls, so no real pointer
 * has to move. Host puts a control in a shown window, and recording delegates keep the controls
 * they are told about, so a test can compare whole lists. The tests check the cursor, the delegate
 * calls and the effect of disabling a control. The last test covers the helpers for text colour,
 * font name and links.
 */
#include "app/ui/common/HoverControls.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <functional>
#include <utility>
#include <vector>

#include "app/ui/common/InterfaceExtensions.h"

namespace {

// The event carries the same point in widget, window and screen coordinates, so a handler may read
// whichever it needs.
void enter(QWidget* widget, QPoint local) {
  QEnterEvent event(local, widget->mapTo(widget->window(), local), widget->mapToGlobal(local));
  QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(widget, &event);
}

// Sends a press with no release, so a control has to react to the press itself to be seen here.
void click(QWidget* widget) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

// A window with the control 10 pixels in, so window and local points differ.
struct Host {
  QWidget window;
  // Adding the control to the layout makes the window its parent, which deletes it. That is why
  // tests create controls with new and keep the Host on the stack. Events are processed so that
  // the layout has placed the control before points are mapped.
  explicit Host(QWidget* control) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(control);
    window.show();
    QApplication::processEvents();
  }
};

TEST(ButtonHoverPointerGuiTest, RecordsTheWindowPointAndShowsTheHandOnlyWhileEnabled) {
  for (bool enabled : {true, false}) {
    auto* button = new ButtonHoverPointer(QStringLiteral("Go"));
    Host host(button);
    button->setEnabled(enabled);
    enter(button, QPoint(3, 4));
    EXPECT_EQ(button->getClickCoordinates(), button->mapTo(&host.window, QPoint(3, 4)));
    // The layout margins move the point by at least 10 pixels each way, so a recorded local point
    // would fail here.
    EXPECT_NE(button->getClickCoordinates(), QPoint(3, 4));
    EXPECT_EQ(button->cursor().shape(), enabled ? Qt::PointingHandCursor : Qt::ArrowCursor) << enabled;
    leave(button);
    EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
  }
}

// Leaves the callback for the pointer's departure to the base class, to show that a delegate may
// handle hovering alone.
struct HoverOnlyDelegate : VisualAppearalDelegate {
  void isHoveringOnControl(VisualAppearalControlsView* control) override { hovered.push_back(control); }
  std::vector<VisualAppearalControlsView*> hovered;
};

struct BothDelegate : HoverOnlyDelegate {
  void isNotHoveringOnControl(VisualAppearalControlsView* control) override { left.push_back(control); }
  std::vector<VisualAppearalControlsView*> left;
};

TEST(VisualAppearalControlsViewGuiTest, TellsTheDelegateWhatItImplements) {
  auto* control = new VisualAppearalControlsView(QStringLiteral("Shelf"));
  Host host(control);
  BothDelegate both;
  control->setDelegate(&both);
  enter(control, QPoint(1, 1));
  leave(control);
  EXPECT_EQ(both.hovered, std::vector<VisualAppearalControlsView*>{control});
  EXPECT_EQ(both.left, std::vector<VisualAppearalControlsView*>{control});
  // The hand stays after the pointer has left: here the cursor follows the enabled state, not the
  // hover. Disabling the control below brings the arrow without another pointer event.
  EXPECT_EQ(control->cursor().shape(), Qt::PointingHandCursor);

  HoverOnlyDelegate hoverOnly;
  control->setDelegate(&hoverOnly);
  enter(control, QPoint(1, 1));
  leave(control);  // nothing to call: no failure
  EXPECT_EQ(hoverOnly.hovered.size(), 1u);
  control->setEnabled(false);
  EXPECT_EQ(control->cursor().shape(), Qt::ArrowCursor);
}

struct ClickRecorder : ClickableViewDelegate {
  void viewClicked(ClickableView* view) override { clicked.push_back(view); }
  std::vector<ClickableView*> clicked;
};

TEST(ClickableViewGuiTest, EnabledViewTellsItsDelegateAndADisabledOneDoesNot) {
  auto* view = new ClickableView();
  view->setMinimumSize(20, 20);
  Host host(view);
  ClickRecorder recorder;
  click(view);  // no delegate yet
  view->setDelegate(&recorder);
  click(view);
  view->setEnabled(false);
  click(view);
  // Of three presses one is recorded: the first came before a delegate was set and the last met a
  // disabled view.
  EXPECT_EQ(recorder.clicked, std::vector<ClickableView*>{view});
  EXPECT_NE(view->cursor().shape(), Qt::PointingHandCursor);
}

TEST(PointingHandCursorViewGuiTest, TheHandFollowsTheEnableSwitchAtOnce) {
  QWidget parent;
  auto* view = new PointingHandCursorView(&parent);
  auto hand = [view] {
    // A widget without its own cursor reports its parent's, so the attribute is checked too: it
    // tells whether the view itself has one set.
    return view->testAttribute(Qt::WA_SetCursor) && view->cursor().shape() == Qt::PointingHandCursor;
  };
  EXPECT_TRUE(view->enabled());
  EXPECT_TRUE(hand());
  // Through the view, through a plain widget pointer and through its parent.
  const std::vector<std::pair<const char*, std::function<void(bool)>>> switches{
      {"view", [view](bool on) { view->setEnabled(on); }},
      {"widget", [view](bool on) { static_cast<QWidget*>(view)->setEnabled(on); }},
      {"parent", [&parent](bool on) { parent.setEnabled(on); }},
  };
  // QWidget::setEnabled is not virtual, so a call through a plain widget pointer passes by any
  // version the view declares, and disabling the parent does not call the view's at all. Each
  // round ends enabled, ready for the next.
  for (const auto& [name, setOn] : switches) {
    setOn(false);
    EXPECT_FALSE(view->enabled()) << name;
    EXPECT_FALSE(view->testAttribute(Qt::WA_SetCursor)) << name;
    setOn(true);
    EXPECT_TRUE(hand()) << name;
  }
}

TEST(InterfaceExtensionsGuiTest, ButtonTitleColourFontNameAndHyperlink) {
  ButtonHoverPointer button(QStringLiteral("Print"));
  const QColor defaultColor = button.palette().color(QPalette::ButtonText);
  EXPECT_EQ(textColor(&button), defaultColor);
  setTextColor(&button, QColor(Qt::red));
  EXPECT_EQ(textColor(&button), QColor(Qt::red));

  QWidget field;
  // Any installed family will do, so the test does not rely on a particular font; with none
  // installed the value is empty and the test stops.
  const QString family = QFontDatabase::families().value(0);
  ASSERT_FALSE(family.isEmpty());
  setFontName(&field, family);
  EXPECT_EQ(fontName(&field), family);
  setFontName(&field, QStringLiteral("No Such Font Family 123"));
  // An unknown family falls back to the application's default one instead of keeping the name
  // asked for.
  EXPECT_EQ(fontName(&field), QFont().family());
  // The size stays whatever name is set, known or not, in points or pixels.
  for (const QString& name : {family, QStringLiteral("No Such Font Family 123")}) {
    ButtonHoverPointer sized(QStringLiteral("Go"));
    QFont points = sized.font();
    points.setPointSize(21);
    sized.setFont(points);
    setFontName(&sized, name);
    EXPECT_EQ(sized.font().pointSize(), 21) << name.toStdString();
    QFont pixels = sized.font();
    // A QFont holds its size in points or in pixels: setting pixels makes pointSize() return -1. A
    // setter that carried over just the point size would lose the 17.
    pixels.setPixelSize(17);
    sized.setFont(pixels);
    setFontName(&sized, name);
    EXPECT_EQ(sized.font().pixelSize(), 17) << name.toStdString();
  }

  const QString link =
      hyperlinkFromString(QStringLiteral("<b>Terms</b>"), QUrl(QStringLiteral("https://x.test/a?b=1&c=2")));
  // Markup in the title is escaped so that it shows as text, and the ampersand in the address is
  // escaped for the href attribute.
  EXPECT_TRUE(link.contains(QStringLiteral("&lt;b&gt;Terms&lt;/b&gt;")));
  EXPECT_TRUE(link.contains(QStringLiteral("href=\"https://x.test/a?b=1&amp;c=2\"")));
  EXPECT_TRUE(link.contains(QStringLiteral("underline")));
}

}  // namespace
