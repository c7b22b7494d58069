// The print tab's smaller duties: saving a print file that could not be
// sent, the offline printer's type, the units question, the colour table's
// reverse look-ups.
#include "app/core/print/SaveAsDialogFlow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/core/print/PrintFileShelf.h"
#include "app/core/print/UnitsConversion.h"
#include "app/core/printers/PrinterTypeManager.h"
#include "app/core/printers/VarezeConstants.h"
#include "app/core/shelf/ShelfNames.h"
#include "tests/app/temp_folder.h"

namespace {

// Checks four small parts on their own: the save dialog for a print file, the offline printer type
// with its observers, the inches question and the colour look-ups. For the save tests,
// writePrintFile puts a file in the fixture's temporary folder, a SaveAsDialogFlow renames or
// deletes it, and the fixture, acting as both shelf interfaces, notes what it is told. The other
// tests compare returned values and notifications, including those for unknown input.
void writePrintFile(const QString& path, const QByteArray& bytes = "zpb") {
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
}

// The shelf holds `shelf`'s names and records the files added.
struct SaveFixture : ShelfNames, PrintFileShelf {
  // Each call builds a fresh flow over the same folder and shelf, so only the files and the paths
  // noted in added carry over to the next.
  SaveAsDialogFlow dialog(const QString& fileName, bool busy = false) {
    return SaveAsDialogFlow({temp.path(), this, this}, fileName, busy);
  }
  bool hasModelNamed(const QString& name) override { return shelf.contains(name); }
  void addSavedPrintFile(const QString& path) override { added.append(path); }
  void addPrintFile(const QString&, std::function<void(std::shared_ptr<QRNModel>)>) override {
    ADD_FAILURE() << "the save dialog adds a saved file";
  }
  TempFolder temp;
  QStringList shelf{QStringLiteral("cube")};
  QStringList added;
};

TEST(SaveAsDialogFlowTest, NameIsCheckedAndTheFileMovedBeforeTheShelfHearsOfIt) {
  SaveFixture f;
  EXPECT_EQ(f.dialog(QStringLiteral("part_2.korvo3")).suggestedName(), QStringLiteral("part_2"));
  // The suggestion ends at the first dot, not at the extension: my.part.korvo3 gives my.
  EXPECT_EQ(f.dialog(QStringLiteral("my.part.korvo3")).suggestedName(), QStringLiteral("my"));
  EXPECT_TRUE(f.dialog(QStringLiteral("a.korvo3"), true).showsPrinterBusyMessage());

  writePrintFile(f.temp.file(QStringLiteral("cube_1.korvo3")));
  SaveAsDialogFlow dialog = f.dialog(QStringLiteral("cube_1.korvo3"));
  using R = SaveAsDialogFlow::Result;
  for (const char* unsafe : {"", "   ", "../outside", "sub/name", "..", ".hidden", "a\\b", "tab\there"})
    EXPECT_EQ(dialog.saveFile(QLatin1String(unsafe)), R::NameRefused) << unsafe;
  // No cube.korvo3 lies in the folder, so this refusal comes from hasModelNamed alone. The same
  // dialog can still save after a refusal.
  EXPECT_EQ(dialog.saveFile(QStringLiteral("cube")), R::NameTaken);
  // A file of that name lies in the folder, unknown to the shelf: not
  // replaced, and the shelf hears nothing.
  writePrintFile(f.temp.file(QStringLiteral("other.korvo3")), "keep");
  EXPECT_EQ(dialog.saveFile(QStringLiteral("other")), R::MoveFailed);
  EXPECT_TRUE(f.added.isEmpty());
  EXPECT_TRUE(QFile::exists(f.temp.file(QStringLiteral("cube_1.korvo3"))));

  EXPECT_EQ(dialog.saveFile(QStringLiteral("My cube")), R::Saved);
  EXPECT_EQ(f.added, QStringList{f.temp.file(QStringLiteral("My cube.korvo3"))});
  EXPECT_FALSE(QFile::exists(f.temp.file(QStringLiteral("cube_1.korvo3"))));
  EXPECT_TRUE(QFile::exists(f.temp.file(QStringLiteral("My cube.korvo3"))));
  QFile kept(f.temp.file(QStringLiteral("other.korvo3")));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("keep"));
}

TEST(SaveAsDialogFlowTest, KeepingTheNameMovesNothingAndCancelDeletesTheFile) {
  SaveFixture f;
  writePrintFile(f.temp.file(QStringLiteral("part.korvo3")));
  // Source and target are the same path here. That file existing must not count as a clash, as
  // other.korvo3 does in the test above, and the shelf is still told.
  EXPECT_EQ(f.dialog(QStringLiteral("part.korvo3")).saveFile(QStringLiteral("part")), SaveAsDialogFlow::Result::Saved);
  EXPECT_EQ(f.added, QStringList{f.temp.file(QStringLiteral("part.korvo3"))});
  f.dialog(QStringLiteral("part.korvo3")).cancelClicked();
  EXPECT_FALSE(QFile::exists(f.temp.file(QStringLiteral("part.korvo3"))));
  // The file is gone: a save now adds nothing.
  EXPECT_EQ(f.dialog(QStringLiteral("part.korvo3")).saveFile(QStringLiteral("part")),
            SaveAsDialogFlow::Result::MoveFailed);
  EXPECT_EQ(f.added.size(), 1);
}

struct TypeChangesHeard : PrinterManagerDelegate {
  void didChangePrinterToType(int type) override { types.append(type); }
  QList<int> types;
};

