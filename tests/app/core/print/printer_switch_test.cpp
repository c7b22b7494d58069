// The print tab's printer switch: a real printer is woken and asked for its
// print-jet temperatures; the kind of the printer chosen (Korvo 3, Verdalo
// edition, offline) is set at once, so the settings and the next job follow
// it without waiting for a printer event.
#include "app/core/print/PrintTabViewController.h"

#include <gtest/gtest.h>

#include "app/core/base/VelmoraKeys.h"
#include "app/core/printers/PrinterListModel.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/fake_settings_list.h"
#include "tests/app/fakes/scripted_alerts.h"

namespace {

std::shared_ptr<PrinterModel> printer(int deviceIndex, int deviceType, bool offline = false) {
  auto record = std::make_shared<PrinterModel>();
  record->deviceIndex = offline ? -1 : deviceIndex;
  record->deviceType = deviceType;
  record->isOffline = offline;
  record->printerState = offline ? -1 : 0;
  return record;
}

TEST(PrintTabPrinterSwitchTest, ARealPrinterIsWokenAndTheKindFollowsEverySwitch) {
  FakePrinters printers;
  ScriptedAlerts alerts;
  PrinterListModel list;
  list.append(printer(3, kDeviceTypeKorvo3));
  list.append(printer(5, kDeviceTypeVerdalo));
  list.append(printer(-1, kDeviceTypeVerdalo, true));
  PrintTabViewController::Context context;
  context.printers = &printers;
  context.printerList = &list;
  context.alerts = &alerts;
  PrintTabViewController tab(context);
  int kindChanges = 0;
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
  CurrentPrinterKind previous = list.currentPrinter();
  for (const Case& c : cases) {
    printers.commands.clear();
    tab.changePrinterTo(c.row);
    EXPECT_EQ(printers.commands, c.commands) << c.row;
    EXPECT_EQ(list.currentPrinter(), c.kind) << c.row;
    EXPECT_EQ(list.currentPrinterIndex(), c.row);
    if (c.kind != previous) ++expectedChanges;
    previous = c.kind;
    EXPECT_EQ(kindChanges, expectedChanges) << c.row;
  }
}

TEST(PrintTabPrinterSwitchTest, ACartridgeWarnsAt19PercentAndLess) {
  PrinterListModel list;
  const std::shared_ptr<PrinterModel> real = printer(3, kDeviceTypeKorvo3);
  const std::shared_ptr<PrinterModel> offline = printer(-1, kDeviceTypeKorvo3, true);
  for (const auto& record : {real, offline}) {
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
  for (const Case c : {Case{19.0, true, true}, Case{19.9, true, true}, Case{20.0, true, false}, Case{0.0, true, true},
                       Case{80.0, true, false}, Case{5.0, false, false}}) {
    real->cartridges[1]->volume = c.volume;
    real->cartridges[1]->isPresent = c.present;
    list.setCurrentPrinterIndex(0);
    EXPECT_EQ(tab.cartridgeWarningShown(1), c.shown) << c.volume << " " << c.present;
    EXPECT_FALSE(tab.cartridgeWarningShown(0));
  }
  // The offline printer's cartridges hold no level.
  offline->cartridges[0]->isPresent = true;
  list.setCurrentPrinterIndex(1);
  EXPECT_FALSE(tab.cartridgeWarningShown(0));
}

TEST(PrintTabPrinterSwitchTest, ThePreviewAsksForTheDefaultPrinterASecondAfterItOpens) {
  struct Case {
    bool helpSeen;
    bool defaultSet;
    bool asked;
  };
  for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
    FakeSettingsList settings;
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
    scheduler.advance(std::chrono::milliseconds(999));
    EXPECT_EQ(asked, 0);
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(asked, c.asked ? 1 : 0) << c.helpSeen << c.defaultSet;
  }
}

}  // namespace
