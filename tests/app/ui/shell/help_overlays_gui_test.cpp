// The first-use help overlays in the real main window: the shelf's help at
// the first start, pointing at the store tab and the add button until its
// continue button; the print tab's help the first time its models show,
// pointing at the tab's own list, cartridges, print button and printer
// choice where they lie.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "app/core/base/VelmoraKeys.h"
#include "app/ui/common/CustomControls.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/print/PrintTabCartridgePanel.h"
#include "app/ui/print/PrintTabView.h"
#include "app/ui/print/QRNCartridgeView.h"
#include "app/ui/print/SelectedModelsTableView.h"
#include "app/ui/print/SlidingControl.h"
#include "app/ui/printers/DefaultKorvoSelectionDialog.h"
#include "app/ui/printers/PrinterPageWidgets.h"
#include "app/ui/shell/CustomPrintHelpOverlay.h"
#include "app/ui/shell/HelpOverlayDrawing.h"
#include "tests/app/ui/shell/window_fixture.h"

namespace {

// Any white pixel within `radius` of the point.
bool whiteNear(const QImage& image, QPoint at, int radius = 2) {
  for (int y = at.y() - radius; y <= at.y() + radius; ++y) {
    for (int x = at.x() - radius; x <= at.x() + radius; ++x) {
      if (image.valid(x, y) && qGray(image.pixel(x, y)) > 200) return true;
    }
  }
  return false;
}

QRect frameIn(const QWidget* overlay, const QWidget* control) {
  return QRect(overlay->mapFrom(overlay->window(), control->mapTo(control->window(), QPoint(0, 0))), control->size());
}

TEST(HelpOverlaysGuiTest, ShelfHelpPointsAtTheStoreTabAndAddButtonUntilContinue) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  c.window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window()));
  CustomShelfHelpOverlayWindowController* help = c.shelfHelp();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->geometry(), c.window()->centralWidget()->rect());
  QPushButton* shop = nullptr;
  for (QPushButton* button : c.window()->findChildren<QPushButton*>()) {
    if (button->text() == QLatin1String("Shop")) shop = button;
  }
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(help->helpView->shopButton, shop);
  EXPECT_EQ(help->helpView->addButton, c.optionView()->addModelShelfButton());
  EXPECT_EQ(help->helpView->optionView, c.optionView());

  // Each button's outline and its line down to the toolbar's bottom edge.
  const QImage image = help->helpView->grab().toImage();
  const int toolbarBottom = frameIn(help->helpView, c.optionView()).bottom();
  for (QWidget* button : {static_cast<QWidget*>(shop), static_cast<QWidget*>(c.optionView()->addModelShelfButton())}) {
    const QRect r = frameIn(help->helpView, button);
    EXPECT_TRUE(whiteNear(image, {r.center().x(), r.top()}, 1)) << r.x();
    EXPECT_TRUE(whiteNear(image, {r.center().x(), toolbarBottom}, 1)) << r.x();
  }

  // It follows the window's size.
  c.window()->resize(c.window()->width() + 120, c.window()->height() + 60);
  EXPECT_TRUE(QTest::qWaitFor([&] { return help->geometry() == c.window()->centralWidget()->rect(); }));

  QTest::mouseClick(help->continueButton, Qt::LeftButton);
  EXPECT_EQ(c.shelfHelp(), nullptr);
  EXPECT_TRUE(f.fixture.settings.getVelmoraDataforKey(QLatin1String(VelmoraKeys::kFirstShelfProgressHelp)).toBool());

  // Seen once: the next start shows none.
  WindowFixture again(false);
  again.fixture.settings.values = f.fixture.settings.values;
  again.delegate = again.fixture.makeDelegate();
  EXPECT_EQ(again.makeController().shelfHelp(), nullptr);
}

