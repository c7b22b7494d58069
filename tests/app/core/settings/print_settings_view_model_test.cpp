// The print tab's settings panel as logic: the entries of its five boxes,
// which one is selected from the record, what a choice stores, folding, and
// the boxes disabled while a print file is shown.
#include "app/core/settings/PrintSettingsViewModel.h"

#include <gtest/gtest.h>

#include "tests/app/core/settings/print_settings_fixture.h"

namespace {

// The entries stand in the opposite order to the layer types: position 0 is the thin layer with
// type 1, position 1 the standard layer with type 0. Units 2 reads as inches like 1, and the
// unknown type 9 falls back to position 0.
TEST(PrintSettingsViewModelTest, LayerEntriesInTheRecordsUnits) {
  struct Case {
    int units;
    int layerType;
    QStringList texts;
    int selected;
  };
  const Case cases[] = {
      {0, 1, {QStringLiteral("0.070 mm"), QStringLiteral("0.20 mm")}, 0},
      {1, 1, {QStringLiteral("0.003 in"), QStringLiteral("0.01 in")}, 0},
      {0, 0, {QStringLiteral("0.070 mm"), QStringLiteral("0.20 mm")}, 1},
      {2, 9, {QStringLiteral("0.003 in"), QStringLiteral("0.01 in")}, 0},
  };
  for (const Case& c : cases) {
    PrintSettingsFixture f;
    f.record->record.units = c.units;
    f.record->record.layerType = c.layerType;
    PrintSettingsViewModel panel(f.sources());
    panel.awakeFromNib();
    EXPECT_EQ(panel.layers().texts(), c.texts) << c.units;
    EXPECT_EQ(panel.layers().selected, c.selected) << c.units;
  }
  // Choosing the standard thickness stores its layer type and thickness.
  PrintSettingsFixture f;
  PrintSettingsViewModel panel(f.sources());
  panel.awakeFromNib();
  panel.layersComboBoxClicked(1);
  // The whole list of changes is compared, so this also shows that filling the boxes on awakening
  // wrote nothing to the record.
  EXPECT_EQ(f.record->changes, (QStringList{QStringLiteral("layerType 0"), QStringLiteral("layerValueForType 0")}));
}

// Choosing an entry stores its code, not its position. A choice equal to the stored value is
// written as well: the fixture starts with density 1, and choosing Strong still records density 1.
TEST(PrintSettingsViewModelTest, DensityAndPatternEntriesStoreTheirCodes) {
  struct Case {
    void (PrintSettingsViewModel::*choose)(int);
    QString entry;
    QString change;
  };
  const Case cases[] = {
      {&PrintSettingsViewModel::densityComboBoxClicked, QStringLiteral("Hollow"), QStringLiteral("density 0")},
      {&PrintSettingsViewModel::densityComboBoxClicked, QStringLiteral("Solid"), QStringLiteral("density 2")},
      {&PrintSettingsViewModel::densityComboBoxClicked, QStringLiteral("Strong"), QStringLiteral("density 1")},
      {&PrintSettingsViewModel::patternComboBoxClicked, QStringLiteral("Lines"), QStringLiteral("patterns 2")},
      {&PrintSettingsViewModel::patternComboBoxClicked, QStringLiteral("Diamond"), QStringLiteral("patterns 1")},
      {&PrintSettingsViewModel::patternComboBoxClicked, QStringLiteral("Honeycomb"), QStringLiteral("patterns 0")},
  };
  for (const Case& c : cases) {
    PrintSettingsFixture f;
    PrintSettingsViewModel panel(f.sources());
    panel.awakeFromNib();
    const bool density = c.choose == &PrintSettingsViewModel::densityComboBoxClicked;
    // The position is found by text because it differs from the code; in the density box, position
    // 1 is Solid with code 2.
    const int position = (density ? panel.density() : panel.patterns()).texts().indexOf(c.entry);
    ASSERT_GE(position, 0) << qPrintable(c.entry);
    (panel.*c.choose)(position);
    EXPECT_EQ(f.record->changes, QStringList{c.change});
    // Filled again, the box selects the stored entry.
    panel.populateDensityMenu();
    panel.populatePatternsMenu();
    EXPECT_EQ((density ? panel.density() : panel.patterns()).selected, position) << qPrintable(c.entry);
  }
  // A code no entry stands for selects none.
  PrintSettingsFixture f;
  f.record->record.density = 7;
  PrintSettingsViewModel panel(f.sources());
  panel.awakeFromNib();
  // Unlike the layer box, which falls back to its first entry, the density box leaves an unknown
  // code unselected.
  EXPECT_EQ(panel.density().selected, -1);
}

// Entries are made from usable cartridges, so positions shift when one is missing. With the left
// one unavailable, Blue stands at position 1 and still stores its cartridge code 1, while Off at
// position 0 stores -1.
TEST(PrintSettingsViewModelTest, SupportAndRaftEntriesListTheLoadedCartridges) {
  PrintSettingsFixture f;
  // No printer known: the boxes are not filled on awakening.
  PrintSettingsViewModel panel(f.sources());
  panel.awakeFromNib();
  EXPECT_TRUE(panel.supports().entries.isEmpty());
  // Filling by direct call works without a printer too and leaves Off as the single entry.
  panel.populateSupportsAndRaftsMenu();
  EXPECT_EQ(panel.rafts().texts(), QStringList{QStringLiteral("Off")});

  f.usePrinter(CurrentPrinterKind::Korvo3, "Unavailable", "Blue");
  f.record->record.supports = 0;  // a cartridge without an entry
  f.record->record.rafts = 1;
  panel.populateSupportsAndRaftsMenu();
  EXPECT_EQ(panel.supports().texts(), (QStringList{QStringLiteral("Off"), QStringLiteral("Blue")}));
  // Off is selected for the missing left cartridge, but the record is not corrected: the changes
  // checked at the end hold the two choices and no reset.
  EXPECT_EQ(panel.supports().selected, 0);
  EXPECT_EQ(panel.rafts().selected, 1);
  panel.supportsComboBoxClicked(1);
  panel.raftsComboBoxClicked(0);
  EXPECT_EQ(f.record->changes, (QStringList{QStringLiteral("supports 1"), QStringLiteral("rafts -1")}));
}

TEST(PrintSettingsViewModelTest, FoldsBackAndIgnoresChoicesWhileDisabled) {
  PrintSettingsFixture f;
  PrintSettingsViewModel panel(f.sources());
  panel.awakeFromNib();
  EXPECT_TRUE(panel.isOpened());
  // The first call folds the panel and returns the first height, 30; the second unfolds it and
  // returns 200.
  EXPECT_EQ(panel.toggle(30, 200), 30);
  EXPECT_EQ(panel.toggle(30, 200), 200);
  EXPECT_TRUE(panel.isOpened());

  panel.disablePrintSettings();
  // The same click is made twice, disabled and enabled, so the missing change here is due to the
  // disabling and not to the position.
  panel.densityComboBoxClicked(1);
  EXPECT_TRUE(f.record->changes.isEmpty());
  panel.enablePrintSettings();
  panel.densityComboBoxClicked(1);
  EXPECT_EQ(f.record->changes, QStringList{QStringLiteral("density 2")});
}

}  // namespace