TEST(PrinterTypeManagerTest, TypeNameAndObservers) {
  PrinterTypeManager manager;
  EXPECT_EQ(manager.getCurrentPrinterType(), 0);
  // The name is empty until a type is set, even though type 0 is already current and setting it
  // later gives Offline Korvo.
  EXPECT_EQ(manager.getCurrentPrinterName(), QString());
  TypeChangesHeard twice;
  manager.subscribeForOfflinePrinterChangeNotifications(&twice);
  manager.subscribeForOfflinePrinterChangeNotifications(&twice);
  manager.setCurrentPrinterToType(1);
  EXPECT_EQ(manager.getCurrentPrinterName(), QStringLiteral("Offline Verdalo"));
  // Type 5 has no name of its own: the type changes and observers hear it, but the previous name
  // stays.
  manager.setCurrentPrinterToType(5);
  EXPECT_EQ(manager.getCurrentPrinterType(), 5);
  EXPECT_EQ(manager.getCurrentPrinterName(), QStringLiteral("Offline Verdalo"));
  EXPECT_EQ(twice.types, (QList<int>{1, 1, 5, 5}));
  // Subscribing twice made each change arrive twice; one unsubscribe removes both entries, so the
  // count stays at 4.
  manager.unsubscribeForOfflinePrinterChangeNotifications(&twice);
  manager.setCurrentPrinterToType(0);
  EXPECT_EQ(manager.getCurrentPrinterName(), QStringLiteral("Offline Korvo"));
  EXPECT_EQ(twice.types.size(), 4);
}

TEST(UnitsConversionTest, SmallModelsAreAskedAboutAndShownBothWays) {
  // The limit includes 6.0, and a single side above it is enough to drop the suspicion.
  EXPECT_TRUE(UnitsConversion::isSuspectedInches(6.0f, 6.0f, 6.0f));
  EXPECT_FALSE(UnitsConversion::isSuspectedInches(6.0f, 6.0f, 6.01f));
  const UnitsConversionModel model{QStringLiteral("pin"), 1, 0, 1.0f, 2.0f, 3.0f};
  // Index 1 multiplies the first three by 25.4 (2.0 becomes 50.800) and puts the model's own
  // numbers after them.
  EXPECT_EQ(*UnitsConversion::sizeTexts(model, 1),
            (std::array<QString, 6>{QStringLiteral("25.400"), QStringLiteral("50.800"), QStringLiteral("76.200"),
                                    QStringLiteral("1.000"), QStringLiteral("2.000"), QStringLiteral("3.000")}));
  // Index 0 keeps the numbers first and divides for the rest: 1 / 25.4 = 0.03937, shown as 0.039.
  EXPECT_EQ(*UnitsConversion::sizeTexts(model, 0),
            (std::array<QString, 6>{QStringLiteral("1.000"), QStringLiteral("2.000"), QStringLiteral("3.000"),
                                    QStringLiteral("0.039"), QStringLiteral("0.079"), QStringLiteral("0.118")}));
  // Index 2 gives no texts, so a caller must test the result before dereferencing it.
  EXPECT_FALSE(UnitsConversion::sizeTexts(model, 2).has_value());
  EXPECT_DOUBLE_EQ(UnitsConversion::scaleFactor(true), 1.0);
  EXPECT_DOUBLE_EQ(UnitsConversion::scaleFactor(false), 25.4);
}

TEST(VarezeConstantsTest, HexTextsAndNamesGiveColoursAndCodes) {
  // Of eight digits the first pair is left out of the colour: FF, FB, DE give 255, 251, 222.
  const VarezeConstants::Rgb natural = VarezeConstants::colorWithHexColorString(QStringLiteral("FFFFFBDE"));
  EXPECT_DOUBLE_EQ(natural.red, 1.0);
  EXPECT_DOUBLE_EQ(natural.green, 251 / 255.0);
  EXPECT_DOUBLE_EQ(natural.blue, 222 / 255.0);
  // Text that is not hex reads as 0 rather than failing.
  EXPECT_DOUBLE_EQ(VarezeConstants::colorWithHexColorString(QStringLiteral("zz")).red, 0.0);
  EXPECT_DOUBLE_EQ(VarezeConstants::colorWithHexColorString(QStringLiteral("00bcb7")).green, 0xbc / 255.0);
  EXPECT_EQ(VarezeConstants::getColor(92), VarezeConstants::getColor(76));
  EXPECT_EQ(VarezeConstants::getColorName(-1), QStringLiteral("Unknown"));
  EXPECT_EQ(VarezeConstants::getColorCode(QStringLiteral("Red")), 300);
  // Teal belongs to two codes: without a second argument the answer is 76, with 1 it is 92.
  EXPECT_EQ(VarezeConstants::getColorCode(QStringLiteral("Teal")), 76);
  EXPECT_EQ(VarezeConstants::getColorCode(QStringLiteral("Mauve")), 0);
  EXPECT_EQ(VarezeConstants::getCodeFromColourName(QStringLiteral("Natural"), 0), 0);
  EXPECT_EQ(VarezeConstants::getCodeFromColourName(QStringLiteral("Natural"), 3), 303);
  EXPECT_EQ(VarezeConstants::getCodeFromColourName(QStringLiteral("Teal"), 1), 92);
  // A name with no code for the given second argument yields 0, the same answer as the unknown
  // Mauve.
  EXPECT_EQ(VarezeConstants::getCodeFromColourName(QStringLiteral("Teal"), 2), 0);
}

}  // namespace