// The window at that size, past the shelf's help, on the Print tab's
// models the first time: the print help it shows.
CustomPrintHelpOverlayWindowController* showPrintHelp(WindowFixture& f, QSize size) {
  MainWindowShell& c = *f.controller;
  c.window()->resize(size);
  c.window()->show();
  if (!QTest::qWaitForWindowExposed(c.window())) return nullptr;
  c.didContinueShelfHelp();
  f.delegate->printTabModel().setPrintMode(1);
  f.delegate->navigation().printTabClicked();
  return c.helpOverlay();
}

TEST(HelpOverlaysGuiTest, PrintHelpPointsAtThePrintTabsOwnControls) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  CustomPrintHelpOverlayWindowController* help = showPrintHelp(f, QSize(1400, 800));
  ASSERT_NE(help, nullptr);
  PrintTabView& tab = *c.printTabView();
  ASSERT_NE(tab.cartridgePanel(), nullptr);
  const PrintHelpWidgets& handed = help->helpView->helpWidgets();
  EXPECT_EQ(handed.table, tab.modelsList());
  EXPECT_EQ(handed.printButton, tab.printButton());
  EXPECT_EQ(handed.catri1, tab.cartridgePanel()->leftCartridge());
  EXPECT_EQ(handed.catri2, tab.cartridgePanel()->rightCartridge());
  EXPECT_EQ(handed.printchange2, tab.cartridgePanel()->carousel());
  EXPECT_EQ(handed.previewbutton, c.optionView()->previewButton());
  EXPECT_EQ(handed.savetoUsb, nullptr);
  EXPECT_EQ(handed.paintButton, nullptr);

  // The brackets lie where the controls are: above the print button and
  // right of the model list.
  QApplication::processEvents();
  const QImage image = help->helpView->grab().toImage();
  const QRect print = frameIn(help->helpView, tab.printButton());
  EXPECT_TRUE(whiteNear(image, {print.center().x(), print.top() - 7}));
  const QRect list = frameIn(help->helpView, tab.modelsList());
  EXPECT_TRUE(whiteNear(image, {list.right() + 8, list.center().y()}));

  // A click on the cover leaves it; its button closes it, and it was seen once.
  QTest::mouseClick(help, Qt::LeftButton, {}, help->rect().center());
  EXPECT_EQ(c.helpOverlay(), help);
  EXPECT_TRUE(help->isVisible());
  QTest::mouseClick(help->igotitButton, Qt::LeftButton);
  f.delegate->navigation().shelfTabClicked();
  f.delegate->navigation().printTabClicked();
  EXPECT_EQ(c.helpOverlay(), nullptr);
}

TEST(HelpOverlaysGuiTest, PrintStatusHelpPointsAtThePagesCarouselAndTheToolbarOnly) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  c.window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window()));
  c.didContinueShelfHelp();
  f.delegate->printTabModel().setPrintMode(1);
  f.delegate->navigation().printTabClicked();  // the print tab exists
  c.didGotIt();
  // The default printer's dialog that "Got it" asks for goes first.
  if (DefaultKorvoSelectionDialog* asked = c.defaultKorvoSelectionDialog()) asked->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* carousel = new PrinterCarouselView(f.pages.printStatus->view());
  f.delegate->printTabModel().setPrintMode(0);
  f.delegate->navigation().printTabClicked();
  CustomPrintHelpOverlayWindowController* help = c.helpOverlay();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isPrintProgress);
  const PrintHelpWidgets& handed = help->helpView->helpWidgets();
  EXPECT_EQ(handed.printchange2, carousel);
  EXPECT_EQ(handed.previewbutton, c.optionView()->previewButton());
  EXPECT_EQ(handed.settings, c.optionView()->settingsButton());
  EXPECT_EQ(handed.table, nullptr);
  EXPECT_EQ(handed.printButton, nullptr);
  EXPECT_EQ(handed.catri1, nullptr);
  // Its "Got it" asks for no default printer on the status page.
  QTest::mouseClick(help->igotitButton, Qt::LeftButton);
  EXPECT_EQ(c.helpOverlay(), nullptr);
  EXPECT_EQ(c.defaultKorvoSelectionDialog(), nullptr);
}

