// The cascading print-settings popover on a display: clicks on rows open
// the level below to the right of the row (to its left at the screen's
// right end, and the levels below it too), a value click stores the value
// and the settings row shows it, a click on a level further up goes to
// that level, and a click outside every level closes them all. The
// printer information's Refresh Printers searches a second later whatever
// the popover does meanwhile. And the print tab's settings panel: its
// boxes, a choice stored, folding.
#include "app/ui/settings/SettingsPopover.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "app/ui/print/PrintSettingsView.h"
#include "app/ui/printers/KorvoInfoView.h"
#include "app/ui/shell/WindowPageFactory.h"
#include "tests/app/core/settings/print_settings_fixture.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/scripted_alerts.h"
#include "tests/app/qt_wait.h"
#include "tests/app/ui/shell/window_fixture.h"

namespace {

using Popover = SettingsPopViewController::Popover;

void clickWidget(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
}

TEST(SettingsPopoverGuiTest, LevelsOpenToTheRightAndAValueChoiceIsStoredAndShown) {
  PrintSettingsFixture f;
  f.usePrinter(CurrentPrinterKind::Korvo3, "Red", "Blue");
  f.settings.saveVelmoraData(1, QStringLiteral("com.velmora.printSettings"));
  SettingsPopover root(*SettingsTier0Rows::forPrinterKind(1), f.sources());
  root.showRelativeTo(QRect(200, 50, 40, 20));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));

  clickWidget(root.cell(0));
  SettingsPopover* presets = root.popover(Popover::Tier1);
  ASSERT_NE(presets, nullptr);
  ASSERT_TRUE(waitUntil([&] { return presets->isVisible(); }));
  EXPECT_EQ(presets->size(), QSize(312, 160));
  EXPECT_GT(presets->x(), root.cell(0)->mapToGlobal(QPoint(0, 0)).x());
  EXPECT_TRUE(presets->cell(0)->radio->isChecked());

  clickWidget(presets->cell(0));
  SettingsPopover* settings = presets->popover(Popover::Tier2);
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(waitUntil([&] { return settings->isVisible(); }));
  EXPECT_EQ(settings->cell(1)->subTitle->text(), QStringLiteral("Strong"));

  clickWidget(settings->cell(1));
  SettingsPopover* values = settings->popover(Popover::Tier3);
  ASSERT_NE(values, nullptr);
  ASSERT_TRUE(waitUntil([&] { return values->isVisible(); }));
  EXPECT_EQ(values->size(), QSize(312, 165));
  EXPECT_EQ(values->cell(2)->title->text(), QStringLiteral("Almost Solid"));
  clickWidget(values->cell(2));
  EXPECT_EQ(f.record->record.density, 2);
  ASSERT_TRUE(waitUntil(
      [&] { return settings->cell(1) && settings->cell(1)->subTitle->text() == QStringLiteral("Almost Solid"); }));

  // The Custom row again: its settings close with the values below them.
  clickWidget(presets->cell(0));
  ASSERT_TRUE(waitUntil([&] { return !settings->isVisible() && !values->isVisible(); }));
  EXPECT_TRUE(presets->isVisible());

  // Outside every level: all close.
  QTest::mouseClick(presets, Qt::LeftButton, {}, QPoint(presets->width() + 400, presets->height() + 300));
  ASSERT_TRUE(waitUntil([&] { return !root.isVisible() && !presets->isVisible(); }));
}

TEST(SettingsPopoverGuiTest, AtTheScreensRightEndTheLevelsTurnLeftAndTheCascadeGoesOnLeft) {
  PrintSettingsFixture f;
  f.usePrinter(CurrentPrinterKind::Korvo3, "Red", "Blue");
  f.settings.saveVelmoraData(1, QStringLiteral("com.velmora.printSettings"));
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  // Room for the root and three levels side by side.
  ASSERT_GE(free.width(), 4 * SettingsTier0Rows::kWidth);
  SettingsPopover root(*SettingsTier0Rows::forPrinterKind(1), f.sources());
  // Under a button at the screen's right end.
  root.showRelativeTo(QRect(free.right() - 40, free.top() + 10, 40, 20));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  EXPECT_TRUE(free.contains(root.geometry()));
  EXPECT_EQ(root.geometry().right(), free.right());

  // Print Settings, Custom, Density: each level left of the row that
  // opened it.
  SettingsPopover* level = &root;
  for (const auto& [row, which] : {std::pair{0, Popover::Tier1}, {0, Popover::Tier2}, {1, Popover::Tier3}}) {
    QWidget* cell = level->cell(row);
    ASSERT_NE(cell, nullptr);
    const int rowLeft = cell->mapToGlobal(QPoint(0, 0)).x();
    clickWidget(cell);
    SettingsPopover* next = level->popover(which);
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(waitUntil([&] { return next->isVisible(); }));
    EXPECT_EQ(next->geometry().right() + 1, rowLeft);
    EXPECT_TRUE(free.contains(next->geometry()));
    level = next;
  }
}

