// The print tab's printer switch: a real printer is woken and asked for its
// print-jet temperatures; the kind of the printer chosen (Korvo 3, Verdalo
// edition, offline) is set at once, so the settings and the next job follow
// it without waiting for a printer event; a real printer's firmware is
// checked against the latest of its kind, and the tooltips of the
// cartridges and of the Print button follow the printer shown.
#include "app/core/print/PrintTabViewController.h"

#include <gtest/gtest.h>

#include "app/core/base/ShellState.h"
#include "app/core/base/VelmoraKeys.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/ports/LatestFirmware.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/fake_settings_list.h"
#include "tests/app/fakes/scripted_alerts.h"

namespace {

// An offline record gets -1 for both its handle and its state, whatever deviceIndex the caller
// passes; a listed one is idle in state 0. No cartridges are added here, so a test that reads
// cartridge slots has to append them before the tab looks at them.
std::shared_ptr<PrinterModel> listedPrinter(int deviceIndex, int deviceType, bool offline = false) {
  auto record = std::make_shared<PrinterModel>();
  record->deviceIndex = offline ? -1 : deviceIndex;
  record->deviceType = deviceType;
  record->isOffline = offline;
  record->printerState = offline ? -1 : 0;
  return record;
}

// Walks one tab through four switches and compares, after each, the commands sent, the kind, the
// current row and the number of kind signals.
TEST(PrintTabPrinterSwitchTest, ARealPrinterIsWokenAndTheKindFollowsEverySwitch) {
  FakePrinters printers;
  ScriptedAlerts alerts;
  PrinterListModel list;
  // The order of these appends fixes what Case::row means. Rows and handles differ on purpose: row
  // 0 is device 3 and row 1 is device 5, so a command that carried the row instead of the handle
  // would not match.
  list.append(listedPrinter(3, kDeviceTypeKorvo3));
  list.append(listedPrinter(5, kDeviceTypeVerdalo));
  // The record is of the Verdalo type but is expected to give the Offline kind, so being offline
  // has to outrank the device type.
  list.append(listedPrinter(-1, kDeviceTypeVerdalo, true));
  PrintTabViewController::Context context;
  context.printers = &printers;
  context.printerList = &list;
  context.alerts = &alerts;
  PrintTabViewController tab(context);
  int kindChanges = 0;
  // Connected after the appends, so the counter holds only what the switches below cause.
  QObject::connect(&list, &PrinterListModel::currentPrinterKindChanged, [&kindChanges] { ++kindChanges; });

  struct Case {
    int row;
    CurrentPrinterKind kind;
    QStringList commands;
  };
  const Case cases[] = {
      {0, CurrentPrinterKind::Korvo3, {QStringLiteral("wakeUpDevice 3"), QStringLiteral("getExtruderTemperature 3")}},
      {1, CurrentPrinterKind::Verdalo, {QStringLiteral("wakeUpDevice 5"), QStringLiteral("getExtruderTemperature 5")}},
      // The offline printer gets no command.
      {2, CurrentPrinterKind::Offline, {}},
      {0, CurrentPrinterKind::Korvo3, {QStringLiteral("wakeUpDevice 3"), QStringLiteral("getExtruderTemperature 3")}},
  };
  int expectedChanges = 0;
  // Read from the list instead of assumed, because the first switch counts as a change only if the
  // list did not already start as Korvo3.
  CurrentPrinterKind previous = list.currentPrinter();
  for (const Case& c : cases) {
    // The fake gathers commands across calls; without this reset the second case would still hold
    // the two commands for device 3.
    printers.commands.clear();
    // The kind is checked straight after this call, with no printer event raised between, which is
    // what shows that the switch itself sets it.
    tab.changePrinterTo(c.row);
    // A list comparison also fixes the order: the wake-up has to come before the temperature
    // request.
    EXPECT_EQ(printers.commands, c.commands) << c.row;
    EXPECT_EQ(list.currentPrinter(), c.kind) << c.row;
    EXPECT_EQ(list.currentPrinterIndex(), c.row);
    // One signal is expected per real change of kind. Cases 1 to 3 each differ from the one
    // before, so they add three, and the first adds one more only if the starting kind was
    // another.
    if (c.kind != previous) ++expectedChanges;
    previous = c.kind;
    EXPECT_EQ(kindChanges, expectedChanges) << c.row;
  }
}

// Sets volume and presence on slot 1 of a real printer and asks for the warning each time; the
// limit lies between 19.9, which still warns, and 20.0, which does not.
TEST(PrintTabPrinterSwitchTest, ACartridgeWarnsAt19PercentAndLess) {
  PrinterListModel list;
  const std::shared_ptr<PrinterModel> real = listedPrinter(3, kDeviceTypeKorvo3);
  const std::shared_ptr<PrinterModel> offline = listedPrinter(-1, kDeviceTypeKorvo3, true);
  for (const auto& record : {real, offline}) {
    // Two slots for each record, so that slot 0 can stay as constructed while slot 1 varies. A
    // warning that leaked from one slot to the other would show up in slot 0.
    for (int slot = 0; slot < 2; ++slot) record->cartridges.append(std::make_shared<CartridgeModel>());
    list.append(record);
  }
  ScriptedAlerts alerts;
  PrintTabViewController::Context context;
  context.printerList = &list;
  context.alerts = &alerts;
  PrintTabViewController tab(context);

  struct Case {
    double volume;
    bool present;
    bool shown;
  };
  // A low level alone is not enough: 5.0 in an absent cartridge gives no warning, while 0.0 in a
  // present one does.
  for (const Case c : {Case{19.0, true, true}, Case{19.9, true, true}, Case{20.0, true, false}, Case{0.0, true, true},
                       Case{80.0, true, false}, Case{5.0, false, false}}) {
    // The list was handed this same shared record, so writing here changes what the tab reads
    // without appending anything again.
    real->cartridges[1]->volume = c.volume;
    real->cartridges[1]->isPresent = c.present;
    list.setCurrentPrinterIndex(0);
    EXPECT_EQ(tab.cartridgeWarningShown(1), c.shown) << c.volume << " " << c.present;
    EXPECT_FALSE(tab.cartridgeWarningShown(0));
  }
  // The offline printer's cartridges hold no level.
  offline->cartridges[0]->isPresent = true;
  // Present is set to true on the offline slot just before, so the missing warning cannot be put
  // down to an absent cartridge.
  list.setCurrentPrinterIndex(1);
  EXPECT_FALSE(tab.cartridgeWarningShown(0));
}

// Answers by kind, so a check that asked for the wrong kind would get the other version: "1.9" for
// kVerdalo and "1.10" for whatever else is asked.
struct FirmwareByKind : LatestFirmware {
  QString latestFirmwareVersion(int kind) const override {
    return kind == kVerdalo ? QStringLiteral("1.9") : QStringLiteral("1.10");
  }
};

// Both real printers report "1.9", so the flag can differ between them only through the latest
// version of their kind. The context names no printers port, and the switch has to manage without
// one.
TEST(PrintTabPrinterSwitchTest, TheSwitchChecksARealPrintersFirmwareAndSetsTheTooltips) {
  PrinterListModel list;
  const std::shared_ptr<PrinterModel> korvo = listedPrinter(3, kDeviceTypeKorvo3);
  const std::shared_ptr<PrinterModel> verdalo = listedPrinter(5, kDeviceTypeVerdalo);
  const std::shared_ptr<PrinterModel> offline = listedPrinter(-1, kDeviceTypeKorvo3, true);
  // Compared as text, "1.10" sorts before "1.9"; the Korvo case passes only if the parts are
  // compared as numbers, 10 against 9.
  korvo->firmwareVersion = QStringLiteral("1.9");
  verdalo->firmwareVersion = QStringLiteral("1.9");
  offline->firmwareVersion = QStringLiteral("NA");
  for (const auto& record : {korvo, verdalo, offline}) {
    for (int slot = 0; slot < 2; ++slot) record->cartridges.append(std::make_shared<CartridgeModel>());
    list.append(record);
  }
  ScriptedAlerts alerts;
  ShellState state;
  FirmwareByKind firmware;
  PrintTabViewController::Context context;
  context.printerList = &list;
  context.alerts = &alerts;
  context.state = &state;
  context.latestFirmware = &firmware;
  PrintTabViewController tab(context);

  // The steps depend on their order. An offline step expects the flag left by the step before it:
  // true after "korvo", false after "verdalo".
  struct Case {
    const char* step;
    int row;
    int setSlot;  // the offline cartridge given a colour first (-1 none)
    bool firmwareAvailable;
    const char* left;
    const char* right;
    const char* print;
  };
  const Case cases[] = {
      // "1.10" is newer than the Korvo's "1.9".
      {"korvo", 0, -1, true, "leftCart-Tooltip", "rightCart-Tooltip", "printBtn-Tooltip"},
      // The offline printer has no firmware: the flag stays as it was.
      {"offline, no colour", 2, -1, true, "leftCartNotAssigned-Tooltip", "rightCartNotAssigned-Tooltip",
       "saveToShelf-Tooltip"},
      // The Verdalo edition compares with its own latest, "1.9".
      {"verdalo", 1, -1, false, "leftCart-Tooltip", "rightCart-Tooltip", "printBtn-Tooltip"},
      {"offline, no colour again", 2, -1, false, "leftCartNotAssigned-Tooltip", "rightCartNotAssigned-Tooltip",
       "saveToShelf-Tooltip"},
      // Only the right cartridge coloured: the left one keeps its tooltip.
      {"offline, right colour", 2, 1, false, "leftCartNotAssigned-Tooltip", "rightCart-Tooltip", "saveToShelf-Tooltip"},
      {"korvo again", 0, -1, true, "leftCart-Tooltip", "rightCart-Tooltip", "printBtn-Tooltip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // The colour is not taken back afterwards, so the step that sets it has to follow the two that
    // expect an uncoloured offline printer.
    if (c.setSlot >= 0) offline->cartridges[c.setSlot]->isSet = true;
    tab.changePrinterTo(c.row);
    EXPECT_EQ(state.firmwareAvailableForCurrentPrinter, c.firmwareAvailable);
    EXPECT_STREQ(tab.cartridgeToolTip(0), c.left);
    EXPECT_STREQ(tab.cartridgeToolTip(1), c.right);
    EXPECT_STREQ(tab.printButtonToolTip(), c.print);
  }
  // The printer updated its firmware: the next refresh of the list checks
  // it again.
  korvo->firmwareVersion = QStringLiteral("1.10");
  // The last step left row 0, the Korvo, current. Its version now equals the latest, "1.10", so
  // nothing newer is available and the flag, true until here, has to drop.
  tab.loadPrinters();
  EXPECT_FALSE(state.firmwareAvailableForCurrentPrinter);
}

// Opens the preview under three pairs of stored flags and counts the requests for the dialog on a
// clock the test moves by hand.
TEST(PrintTabPrinterSwitchTest, ThePreviewAsksForTheDefaultPrinterASecondAfterItOpens) {
  struct Case {
    bool helpSeen;
    bool defaultSet;
    bool asked;
  };
  // The dialog is wanted only with the first print help seen and no default stored; the other two
  // rows each break one of these conditions.
  for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
    FakeSettingsList settings;
    // Both flags are stored before the tab is built, so the test holds whether they are read at
    // construction, at opening or when the delay ends.
    settings.saveVelmoraData(c.helpSeen, QLatin1String(VelmoraKeys::kFirstPrintHelp));
    settings.saveVelmoraData(c.defaultSet, QLatin1String(VelmoraKeys::kIsDefaultKorvoSet));
    FakeScheduler scheduler;
    ScriptedAlerts alerts;
    PrintTabViewController::Context context;
    context.alerts = &alerts;
    context.settings = &settings;
    context.scheduler = &scheduler;
    PrintTabViewController tab(context);
    int asked = 0;
    QObject::connect(&tab, &PrintTabViewController::defaultPrinterDialogWanted, [&asked] { ++asked; });
    tab.load3DPrintPreviewView({});
    // 999 ms must ask nothing and the next millisecond completes the 1000, so a shorter or longer
    // delay fails in the first case.
    scheduler.advance(std::chrono::milliseconds(999));
    EXPECT_EQ(asked, 0);
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(asked, c.asked ? 1 : 0) << c.helpSeen << c.defaultSet;
  }
}

}  // namespace
