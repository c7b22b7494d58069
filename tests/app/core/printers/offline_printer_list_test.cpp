/*
 * Checks the single offline entry that OfflinePrinterList keeps in a PrinterListModel, and then
 * the model's own handling of the current row and its display texts. The offline record is built
 * from the type held by printerTypes() at the time it is added, so a test sets the type first.
 * Removing comes in two forms: the retaining one takes the row out but keeps the record for the
 * next retaining add, while the plain one drops it so that the next add builds another. The list
 * works on the model it was given, and the tests look at both to see that they agree.
 */
#include "app/core/printers/OfflinePrinterList.h"

#include <gtest/gtest.h>

#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/printers/PrinterTypeManager.h"

namespace {

// Type 1 gives device type 10005 and material 3, type 0 gives 10002 and material 1; the remaining
// fields are the same for both.
TEST(OfflinePrinterListTest, RecordFollowsTheOfflineType) {
  struct Case {
    int type;
    int deviceType;
    int material;
    const char* name;
  };
  for (const Case c : {Case{1, 10005, 3, "Offline Verdalo"}, Case{0, 10002, 1, "Offline Korvo"}}) {
    PrinterListModel printers;
    OfflinePrinterList list(printers);
    list.printerTypes().setCurrentPrinterToType(c.type);
    list.addOfflinePrinter();
    ASSERT_EQ(printers.count(), 1) << c.type;
    const PrinterModel& printer = *printers.at(0);
    EXPECT_EQ(printer.deviceType, c.deviceType);
    EXPECT_EQ(printer.printerName, QLatin1String(c.name));
    EXPECT_EQ(printer.deviceIndex, -1);
    EXPECT_TRUE(printer.isOffline);
    EXPECT_EQ(printer.printerState, -1);
    EXPECT_EQ(printer.serialNumber, QStringLiteral("NA"));
    ASSERT_EQ(printer.cartridges.size(), 2);
    for (const auto& cartridge : printer.cartridges) {
      EXPECT_EQ(cartridge->materialType, c.material);
      // A full level in a cartridge that is not present: the offline slots start with a volume but
      // wait for the user to select a material.
      EXPECT_EQ(cartridge->volume, 100.0);
      EXPECT_FALSE(cartridge->isPresent);
      EXPECT_EQ(cartridge->colorName, QStringLiteral("Select material"));
    }
  }
}

TEST(OfflinePrinterListTest, SecondAddMakesNoDuplicate) {
  PrinterListModel printers;
  // An unrelated record comes first, so the duplicate check has to look for the offline record
  // itself and not just for a list that is not empty.
  printers.append(std::make_shared<PrinterModel>());
  OfflinePrinterList list(printers);
  list.addOfflinePrinter();
  list.addOfflinePrinter();
  // The retaining add has to respect an entry already listed as well; three adds leave one offline
  // row, behind the other printer.
  list.addOfflinePrinterRetainingPrinterState();
  EXPECT_EQ(printers.count(), 2);
  EXPECT_EQ(printers.at(printers.count() - 1), list.offlinePrinter());
}

TEST(OfflinePrinterListTest, RetainingPairKeepsTheRecordAndPlainPairBuildsAFreshOne) {
  PrinterListModel printers;
  OfflinePrinterList list(printers);
  list.addOfflinePrinter();
  // This pointer also keeps the old record alive after the plain remove, so a fresh record cannot
  // reuse its address and the EXPECT_NE below is reliable.
  const auto kept = list.offlinePrinter();
  kept->cartridges[0]->materialType = 2;
  kept->cartridges[0]->isPresent = true;

  list.removeOfflinePrinterRetainingPrinterState();
  EXPECT_TRUE(printers.isEmpty());
  list.addOfflinePrinterRetainingPrinterState();
  ASSERT_EQ(printers.count(), 1);
  // Compares pointers: the very same record has to return, with the material 2 chosen before it
  // was taken out.
  EXPECT_EQ(printers.printers()[0], kept);
  EXPECT_EQ(kept->cartridges[0]->materialType, 2);

  list.removeOfflinePrinter();
  EXPECT_TRUE(printers.isEmpty());
  EXPECT_EQ(list.offlinePrinter(), nullptr);
  list.addOfflinePrinter();
  ASSERT_EQ(printers.count(), 1);
  EXPECT_NE(printers.printers()[0], kept);
  // Back to material 1, the value of a new offline Korvo, which shows that the edits to the old
  // record were not carried over.
  EXPECT_EQ(printers.printers()[0]->cartridges[0]->materialType, 1);
  EXPECT_FALSE(printers.printers()[0]->cartridges[0]->isPresent);
}

// After a plain remove there is no record to bring back, so the retaining add has to build one;
// appending the empty pointer would leave a null row for readers of the list.
TEST(OfflinePrinterListTest, RetainingAddAfterAPlainRemoveNeverAddsAnEmptyEntry) {
  PrinterListModel printers;
  OfflinePrinterList list(printers);
  // The choice of type has to survive the remove, as the rebuilt record takes its device type from
  // it.
  list.printerTypes().setCurrentPrinterToType(PrinterTypeManager::kVerdalo);
  list.addOfflinePrinter();
  list.removeOfflinePrinter();
  list.addOfflinePrinterRetainingPrinterState();
  ASSERT_EQ(printers.count(), 1);
  ASSERT_NE(printers.printers()[0], nullptr);
  EXPECT_EQ(printers.printers()[0]->deviceType, OfflinePrinterList::kDeviceTypeVerdalo);
}

TEST(PrinterListModelTest, CurrentPrinterIndexOutsideTheListMeansNoPrinter) {
  PrinterListModel printers;
  printers.append(std::make_shared<PrinterModel>());
  printers.append(std::make_shared<PrinterModel>());
  struct Case {
    int index;
    bool current;
  };
  // With two printers only 0 and 1 are valid. 2 is one past the end, and -2 checks that negatives
  // other than -1 count as none too.
  const Case cases[] = {{-1, false}, {0, true}, {1, true}, {2, false}, {-2, false}, {100, false}};
  for (const Case& c : cases) {
    printers.setCurrentPrinterIndex(c.index);
    EXPECT_EQ(printers.hasCurrentPrinter(), c.current) << c.index;
    EXPECT_EQ(printers.currentPrinterModel() != nullptr, c.current) << c.index;
  }
  // Index 0 was valid before the clear, so the answer has to follow the present size of the list.
  printers.clear();
  printers.setCurrentPrinterIndex(0);
  EXPECT_FALSE(printers.hasCurrentPrinter());
}

TEST(PrinterListModelTest, RowsShowNameStateSentenceAndCartridges) {
  PrinterListModel printers;
  auto printer = std::make_shared<PrinterModel>();
  printer->printerName = QStringLiteral("Lab <b>");
  printer->printerState = 7;
  for (const bool present : {true, false}) {
    auto cartridge = std::make_shared<CartridgeModel>();
    cartridge->isPresent = present;
    cartridge->colorName = QStringLiteral("Teal");
    // 79.6 is shown rounded, as "80 %"; cutting off the fraction would give 79.
    cartridge->volume = 79.6;
    printer->cartridges.append(cartridge);
  }
  printers.append(printer);
  const QModelIndex row = printers.index(0);
  EXPECT_EQ(row.data(PrinterListModel::NameRole).toString(), QStringLiteral("Lab <b>"));
  EXPECT_EQ(row.data(PrinterListModel::StateTextRole).toString(), QStringLiteral("Lab <b> is printing"));
  // Both cartridges have the same colour and level, so "Unavailable" comes from the missing
  // presence alone. The name's markup characters reach the view unchanged in the roles above.
  EXPECT_EQ(row.data(PrinterListModel::CartridgesTextRole).toString(), QStringLiteral("Teal, 80 % | Unavailable"));
}

}  // namespace
