// The cascading print-settings popover as logic: which presets are listed
// and marked for the printer kind and the stored preset, the settings and
// value lists with their marks, what a choice stores, the read-only lists,
// and how clicks open, move and close the levels below.
#include "app/core/settings/SettingsPopViewController.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "app/core/settings/SettingsTier0Rows.h"
#include "tests/app/core/settings/print_settings_fixture.h"
#include "tests/app/log_capture.h"

namespace {

using Popover = SettingsPopViewController::Popover;

// Reads the row data itself rather than the cells, so rows that have no cell are listed too and
// information texts appear as ordinary entries.
QStringList titles(const SettingsRows& rows) {
  QStringList titles;
  for (const auto& row : rows) titles.append(row->title);
  return titles;
}

// Returns a list and not one title, so a test can tell no mark (an empty list) from a single one
// and would also notice two marks at once.
QStringList marked(const SettingsRows& rows) {
  QStringList titles;
  for (const auto& row : rows) {
    if (row->isSelected) titles.append(row->title);
  }
  return titles;
}

// The popovers a level asks to show, with their anchor rows.
struct ShownPopovers {
  // Records from the moment of connection on, so popovers shown earlier do not count. The lambda
  // keeps this object's address and the connection has no receiver that ends it, so the level must
  // not emit once this object is gone.
  explicit ShownPopovers(SettingsPopViewController* level) {
    QObject::connect(level, &SettingsPopViewController::showPopover, [this](Popover popover, int row) {
      shown.append({popover, row});
    });
  }
  int count() const { return static_cast<int>(shown.size()); }
  QList<std::pair<Popover, int>> shown;
};

// Gives the first row of that type, or -1 if there is none. The helpers below pass the result
// straight on as a click, so a caller has to ask for a type that the level lists.
int rowOfType(const SettingsPopViewController& level, int type) {
  for (int r = 0; r < level.numberOfRows(); ++r) {
    if (level.row(r)->type == type) return r;
  }
  return -1;
}

// The main window's root level for the current printer kind.
struct Tree {
  // Set up the fixture's printer before building a tree: the root rows are chosen here once, from
  // the kind current at that moment. The sources hold plain pointers into the fixture, so it must
  // outlive the tree. The rows are used without a null check, so the kind has to be one that has
  // rows.
  explicit Tree(PrintSettingsFixture& f) : root(f.sources()) {
    const auto tier0 = SettingsTier0Rows::forPrinterKind(static_cast<int>(f.printers.currentPrinter()));
    root.setSettingsValues(tier0->rows);
  }
  // Opens the presets (or the print file's settings).
  SettingsPopViewController* openPresets() {
    // The click toggles: with the presets already open it would close them. While a print file is
    // selected the same click opens the KorvoSetting popover instead, and the result is null.
    root.didSelectCell(0);
    return root.controllerOf(Popover::Tier1);
  }
  // Opens the settings of a preset row type (6 to 9).
  SettingsPopViewController* openPreset(int type) {
    // Uses the presets level if it exists, because another click on the root row would close it.
    // This lets a test go from Custom to Standard by calling openPreset twice.
    SettingsPopViewController* presets =
        root.controllerOf(Popover::Tier1) ? root.controllerOf(Popover::Tier1) : openPresets();
    // The row is looked up by type because its position depends on the printer: Draft is row 3 in
    // the list of four presets but row 2 where Premium is left out.
    presets->didSelectCell(rowOfType(*presets, type));
    return presets->controllerOf(Popover::Tier2);
  }
  // Opens the values of a setting of the Custom preset.
  SettingsPopViewController* openValues(int settingType) {
    // Goes through Custom because the settings of another preset are read-only and open no values.
    SettingsPopViewController* settings = openPreset(PrintSettingsViewTypeCustom);
    settings->didSelectCell(rowOfType(*settings, settingType));
    return settings->controllerOf(Popover::Tier3);
  }
  SettingsPopViewController root;
};

// The stored numbers 1 to 4 stand for Custom, Standard, Premium and Draft. Opening the list marks
// the stored preset if it is listed and, for the cases other than Custom, writes the same number
// once more. Premium (3) on a Verdalo is not listed, so nothing is marked or written, and the 3
// stays stored.
TEST(PrintSettingsTreeTest, PresetListFollowsThePrinterKindAndTheStoredPreset) {
  struct Case {
    const char* name;
    CurrentPrinterKind kind;
    // Matters for the Offline kind, where type 1 gives the three presets of a Verdalo and type 0
    // the four of a Korvo 3. The cases of the other kinds pass 0.
    int offlineType;
    QVariant stored;
    QStringList titles;
    QStringList marked;
    int writes;  // the stored preset written again
  };
  const QStringList four{QStringLiteral("Custom"), QStringLiteral("Standard"), QStringLiteral("Premium"),
                         QStringLiteral("Draft")};
  const QStringList three{QStringLiteral("Custom"), QStringLiteral("Standard"), QStringLiteral("Draft")};
  const Case cases[] = {
      {"Korvo 3, Custom", CurrentPrinterKind::Korvo3, 0, 1, four, {QStringLiteral("Custom")}, 0},
      {"Korvo 3, Standard", CurrentPrinterKind::Korvo3, 0, 2, four, {QStringLiteral("Standard")}, 1},
      {"Korvo 3, Premium", CurrentPrinterKind::Korvo3, 0, 3, four, {QStringLiteral("Premium")}, 1},
      {"Korvo 3, nothing stored", CurrentPrinterKind::Korvo3, 0, QVariant(), four, {}, 0},
      {"Verdalo, Premium stored", CurrentPrinterKind::Verdalo, 0, 3, three, {}, 0},
      {"Verdalo, Draft", CurrentPrinterKind::Verdalo, 0, 4, three, {QStringLiteral("Draft")}, 1},
      {"offline Verdalo, Standard", CurrentPrinterKind::Offline, 1, 2, three, {QStringLiteral("Standard")}, 1},
      {"offline Korvo 3, Draft", CurrentPrinterKind::Offline, 0, 4, four, {QStringLiteral("Draft")}, 1},
  };
  for (const Case& c : cases) {
    PrintSettingsFixture f;
    f.usePrinter(c.kind, "Red", "Blue");
    f.offlineTypes.setCurrentPrinterToType(c.offlineType);
    f.settings.saveVelmoraData(c.stored, QStringLiteral("com.velmora.printSettings"));
    // Storing the preset above went through the counting override, so writes is already 1 here.
    // Without the reset each expected count would be one too low.
    f.settings.writes = 0;
    Tree tree(f);
    SettingsPopViewController* presets = tree.openPresets();
    ASSERT_NE(presets, nullptr) << c.name;
    EXPECT_EQ(titles(presets->settingsValues()), c.titles) << c.name;
    EXPECT_EQ(marked(presets->settingsValues()), c.marked) << c.name;
    // The count is needed beside the value check below: writing the same number again leaves the
    // value unchanged and would go unnoticed there.
    EXPECT_EQ(f.settings.writes, c.writes) << c.name;
    EXPECT_EQ(f.settings.values.value(QStringLiteral("com.velmora.printSettings")), c.stored) << c.name;
    // The height is 40 for each listed preset: 160 for four and 120 for three.
    EXPECT_EQ(tree.root.popoverSize(Popover::Tier1), QSize(312, 40 * c.titles.size())) << c.name;
  }
}

// The Custom subtitles come from the record, where density 1 reads Strong, pattern 2 Lines and -1
// OFF. Choosing Standard then stores 2 and fills the same rows from preset 2 of the fixture, whose
// pattern 0 reads Honeycomb.
TEST(PrintSettingsTreeTest, PresetChoiceStoresItsNumberAndTheSameSettingRowsShowThatPreset) {
  PrintSettingsFixture f;
  f.usePrinter(CurrentPrinterKind::Korvo3, "Red", "Blue");
  f.settings.saveVelmoraData(1, QStringLiteral("com.velmora.printSettings"));
  Tree tree(f);
  SettingsPopViewController* custom = tree.openPreset(PrintSettingsViewTypeCustom);
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(titles(custom->settingsValues()),
            (QStringList{QStringLiteral("Layers"), QStringLiteral("Density"), QStringLiteral("Fill Pattern"),
                         QStringLiteral("Supports"), QStringLiteral("Raft")}));
  QStringList subtitles;
  for (int r = 0; r < custom->numberOfRows(); ++r) subtitles.append(custom->getCellForRow(r)->subTitle);
  EXPECT_EQ(subtitles, (QStringList{QStringLiteral("0.070 mm"), QStringLiteral("Strong"), QStringLiteral("Lines"),
                                    QStringLiteral("OFF"), QStringLiteral("OFF")}));
  // A copy of the list taken before the preset changes, so that the comparison below shows that
  // the level kept its row objects and did not build new ones.
  const auto rows = custom->settingsValues();

  SettingsPopViewController* standard = tree.openPreset(PrintSettingsViewTypeStandard);
  // The settings level is reused for the next preset, so the pointer named custom describes
  // Standard from here on.
  EXPECT_EQ(standard, custom);
  EXPECT_EQ(standard->settingsValues(), rows);
  EXPECT_TRUE(standard->isReadOnly);
  EXPECT_EQ(f.settings.values.value(QStringLiteral("com.velmora.printSettings")).toInt(), 2);
  subtitles.clear();
  for (int r = 0; r < standard->numberOfRows(); ++r) {
    EXPECT_EQ(standard->row(r)->parentType, PrintSettingsViewTypeStandard);
    subtitles.append(standard->getCellForRow(r)->subTitle);
  }
  // The layer text is a fixed name for the layer type and not the rounded thickness: preset 2 has
  // 0.1925, which would not round to 0.200.
  EXPECT_EQ(subtitles, (QStringList{QStringLiteral("0.200 mm"), QStringLiteral("Strong"), QStringLiteral("Honeycomb"),
                                    QStringLiteral("OFF"), QStringLiteral("OFF")}));
  // A preset's settings open nothing.
  standard->didSelectCell(1);
  EXPECT_EQ(standard->controllerOf(Popover::Tier3), nullptr);
  EXPECT_FALSE(standard->getCellForRow(1)->showChevron);
}

TEST(PrintSettingsTreeTest, LayerValuesInBothUnitsMarkedByTheStoredLayerType) {
  struct Case {
    int units;
    int layerType;
    QStringList titles;
    QStringList marked;
  };
  const QString mmInfo = QStringLiteral("Choose 0.070 mm for high quality or 0.200 mm for short print times.");
  const QString inInfo = QStringLiteral("Choose 0.003 in for high quality or 0.008 in for short print times.");
  const Case cases[] = {
      {0, 1, {QStringLiteral("0.200 mm"), QStringLiteral("0.070 mm"), mmInfo}, {QStringLiteral("0.070 mm")}},
      {0, 0, {QStringLiteral("0.200 mm"), QStringLiteral("0.070 mm"), mmInfo}, {QStringLiteral("0.200 mm")}},
      {1, 1, {QStringLiteral("0.008 in"), QStringLiteral("0.003 in"), inInfo}, {QStringLiteral("0.003 in")}},
      {0, 7, {QStringLiteral("0.200 mm"), QStringLiteral("0.070 mm"), mmInfo}, {}},
  };
  for (const Case& c : cases) {
    PrintSettingsFixture f;
    f.usePrinter(CurrentPrinterKind::Korvo3, "Red", "Blue");
    f.record->record.units = c.units;
    f.record->record.layerType = c.layerType;
    Tree tree(f);
    SettingsPopViewController* values = tree.openValues(PrintSettingsViewTypeLayer);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(titles(values->settingsValues()), c.titles) << c.units << " " << c.layerType;
    EXPECT_EQ(marked(values->settingsValues()), c.marked) << c.units << " " << c.layerType;
  }
}

// A stored 0 means the left cartridge, 1 the right one and -1 OFF. If the stored cartridge cannot
// be used, opening the values sets the record to -1: with "Select material" on the left, a stored
// 0 becomes -1 and OFF is marked. A 5 is no such code, so it is kept and nothing is marked.
TEST(PrintSettingsTreeTest, SupportAndRaftValuesFollowTheCartridgesAndResetAnUnusableExtruder) {
  const QString general =
      QStringLiteral("Supports are structures that are automatically printed under overhanging parts of your model.");
  const QString raftGeneral =
      QStringLiteral("Rafts are printed during the first few layers to help your model stick to the print plate.");
  struct Case {
    const char* name;
    int setting;
    bool printer;
    // The cases called offline are built with kind Korvo3, so the printer's isOffline stays false.
    // They differ from the others by the index -1 and by having no usable colour, and they get the
    // hint to select colours in place of the general text.
    int deviceIndex;
    // "Select material" and "Unavailable" fill a slot without being a colour, so they produce no
    // row. In the case without a printer both names and the index are ignored.
    const char* left;
    const char* right;
    int stored;
    QStringList titles;
    QStringList marked;
    int storedAfter;
  };
  const Case cases[] = {
      {"left not chosen",
       PrintSettingsViewTypeSupports,
       true,
       3,
       "Select material",
       "Blue",
       0,
       {QStringLiteral("Blue"), QStringLiteral("OFF"), general},
       {QStringLiteral("OFF")},
       -1},
      {"both usable, right chosen",
       PrintSettingsViewTypeSupports,
       true,
       3,
       "Red",
       "Blue",
       1,
       {QStringLiteral("Red"), QStringLiteral("Blue"), QStringLiteral("OFF"), general},
       {QStringLiteral("Blue")},
       1},
      {"offline printer without colours",
       PrintSettingsViewTypeSupports,
       true,
       -1,
       "Select material",
       "Unavailable",
       -1,
       {QStringLiteral("OFF"), QStringLiteral("Please select cartridge colors to enable Support settings.")},
       {QStringLiteral("OFF")},
       -1},
      {"offline printer without colours, raft",
       PrintSettingsViewTypeRaft,
       true,
       -1,
       "Select material",
       nullptr,
       -1,
       {QStringLiteral("OFF"), QStringLiteral("Please select cartridge colors to enable Raft settings.")},
       {QStringLiteral("OFF")},
       -1},
      {"no printer",
       PrintSettingsViewTypeRaft,
       false,
       3,
       nullptr,
       nullptr,
       1,
       {QStringLiteral("OFF"), raftGeneral},
       {QStringLiteral("OFF")},
       -1},
      {"value outside the codes",
       PrintSettingsViewTypeRaft,
       true,
       3,
       "Red",
       "Blue",
       5,
       {QStringLiteral("Red"), QStringLiteral("Blue"), QStringLiteral("OFF"), raftGeneral},
       {},
       5},
  };
  for (const Case& c : cases) {
    PrintSettingsFixture f;
    if (c.printer)
      f.usePrinter(CurrentPrinterKind::Korvo3, c.left, c.right, c.deviceIndex);
    else
      f.noPrinter();
    // One flag picks the field both for storing the start value and for the check at the end. The
    // other field keeps the fixture's -1.
    const bool raft = c.setting == PrintSettingsViewTypeRaft;
    (raft ? f.record->record.rafts : f.record->record.supports) = c.stored;
    Tree tree(f);
    SettingsPopViewController* values = tree.openValues(c.setting);
    ASSERT_NE(values, nullptr) << c.name;
    EXPECT_EQ(titles(values->settingsValues()), c.titles) << c.name;
    EXPECT_EQ(marked(values->settingsValues()), c.marked) << c.name;
    // No value has been clicked up to here, so a changed number comes from opening the levels
    // alone.
    EXPECT_EQ(raft ? f.record->record.rafts : f.record->record.supports, c.storedAfter) << c.name;
  }
}

// A click on a value writes to the record at once, with no confirming step. A layer choice makes
// two changes, first the type and then the thickness that belongs to it; the other settings make
// one.
TEST(PrintSettingsTreeTest, ValueChoicesStoreAtOnceAndTheSettingRowShowsThem) {
  struct Case {
    int setting;
    QString value;
    QStringList changes;
    QString subTitle;
  };
  const Case cases[] = {
      {PrintSettingsViewTypeLayer,
       QStringLiteral("0.200 mm"),
       {QStringLiteral("layerType 0"), QStringLiteral("layerValueForType 0")},
       QStringLiteral("0.200 mm")},
      {PrintSettingsViewTypeDensity,
       QStringLiteral("Almost Solid"),
       {QStringLiteral("density 2")},
       QStringLiteral("Almost Solid")},
      {PrintSettingsViewTypeFillPattern,
       QStringLiteral("Honeycomb"),
       {QStringLiteral("patterns 0")},
       QStringLiteral("Honeycomb")},
      {PrintSettingsViewTypeSupports, QStringLiteral("Blue"), {QStringLiteral("supports 1")}, QStringLiteral("Blue")},
      {PrintSettingsViewTypeRaft, QStringLiteral("Red"), {QStringLiteral("rafts 0")}, QStringLiteral("Red")},
  };
  for (const Case& c : cases) {
    PrintSettingsFixture f;
    f.usePrinter(CurrentPrinterKind::Korvo3, "Red", "Blue");
    Tree tree(f);
    SettingsPopViewController* values = tree.openValues(c.setting);
    // openValues returns the lowest level, so the settings level above it is fetched by walking
    // down from the root. Its row has to show the new value.
    SettingsPopViewController* settings = tree.root.controllerOf(Popover::Tier1)->controllerOf(Popover::Tier2);
    ASSERT_NE(values, nullptr);
    int settingsReloaded = 0;
    QObject::connect(settings, &SettingsPopViewController::reloaded, [&settingsReloaded] { ++settingsReloaded; });
    const int r = titles(values->settingsValues()).indexOf(c.value);
    ASSERT_GE(r, 0) << qPrintable(c.value);
    // Drops whatever opening the levels may have recorded, so that the comparison covers the click
    // alone.
    f.record->changes.clear();
    values->didSelectCell(r);
    EXPECT_EQ(f.record->changes, c.changes) << qPrintable(c.value);
    EXPECT_EQ(marked(values->settingsValues()), QStringList{c.value});
    // At least one reload is required so that the shown subtitle is renewed; the exact number is
    // left open.
    EXPECT_GE(settingsReloaded, 1);
    EXPECT_EQ(settings->getCellForRow(rowOfType(*settings, c.setting))->subTitle, c.subTitle);
    // A value does not change the stored preset.
    EXPECT_EQ(f.settings.values.value(QStringLiteral("com.velmora.printSettings")).toInt(), 1);
  }
}

// An unknown pattern is treated in two ways. The first opening marks nothing for code 5, while
// filling the open list again falls back to Lines and logs a warning.
TEST(PrintSettingsTreeTest, RefreshedPatternListMarksLinesForAnUnknownPattern) {
  PrintSettingsFixture f;
  f.usePrinter(CurrentPrinterKind::Korvo3, "Red", "Blue");
  f.record->record.patterns = 5;
  Tree tree(f);
  SettingsPopViewController* values = tree.openValues(PrintSettingsViewTypeFillPattern);
  EXPECT_TRUE(marked(values->settingsValues()).isEmpty());
  // Capturing starts after the first opening, so the warning found below must come from the
  // refill.
  LogCapture log;
  SettingsPopViewController* settings = tree.root.controllerOf(Popover::Tier1)->controllerOf(Popover::Tier2);
  // Refills the level that is already open; the values pointer taken earlier stays valid and shows
  // the new mark.
  settings->initializeTier3PopupForParent(PrintSettingsViewTypeFillPattern);
  EXPECT_EQ(marked(values->settingsValues()), QStringList{QStringLiteral("Lines")});
  EXPECT_TRUE(log.contains(QRNLogFlagWarning,
                           "settingspopviewcontroller: pattern 5 for printsettingsviewtypefillpattern is not handled"));
}

// The fixture's record starts with layerType 1 and 0.07. Opening Custom on a Verdalo changes it to
// type 0 and 0.1925 without any choice being made, and the Layers row then has no chevron and
// ignores clicks. Density still opens its values.
TEST(PrintSettingsTreeTest, VerdaloPrinterKeepsStandardLayersAndItsLayersRowOpensNothing) {
  PrintSettingsFixture f;
  f.usePrinter(CurrentPrinterKind::Verdalo, "Red", "Blue");
  f.settings.saveVelmoraData(1, QStringLiteral("com.velmora.printSettings"));
  Tree tree(f);
  SettingsPopViewController* custom = tree.openPreset(PrintSettingsViewTypeCustom);
  EXPECT_EQ(f.record->record.layerType, 0);
  EXPECT_DOUBLE_EQ(f.record->record.layers, 0.1925);
  const auto layers = custom->getCellForRow(0);
  EXPECT_FALSE(layers->showChevron);
  EXPECT_EQ(layers->subTitle, QStringLiteral("0.200 mm"));
  EXPECT_TRUE(custom->getCellForRow(1)->showChevron);
  custom->didSelectCell(0);
  EXPECT_EQ(custom->controllerOf(Popover::Tier3), nullptr);
  custom->didSelectCell(1);
  EXPECT_TRUE(custom->isPopoverDisplayed(Popover::Tier3));
}

// The layer type is derived from the file's thickness: 0.07 gives 1 and 0.1925 gives 0. The other
// codes read as in the record, so density 2 is Almost Solid, pattern 1 Diamonds and raft 0 the
// left cartridge, Red.
TEST(PrintSettingsTreeTest, SelectedPrintFileShowsItsOwnSettingsReadOnly) {
  struct Case {
    double thickness;
    int layerType;
    QString layers;
  };
  for (const Case& c : {Case{0.07, 1, QStringLiteral("0.070 mm")}, Case{0.1925, 0, QStringLiteral("0.200 mm")}}) {
    PrintSettingsFixture f;
    f.usePrinter(CurrentPrinterKind::Korvo3, "Red", "Blue");
    f.selectPrintFile(c.thickness, 2, 1, -1, 0);
    Tree tree(f);
    SettingsPopViewController* file = tree.openPresets();
    // The root row opens a different popover for a print file, so no presets level has been
    // created.
    EXPECT_EQ(file, nullptr);
    file = tree.root.controllerOf(Popover::KorvoSetting);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(tree.root.isPopoverDisplayed(Popover::KorvoSetting));
    // Five setting rows of 40 give the height of 200.
    EXPECT_EQ(tree.root.popoverSize(Popover::KorvoSetting), QSize(312, 200));
    ASSERT_TRUE(f.presets.openedPrintFile);
    EXPECT_EQ(f.presets.openedPrintFile->layerType, c.layerType);
    QStringList subtitles;
    for (int r = 0; r < file->numberOfRows(); ++r) {
      const auto cell = file->getCellForRow(r);
      EXPECT_FALSE(cell->showChevron);
      subtitles.append(cell->subTitle);
    }
    EXPECT_EQ(subtitles, (QStringList{c.layers, QStringLiteral("Almost Solid"), QStringLiteral("Diamonds"),
                                      QStringLiteral("OFF"), QStringLiteral("Red")}));
    file->didSelectCell(1);
    EXPECT_EQ(file->controllerOf(Popover::Tier3), nullptr);
  }
}

// The steps build on each other: each click depends on what the earlier ones left open, so a step
// cannot be moved or removed on its own.
TEST(PrintSettingsTreeTest, ClicksOpenMoveAndCloseTheLevelsBelow) {
  PrintSettingsFixture f;
  f.usePrinter(CurrentPrinterKind::Korvo3, "Red", "Blue");
  f.settings.saveVelmoraData(1, QStringLiteral("com.velmora.printSettings"));
  Tree tree(f);
  ShownPopovers shown(&tree.root);

  // The print settings row opens the presets, closes them, opens them again.
  tree.root.didSelectCell(0);
  EXPECT_TRUE(tree.root.isPopoverDisplayed(Popover::Tier1));
  ASSERT_EQ(shown.count(), 1);
  EXPECT_EQ(shown.shown[0].second, 0);
  SettingsPopViewController* presets = tree.root.controllerOf(Popover::Tier1);
  presets->didSelectCell(0);
  EXPECT_TRUE(presets->isPopoverDisplayed(Popover::Tier2));
  // The second click on the same row closes the presets and also the settings below them. Closing
  // announces no popover, so the count stays at 1.
  tree.root.didSelectCell(0);
  EXPECT_FALSE(tree.root.isPopoverDisplayed(Popover::Tier1));
  EXPECT_FALSE(presets->isPopoverDisplayed(Popover::Tier2));
  EXPECT_EQ(shown.count(), 1);
  EXPECT_EQ(tree.root.currentlySelectedCell, -1);
  tree.root.didSelectCell(0);
  EXPECT_TRUE(tree.root.isPopoverDisplayed(Popover::Tier1));
  EXPECT_EQ(shown.count(), 2);

  // With the values of Density open, Fill Pattern moves them to its row.
  SettingsPopViewController* settings = tree.openPreset(PrintSettingsViewTypeCustom);
  // A separate recorder for the settings level, since the one above listens to the root and does
  // not see the values being shown.
  ShownPopovers valuesShown(settings);
  settings->didSelectCell(1);
  EXPECT_EQ(titles(settings->settingsTier3Array()).first(), QStringLiteral("Hollow"));
  // One click is enough to move the values: the level announces the popover again with row 2 as
  // its anchor, without a click that closes it first.
  settings->didSelectCell(2);
  EXPECT_TRUE(settings->isPopoverDisplayed(Popover::Tier3));
  ASSERT_EQ(valuesShown.count(), 2);
  EXPECT_EQ(valuesShown.shown[1].second, 2);
  EXPECT_EQ(titles(settings->controllerOf(Popover::Tier3)->settingsValues()).first(), QStringLiteral("Lines"));
  // While a value list is open, the chevron stays with its row and the Density row loses its own.
  EXPECT_EQ(settings->chevronCell, 2);
  EXPECT_TRUE(settings->getCellForRow(2)->showChevron);
  EXPECT_FALSE(settings->getCellForRow(1)->showChevron);

  // Information rows and read-only rows ignore clicks.
  SettingsPopViewController* values = settings->controllerOf(Popover::Tier3);
  f.record->changes.clear();
  // The last row holds the information text. It is also taller than a value row, 50 against 35.
  values->didSelectCell(values->numberOfRows() - 1);
  EXPECT_TRUE(f.record->changes.isEmpty());
  EXPECT_EQ(values->chevronCell, -1);
  EXPECT_EQ(values->heightOfRow(values->numberOfRows() - 1), 50);
  EXPECT_EQ(values->heightOfRow(0), 35);

  // A click outside the popovers closes the value level: its row is no
  // longer the open one when the mouse is still over it.
  settings->hoveredRow(2);
  // This is the way a popover closes when no row was clicked. The level must forget its open row
  // here, even though row 2 was hovered just before.
  settings->popoverWillClose(Popover::Tier3);
  EXPECT_FALSE(settings->isPopoverDisplayed(Popover::Tier3));
  EXPECT_EQ(settings->currentlySelectedCell, -1);
  EXPECT_EQ(settings->chevronCell, -1);
}

// Type 99 has no cell, so its height is 0 and its cell is null. The same answers are given outside
// the list: row 2 lies just past the two rows, and row -1 before them.
TEST(PrintSettingsTreeTest, RowsOfAnUnknownKindHaveNoCellAndNoHeight) {
  PrintSettingsFixture f;
  SettingsPopViewController level(f.sources());
  level.setSettingsValues(
      {std::make_shared<SettingsViewData>(0, 99, QStringLiteral("odd")),
       std::make_shared<SettingsViewData>(0, PrintSettingsViewTypeInformation, QStringLiteral("text"))});
  EXPECT_EQ(level.heightOfRow(0), 0);
  EXPECT_FALSE(level.getCellForRow(0));
  EXPECT_TRUE(level.getCellForRow(1)->information);
  EXPECT_EQ(level.heightOfRow(2), 0);
  EXPECT_FALSE(level.getCellForRow(-1));
}

// The small layout of 133 applies without a printer and for an offline one, the large one of 361
// for a connected printer. The firmware flag enables the update only in the large layout; in the
// first two cases it is set and has no effect.
TEST(PrintSettingsTreeTest, PrinterInformationLayoutFollowsTheCurrentPrinter) {
  struct Case {
    const char* name;
    bool printer;
    CurrentPrinterKind kind;
    bool firmware;
    QSize size;
    bool updateEnabled;
  };
  const Case cases[] = {
      {"no printer", false, CurrentPrinterKind::Korvo3, true, QSize(336, 133), false},
      {"offline printer", true, CurrentPrinterKind::Offline, true, QSize(336, 133), false},
      {"connected, newer firmware", true, CurrentPrinterKind::Korvo3, true, QSize(336, 361), true},
      {"connected, up to date", true, CurrentPrinterKind::Korvo3, false, QSize(336, 361), false},
  };
  for (const Case& c : cases) {
    PrintSettingsFixture f;
    if (c.printer)
      f.usePrinter(c.kind, "Red", "Blue");
    else
      f.noPrinter();
    f.state.firmwareAvailableForCurrentPrinter = c.firmware;
    Tree tree(f);
    ShownPopovers shown(&tree.root);
    tree.root.didSelectCell(1);
    EXPECT_TRUE(tree.root.isPopoverDisplayed(Popover::KorvoInfo)) << c.name;
    EXPECT_EQ(shown.count(), 1) << c.name;
    EXPECT_EQ(tree.root.popoverSize(Popover::KorvoInfo), c.size) << c.name;
    EXPECT_EQ(tree.root.korvoInfoLayout().updateFirmwareEnabled, c.updateEnabled) << c.name;
    // Refreshing the printers also closes the information popover, in both layouts.
    tree.root.didPressRefreshPrinters();
    EXPECT_FALSE(tree.root.isPopoverDisplayed(Popover::KorvoInfo)) << c.name;
  }
}

}  // namespace