TEST(HelpOverlaysGuiTest, ThePreviewOffersTheDefaultPrinterDialogASecondAfterItOpens) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  // The print help was seen; no default printer type is set.
  f.fixture.settings.saveVelmoraData(true, QLatin1String(VelmoraKeys::kFirstPrintHelp));
  f.fixture.settings.saveVelmoraData(false, QLatin1String(VelmoraKeys::kIsDefaultKorvoSet));
  c.window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window()));
  c.didContinueShelfHelp();
  f.delegate->printTabModel().setPrintMode(1);
  f.delegate->navigation().printTabClicked();
  ASSERT_EQ(c.helpOverlay(), nullptr);
  f.fixture.scheduler.advance(std::chrono::milliseconds(999));
  EXPECT_EQ(c.defaultKorvoSelectionDialog(), nullptr);
  f.fixture.scheduler.advance(std::chrono::milliseconds(1));
  ASSERT_NE(c.defaultKorvoSelectionDialog(), nullptr);
  EXPECT_TRUE(c.defaultKorvoSelectionDialog()->isVisible());
  c.defaultKorvoSelectionDialog()->close();
}

// The overlay's labels at the window's smallest size, measured in the
// overlay's own font: none runs into another, and no line or outline runs
// through one (the Move and Rotate lines crossed "Preview mode"), on the
// Print tab's models, for the offline printer and on the status page.
TEST(HelpOverlaysGuiTest, NoTwoLabelsOfThePrintHelpRunTogetherNorALineThroughOne) {
  WindowFixture f;
  CustomPrintHelpOverlayWindowController* help = showPrintHelp(f, AppWindowController::kSmallestSize);
  ASSERT_NE(help, nullptr);
  QApplication::processEvents();
  CustomOverLayView& view = *help->helpView;
  ASSERT_TRUE(view.controls().scaleButton.has_value());
  ASSERT_TRUE(view.controls().previewbutton.has_value());

  const OverlayText font = OverlayText::font(CustomOverLayView::kLabelPointSize);
  struct Drawn {
    QString label;
    QRectF at;
  };
  for (const auto& [offline, statusPage] : {std::pair{false, false}, {true, false}, {false, true}}) {
    std::vector<Drawn> drawn;
    OverlayText recording = font;
    recording.draw = [&drawn](QPainter&, const QRectF& at, const QString& label) { drawn.push_back({label, at}); };
    // The labels are recorded, not drawn: what is white are the lines.
    QImage image(view.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    drawPrintHelp(painter, QSizeF(view.size()), view.controls(), offline, statusPage, recording);
    painter.end();
    EXPECT_GE(drawn.size(), statusPage ? 2u : 12u);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(view.size())).contains(drawn[i].at)) << drawn[i].label.toStdString();
      const QRect inside = drawn[i].at.toAlignedRect().adjusted(1, 1, -1, -1);
      int crossed = 0;
      for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
          if (image.valid(x, y) && qGray(image.pixel(x, y)) > 200) ++crossed;
        }
      }
      EXPECT_EQ(crossed, 0) << "a line runs through \"" << drawn[i].label.toStdString() << "\""
                            << (offline ? " offline" : "") << (statusPage ? " on the status page" : "");
      for (std::size_t j = i + 1; j < drawn.size(); ++j) {
        // Side by side, a clear space of more than a word space between them.
        EXPECT_FALSE(drawn[i].at.adjusted(-12, 0, 12, 0).intersects(drawn[j].at))
            << "\"" << drawn[i].label.toStdString() << "\" and \"" << drawn[j].label.toStdString() << "\""
            << (offline ? " offline" : "") << (statusPage ? " on the status page" : "");
      }
    }
  }
}

}  // namespace
