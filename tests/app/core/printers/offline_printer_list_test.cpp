#include "app/core/printers/OfflinePrinterList.h"

#include <gtest/gtest.h>

#include "app/core/printers/PrinterModel.h"
#include "app/core/shell/AppDelegateState.h"

namespace {

TEST(OfflinePrinterListTest, RecordFollowsTheOfflineType) {
  struct Case {
    int type;
    int deviceType;
    int material;
    const char* name;
  };
  for (const Case c : {Case{1, 10005, 3, "Offline Verdalo"}, Case{0, 10002, 1, "Offline Korvo"}}) {
    AppDelegateState state;
    OfflinePrinterList list(state, [&] { return c.type; });
    list.addOfflinePrinter();
    ASSERT_EQ(state.printers.size(), 1) << c.type;
    const PrinterModel& printer = *state.printers[0];
    EXPECT_EQ(printer.deviceType, c.deviceType);
    EXPECT_EQ(printer.printerName, QLatin1String(c.name));
    EXPECT_EQ(printer.deviceIndex, -1);
    EXPECT_TRUE(printer.isOffline);
    EXPECT_EQ(printer.printerState, -1);
    EXPECT_EQ(printer.serialNumber, QStringLiteral("NA"));
    ASSERT_EQ(printer.cartridges.size(), 2);
    for (const auto& cartridge : printer.cartridges) {
      EXPECT_EQ(cartridge->materialType, c.material);
      EXPECT_EQ(cartridge->volume, 100.0);
      EXPECT_FALSE(cartridge->isPresent);
      EXPECT_EQ(cartridge->colorName, QStringLiteral("Select material"));
    }
  }
}

TEST(OfflinePrinterListTest, SecondAddMakesNoDuplicate) {
  AppDelegateState state;
  state.printers.append(std::make_shared<PrinterModel>());
  OfflinePrinterList list(state, [] { return 0; });
  list.addOfflinePrinter();
  list.addOfflinePrinter();
  list.addOfflinePrinterRetainingPrinterState();
  EXPECT_EQ(state.printers.size(), 2);
  EXPECT_EQ(state.printers.last(), list.offlinePrinter());
}

TEST(OfflinePrinterListTest, RetainingPairKeepsTheRecordAndPlainPairBuildsAFreshOne) {
  AppDelegateState state;
  OfflinePrinterList list(state, [] { return 0; });
  list.addOfflinePrinter();
  const auto kept = list.offlinePrinter();
  kept->cartridges[0]->materialType = 2;
  kept->cartridges[0]->isPresent = true;

  list.removeOfflinePrinterRetainingPrinterState();
  EXPECT_TRUE(state.printers.isEmpty());
  list.addOfflinePrinterRetainingPrinterState();
  ASSERT_EQ(state.printers.size(), 1);
  EXPECT_EQ(state.printers[0], kept);
  EXPECT_EQ(kept->cartridges[0]->materialType, 2);

  list.removeOfflinePrinter();
  EXPECT_TRUE(state.printers.isEmpty());
  EXPECT_EQ(list.offlinePrinter(), nullptr);
  list.addOfflinePrinter();
  ASSERT_EQ(state.printers.size(), 1);
  EXPECT_NE(state.printers[0], kept);
  EXPECT_EQ(state.printers[0]->cartridges[0]->materialType, 1);
  EXPECT_FALSE(state.printers[0]->cartridges[0]->isPresent);
}

TEST(OfflinePrinterListTest, RetainingAddAfterAPlainRemoveNeverAddsAnEmptyEntry) {
  AppDelegateState state;
  OfflinePrinterList list(state, [] { return 1; });
  list.addOfflinePrinter();
  list.removeOfflinePrinter();
  list.addOfflinePrinterRetainingPrinterState();
  ASSERT_EQ(state.printers.size(), 1);
  ASSERT_NE(state.printers[0], nullptr);
  EXPECT_EQ(state.printers[0]->deviceType, OfflinePrinterList::kDeviceTypeVerdalo);
}

}  // namespace