TEST(SettingsPopoverGuiTest, RefreshPrintersSearchesASecondLaterThoughTheInformationOpensAgainMeanwhile) {
  PrintSettingsFixture f;
  f.usePrinter(CurrentPrinterKind::Korvo3, "Red", "Blue");
  f.printers.cannotAddPrinterArray().append(QStringLiteral("HW-9"));
  FakePrinters network;
  FakeScheduler scheduler;
  ScriptedAlerts alerts;
  MainWindowParts parts;
  parts.printers = &network;
  parts.printerList = &f.printers;
  parts.scheduler = &scheduler;
  parts.questions = &alerts;
  // The information as the window makes it: a new view each time it opens.
  WindowPageFactory pages({});
  SettingsPopover root(*SettingsTier0Rows::forPrinterKind(1), f.sources());
  root.setPrinterInformationFactory(
      [&](QWidget* parent, const PrinterInformationLayout&, KorvoInfoViewDelegate& owner) {
        return pages.makePrinterInformationView(parts, parent, owner);
      });
  root.showRelativeTo(QRect(200, 50, 40, 20));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  int informationRow = -1;
  for (int row = 0; row < root.contentController().numberOfRows(); ++row) {
    const auto record = root.contentController().row(row);
    if (record && record->type == PrintSettingsViewTypePrinterInformation) informationRow = row;
  }
  const auto shownView = [&]() -> KorvoInfoView* {
    SettingsPopover* information = root.popover(Popover::KorvoInfo);
    return information && information->isVisible() ? information->findChild<KorvoInfoView*>() : nullptr;
  };

  clickWidget(root.cell(informationRow));
  ASSERT_TRUE(waitUntil([&] { return shownView() != nullptr; }));
  QPointer<KorvoInfoView> first = shownView();
  clickWidget(first->refreshPrintersButton());
  // The refused printers are forgotten at once; the popover closes.
  EXPECT_TRUE(f.printers.cannotAddPrinterArray().isEmpty());
  ASSERT_TRUE(waitUntil([&] { return shownView() == nullptr; }));

  // Opened again within the second: the view that was pressed is gone.
  scheduler.advance(std::chrono::milliseconds(500));
  clickWidget(root.cell(informationRow));
  ASSERT_TRUE(waitUntil([&] { return shownView() != nullptr; }));
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(network.commands.isEmpty());

  scheduler.advance(std::chrono::milliseconds(499));
  EXPECT_TRUE(network.commands.isEmpty());
  scheduler.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(network.commands, QStringList{QStringLiteral("startDeviceDiscovery")});
  scheduler.advance(std::chrono::seconds(5));
  EXPECT_EQ(network.commands.size(), 1);
}

TEST(SettingsPopoverGuiTest, PanelFillsItsBoxesStoresAChoiceAndFolds) {
  WindowFixture w(false);
  w.fixture.shelf.changeUnitsValueTo(1);
  w.fixture.shelf.changeLayerType(1);
  PrintSettingsView panel(w.delegate->printSettingsSources(), w.delegate->printers(), w.delegate->printTab());
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  QStringList layers;
  for (int i = 0; i < panel.layersComboBox()->count(); ++i) layers.append(panel.layersComboBox()->itemText(i));
  EXPECT_EQ(layers, (QStringList{QStringLiteral("0.003 in"), QStringLiteral("0.01 in")}));
  EXPECT_EQ(panel.layersComboBox()->currentText(), QStringLiteral("0.003 in"));
  EXPECT_EQ(panel.supportsComboBox()->count(), 0);

  // The print tab starts with the panel folded; its button unfolds it.
  EXPECT_FALSE(panel.logic().isOpened());
  clickWidget(panel.headerButton());
  EXPECT_TRUE(panel.logic().isOpened());
  ASSERT_TRUE(waitUntil([&] { return panel.height() > panel.headerHeight(); }));

  QComboBox* density = panel.densityComboBox();
  emit density->activated(density->findText(QStringLiteral("Solid")));
  ASSERT_NE(w.fixture.shelf.printModel(), nullptr);
  EXPECT_EQ(w.fixture.shelf.printModel()->density.value_or(-9), 2);
}

}  // namespace
