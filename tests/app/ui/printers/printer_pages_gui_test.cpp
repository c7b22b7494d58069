// The printer pages' widgets over fakes: what they show (printer texts as
// plain text), the address fields as typed, the settings panel closing on a
// click beside its inner panel, the recycled-bottle count and the hover
// colours, the default printer dialog's "Set".
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/core/base/ShellState.h"
#include "app/core/base/VelmoraKeys.h"
#include "app/core/print/PrintJobMachine.h"
#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/ui/common/InterfaceExtensions.h"
#include "app/ui/printers/AddKorvoDialog.h"
#include "app/ui/printers/AppSettingsView.h"
#include "app/ui/printers/DefaultKorvoSelectionDialog.h"
#include "app/ui/printers/PrintStatusView.h"
#include "app/ui/printers/RecycleStatsViewController.h"
#include "app/ui/printers/SettingsView.h"
#include "tests/app/fakes/fake_account.h"
#include "tests/app/fakes/fake_display_units.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/fake_settings_list.h"
#include "tests/app/fakes/scripted_alerts.h"
#include "tests/app/ui/readable_controls.h"

namespace {

// The tests put a page or dialog over fakes, drive it with simulated clicks, keys and signals, and
// then read both the widgets and what the fakes recorded. Printer commands are kept as strings
// such as "abortBuild 3", and a question is answered from a list that has to be set before the
// click that raises it. The printer made here, device 3 with markup in its name and firmware
// version, is put in the list before the status and management pages are built. The last test
// sends no input and measures the default printer dialog under a range of application fonts.
std::shared_ptr<PrinterModel> printingPrinter() {
  auto record = std::make_shared<PrinterModel>();
  record->printerName = QStringLiteral("<b>Lab</b>");
  record->deviceIndex = 3;
  record->deviceType = kDeviceTypeKorvo3;
  // The simulator test names this state kPrinting; the record says the same again through
  // isCurrentlyPrinting.
  record->printerState = 7;
  record->isCurrentlyPrinting = true;
  record->firmwareVersion = QStringLiteral("<i>1.2</i>");
  for (int material : {0, 1}) {
    auto cartridge = std::make_shared<CartridgeModel>(material, QStringLiteral("FF0000"), QStringLiteral("Red"), 50.0);
    cartridge->isPresent = true;
    record->cartridges.append(cartridge);
  }
  return record;
}

// The box colour a page button's style gives it while it can act.
QString backgroundOf(QWidget* widget) {
  // The section runs from the first "background-color: #" to the end of the sheet, and the first
  // six characters are its hex digits, so "background-color: #55A195;" gives "55A195". Later
  // background colours in the sheet are cut off, and a sheet without one gives an empty string.
  return widget->styleSheet().section(QStringLiteral("background-color: #"), 1).left(6);
}

TEST(PrinterPagesGuiTest, StatusPageShowsPrinterTextsPlainAndCancelAsksFirst) {
  FakePrinters printers;
  PrinterListModel list;
  PrintJobTable jobs;
  ScriptedAlerts alerts;
  FakeScheduler scheduler;
  ShellState state;
  list.append(printingPrinter());
  // The machine and the page share the same fakes, list and job table. The table stays empty, so
  // the title and the cancel command have to come from the printer record alone.
  PrintJobMachine machine({{&printers, &list, &jobs, &alerts}, &scheduler});
  PrintStatusView page({{&printers, &list, &jobs, &alerts}, &scheduler, &state, nullptr, nullptr, &machine, {}});
  QWidget* view = page.view();
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  EXPECT_EQ(page.printerTitle()->text(), QStringLiteral("<b>Lab</b> is printing"));
  // The label returns its text as it was set whatever the format, so the format needs its own
  // check to show that the tags are not rendered.
  EXPECT_EQ(page.printerTitle()->textFormat(), Qt::PlainText);
  EXPECT_TRUE(page.pauseButton()->isVisible());
  EXPECT_EQ(page.pauseButton()->text(), QStringLiteral("Pause"));
  EXPECT_FALSE(page.noPrintersLabel()->isVisible());
  // D54: disabled, a page button shows a grey box, its words still read.
  for (QPushButton* button : {page.pauseButton(), page.cancelButton()}) {
    const readable::EnabledAndDisabled drawn = readable::drawnEnabledAndDisabled(button, 3.0);
    EXPECT_TRUE(drawn.looksDisabled(1.3, 3.0))
        << button->text().toStdString() << ": " << drawn.describe().toStdString();
  }

  // Hovering colours the button; leaving puts the colour back.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  // A sent event is handled before the call returns and does not depend on where the real pointer
  // is, so the style can be read on the next line.
  QApplication::sendEvent(page.cancelButton(), &enter);
  EXPECT_EQ(backgroundOf(page.cancelButton()), QStringLiteral("63BAA9"));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(page.cancelButton(), &leave);
  EXPECT_EQ(backgroundOf(page.cancelButton()), QStringLiteral("55A195"));

  // The second button declines: the question is asked once and no abort reaches the printer.
  alerts.answers = {IAlerts::kSecondButton};
  QTest::mouseClick(page.cancelButton(), Qt::LeftButton);
  EXPECT_EQ(alerts.asked.size(), 1u);
  EXPECT_TRUE(printers.commandsStartingWith(QStringLiteral("abortBuild")).isEmpty());
  // The first button confirms, and the one command carries the record's device index, 3.
  alerts.answers = {IAlerts::kFirstButton};
  QTest::mouseClick(page.cancelButton(), Qt::LeftButton);
  EXPECT_EQ(printers.commandsStartingWith(QStringLiteral("abortBuild")), QStringList{QStringLiteral("abortBuild 3")});

  // With the list empty the page has to be loaded again before the label takes the place of the
  // buttons.
  list.clear();
  page.loadPrinters();
  EXPECT_TRUE(page.noPrintersLabel()->isVisible());
  EXPECT_EQ(page.noPrintersLabel()->text(), QStringLiteral("No Printers Found"));
  EXPECT_FALSE(page.cancelButton()->isVisible());
}

// One page is carried through the units, the rename and the manual address in turn, so the command
// list keeps growing. The rename can compare the whole list, while the later address check looks
// at the last entry only.
TEST(PrinterPagesGuiTest, ManagementPageAndItsAddPrinterDialog) {
  FakePrinters printers;
  PrinterListModel list;
  ScriptedAlerts alerts;
  FakeAccount account;
  FakeDisplayUnits displayUnits;
  // A reference to the fake's stored value, so the check below reads what the page has written by
  // then.
  int& units = displayUnits.stored;
  list.append(printingPrinter());
  SettingsViewController::Context context;
  context.printers = &printers;
  context.printerList = &list;
  context.alerts = &alerts;
  context.account = &account;
  context.units = &displayUnits;
  context.applicationVersion = QStringLiteral("2.4.1");
  SettingsView page(context);
  QWidget* view = page.view();
  page.initializeSettingsPage();
  view->show();
  EXPECT_EQ(page.printerTitle()->text(), QStringLiteral("<b>Lab</b>"));
  EXPECT_EQ(page.firmwareVersionText()->text(), QStringLiteral("<i>1.2</i>"));
  EXPECT_EQ(page.firmwareVersionText()->textFormat(), Qt::PlainText);
  EXPECT_EQ(page.versionText()->text(), QStringLiteral("Version  2.4.1"));

  // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
  // the signal is raised by hand.
  page.displayUnitsMenu()->setCurrentIndex(1);
  emit page.displayUnitsMenu()->activated(1);
  EXPECT_EQ(units, 1);
  QTest::keyClicks(page.renameKorvoTextField(), QStringLiteral("Kiln"));
  QTest::keyClick(page.renameKorvoTextField(), Qt::Key_Return);
  // The whole list is compared, so typing the four letters must send nothing and Return exactly
  // one rename.
  EXPECT_EQ(printers.commands, QStringList{QStringLiteral("renameDevice 3 Kiln")});

  QTest::mouseClick(page.addAKorvoButton(), Qt::LeftButton);
  AddKorvoDialog* dialog = page.addKorvoDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  // A field holds three digits: the fourth is dropped, and "1234" leaves "123".
  QTest::keyClicks(dialog->ipAddressSet(0), QStringLiteral("1234"));
  EXPECT_EQ(dialog->ipAddressSet(0)->text(), QStringLiteral("123"));
  // Anything but a digit is refused as it is typed, so the "x" never shows.
  QTest::keyClicks(dialog->ipAddressSet(1), QStringLiteral("0x"));
  EXPECT_EQ(dialog->ipAddressSet(1)->text(), QStringLiteral("0"));
  QTest::keyClicks(dialog->ipAddressSet(2), QStringLiteral("0"));
  // 256 has three digits but is past 255, the highest an address part can be, so it is Add that
  // turns it down; the dialog stays open for a correction.
  QTest::keyClicks(dialog->ipAddressSet(3), QStringLiteral("256"));
  QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
  ASSERT_EQ(alerts.asked.size(), 1u);
  EXPECT_EQ(alerts.asked[0].message, QStringLiteral("Entered IP is not valid"));
  EXPECT_TRUE(dialog->isVisible());
  // Emptied first, or the 7 would be added to the digits already there.
  dialog->ipAddressSet(3)->clear();
  QTest::keyClicks(dialog->ipAddressSet(3), QStringLiteral("7"));
  QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
  EXPECT_EQ(printers.commands.last(), QStringLiteral("manuallyAddDevice 123.0.0.7"));
  EXPECT_FALSE(dialog->isVisible());
  // The page says what became of the address: looked for, then found or not.
  EXPECT_EQ(page.addKorvoStatusText()->text(), QStringLiteral("Looking for a printer at 123.0.0.7…"));
  PrinterSnapshot other;
  other.deviceIndex = 4;
  other.deviceType = kDeviceTypeKorvo3;
  other.name = QStringLiteral("Elsewhere");
  other.address = QStringLiteral("123.0.0.8");
  printers.discover(4, other);
  EXPECT_EQ(page.addKorvoStatusText()->text(), QStringLiteral("Looking for a printer at 123.0.0.7…"));
  PrinterSnapshot found = other;
  found.deviceIndex = 5;
  found.name = QStringLiteral("Velmora Sim 123.0.0.7");
  // Now the address matches, and the text takes the name from the snapshot.
  found.address = QStringLiteral("123.0.0.7");
  printers.discover(5, found);
  EXPECT_EQ(page.addKorvoStatusText()->text(), QStringLiteral("Found Velmora Sim 123.0.0.7 at 123.0.0.7."));

  // A second press makes a fresh dialog.
  QTest::mouseClick(page.addAKorvoButton(), Qt::LeftButton);
  // The dialog is fetched from the page again here, as the pointer taken at the first press
  // belongs to the earlier one.
  ASSERT_NE(page.addKorvoDialog(), nullptr);
  EXPECT_TRUE(page.addKorvoDialog()->ipAddressSet(0)->text().isEmpty());
  // An address nobody answers: the discovery run ends without a printer.
  page.addKorvoDialog()->ipAddressSet(0)->setText(QStringLiteral("127.0.0.99"));
  // Setting the text from code does not emit textEdited, so the signal is raised by hand to have
  // the dotted address handled as an edit.
  emit page.addKorvoDialog()->ipAddressSet(0)->textEdited(QStringLiteral("127.0.0.99"));
  QTest::mouseClick(page.addKorvoDialog()->addButton(), Qt::LeftButton);
  // Index -1 without a snapshot stands for a discovery run that ended with no printer.
  printers.discover(-1, std::nullopt);
  EXPECT_EQ(page.addKorvoStatusText()->text(),
            QStringLiteral("No printer answered at 127.0.0.99. Check the address and that the printer is on."));
}

// A user types a whole dotted address, dots and all, where the typing
// starts; the dots carry it on into the next fields.
TEST(PrinterPagesGuiTest, TheAddressFieldTakesADottedAddressAsTyped) {
  struct Case {
    QString typed;
    QStringList fields;
  };
  // In the last case the 4 is dropped and the 5 lands in the second field after the dot. That also
  // shows that a third digit does not move the focus by itself, or the 4 would have gone into the
  // second field.
  const Case cases[] = {
      {QStringLiteral("127.0.0.61"), {"127", "0", "0", "61"}},
      {QStringLiteral("127.168.1.100"), {"127", "168", "1", "100"}},
      {QStringLiteral("1234.5"), {"123", "5", "", ""}},
  };
  for (const Case& c : cases) {
    // Fresh fakes for each case, so the command list compared below holds this case's address
    // alone.
    FakePrinters printers;
    ScriptedAlerts alerts;
    AddKorvoDialog dialog(printers, alerts);
    dialog.show();
    dialog.activateWindow();
    // The application has a focus widget only while one of its windows is active, so being exposed
    // would not be enough here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.ipAddressSet(0)->setFocus();
    for (const QChar character : c.typed) {
      // Looked up again for each character, because a dot may just have moved the focus to the
      // next field.
      QWidget* focused = QApplication::focusWidget();
      ASSERT_NE(focused, nullptr);
      QTest::keyClicks(focused, QString(character));
    }
    QStringList fields;
    for (int i = 0; i < 4; ++i) fields.append(dialog.ipAddressSet(i)->text());
    EXPECT_EQ(fields, c.fields) << c.typed.toStdString();
    // An address with an empty last field is checked for its fields only and is not sent.
    if (c.fields.last().isEmpty()) continue;
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    EXPECT_EQ(printers.commands, QStringList{QStringLiteral("manuallyAddDevice ") + c.fields.join(QLatin1Char('.'))});
  }
  // Pasted whole into the first field.
  FakePrinters printers;
  ScriptedAlerts alerts;
  AddKorvoDialog dialog(printers, alerts);
  dialog.show();
  QLineEdit* first = dialog.ipAddressSet(0);
  first->setFocus();
  first->insert(QStringLiteral("127.0.0.61"));
  emit first->textEdited(first->text());
  // The last field shows that the paste was spread over the fields, and the command below that all
  // four parts arrived in order.
  EXPECT_EQ(dialog.ipAddressSet(3)->text(), QStringLiteral("61"));
  QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
  EXPECT_EQ(printers.commands, QStringList{QStringLiteral("manuallyAddDevice 127.0.0.61")});
}

TEST(PrinterPagesGuiTest, SettingsPanelClosesOnAClickBesideItsInnerPanel) {
  FakeSettingsList settings;
  // The units start at 1, which the switch shows as unchecked; one click stores 0.
  FakeDisplayUnits displayUnits(1);
  int& units = displayUnits.stored;
  AppSettingsViewModel::Context context;
  context.settings = &settings;
  context.units = &displayUnits;
  context.applicationVersion = QStringLiteral("2.4.1");
  AppSettingsView view(context);
  view.resize(800, 600);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_FALSE(view.buttonInchMM()->isChecked());
  QTest::mouseClick(view.buttonInchMM(), Qt::LeftButton);
  EXPECT_EQ(units, 0);

  // Both clicks use the point (5, 5), but each in its own widget's coordinates: the first falls
  // inside the inner panel and leaves the view open, the second near the corner of the whole view
  // and closes it.
  QTest::mouseClick(view.subView(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(view.isVisible());
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(view.isVisible());
}

TEST(PrinterPagesGuiTest, RecycledBottlesAndDefaultPrinterDialog) {
  int dismissed = 0;
  // The panel reports OK through this callback, so the count shows that one click calls it once.
  RecycleStatsViewController panel([&dismissed] { ++dismissed; });
  panel.setrecycledBottleCount(0);
  EXPECT_EQ(panel.bottleCountLabel()->text(), QStringLiteral("0"));
  EXPECT_EQ(panel.geometry(), QRect(215, 250, 240, 240));
  QTest::mouseClick(panel.okButton(), Qt::LeftButton);
  EXPECT_EQ(dismissed, 1);

  FakeSettingsList settings;
  DefaultKorvoSelectionDialog dialog(settings, nullptr);
  dialog.show();
  // Both switches are clicked in turn, so the second has to release the first for the checks below
  // to hold.
  QTest::mouseClick(dialog.korToggleButton(), Qt::LeftButton);
  QTest::mouseClick(dialog.vrdToggleButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog.korToggleButton()->isChecked());
  EXPECT_TRUE(dialog.vrdToggleButton()->isChecked());
  QTest::mouseClick(dialog.setButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Set has to store the choice under the settings key as well as accept the dialog.
  EXPECT_EQ(settings.values.value(QLatin1String(VelmoraKeys::kDefaultKorvo)).toString(), QStringLiteral("VRD"));
}

// Whatever face and size the desktop gives the application, the default
// printer dialog is at least as wide as its title in the title bar's face
// beside the bar's controls, measured to the fraction of a pixel.
TEST(PrinterPagesGuiTest, TheDefaultPrinterDialogIsWideEnoughForItsTitleInAnyFace) {
  // The application font is shared by the whole process, so the destructor puts it back however
  // the test ends, and tests that run later keep their face.
  struct FontRestorer {
    QFont font = QApplication::font();
    ~FontRestorer() { QApplication::setFont(font); }
  } restorer;
  // The desktop's own face, and the usual Debian defaults that are here.
  QStringList families{restorer.font.family()};
  for (const char* common : {"DejaVu Sans", "Noto Sans", "Liberation Sans", "Cantarell"}) {
    if (QFontDatabase::hasFamily(QLatin1String(common))) families.append(QLatin1String(common));
  }
  // The desktop's own family may be one of the common ones, and would otherwise be measured twice.
  families.removeDuplicates();
  FakeSettingsList settings;
  for (const QString& family : families) {
    // Half points: the title's advance ends on every fraction of a pixel.
    for (qreal points = 8; points <= 14; points += 0.5) {
      QFont font(family);
      font.setPointSizeF(points);
      QApplication::setFont(font);
      // Built anew after each font change, so that its width is worked out under the face being
      // measured.
      const DefaultKorvoSelectionDialog dialog(settings, nullptr);
      const qreal title = QFontMetricsF(titleBarFont()).horizontalAdvance(dialog.windowTitle());
      // The minimum width is a whole number and the title's advance is not: if title and controls
      // come to 300.4, a width of 300 fails and 301 passes.
      EXPECT_GE(dialog.minimumWidth(), title + kTitleBarControlsWidth) << family.toStdString() << " " << points;
    }
  }
}

}  // namespace
