// The print job takes the chosen settings: the stored preset's, and for
// Custom the values chosen on the settings panel, kept in the object store
// from one session to the next, down to the job file korvoit reads.
#include "app/core/settings/PrintSettingsSources.h"

#include <gtest/gtest.h>

#include <QFile>

#include "app/adapters/printers/BridgePrintFilePacker.h"
#include "app/adapters/printers/BridgeWorker.h"
#include "app/core/print/PrintJobConfiguration.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/settings/PrintSettingsViewModel.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/fake_print_settings_presets.h"
#include "tests/app/fakes/fake_settings_list.h"
#include "tests/app/qt_wait.h"

namespace {

struct JobFixture {
  JobFixture() {
    presets.defaultPreset = 2;
    // The two presets differ in every value but the fourth, so a job shows which of them it was
    // built from.
    presets.presets.insert(2, PrintSettingsPreset{0.07, 1, 1, -1, -1, 1});
    presets.presets.insert(4, PrintSettingsPreset{0.1925, 0, 2, -1, 0, 0});
    printer.cartridges = {
        std::make_shared<CartridgeModel>(CartridgeModel::kMaterialABS, QString(), QStringLiteral("Red"), 80),
        std::make_shared<CartridgeModel>(CartridgeModel::kMaterialPLA, QString(), QStringLiteral("White"), 60)};
  }
  // Each call makes a new record over the store, so values set through one call reach the next
  // only by way of the store. The other pointers refer to the fixture's members, so the result
  // must not outlive the fixture.
  PrintSettingsSources sources() {
    PrintSettingsSources sources;
    sources.record = std::make_shared<StoredPrintSettings>(*store.storage);
    sources.presets = &presets;
    sources.settings = &settings;
    sources.printers = &printers;
    return sources;
  }
  SlicingJobConfig job() {
    PrintJobInputs inputs;
    inputs.settings = PrintSettingsChoice::jobSettings(sources());
    inputs.printer = &printer;
    inputs.printerKind = CurrentPrinterKind::Korvo3;
    return PrintJobConfiguration::generate(inputs).config;
  }

  ShelfStoreFixture store;
  FakePrintSettingsPresets presets;
  FakeSettingsList settings;
  PrinterListModel printers;
  PrinterModel printer;
};

TEST(PrintJobSettingsTest, PanelChoicesAreKeptAndReachTheJobFile) {
  JobFixture f;
  ASSERT_TRUE(f.store.opened);
  // With 1 stored, the job takes the values kept in the record. Density 2 and hatch 0, checked
  // below, are in neither of the fixture's presets, so they cannot come from there.
  f.settings.saveVelmoraData(1, QStringLiteral("com.velmora.printSettings"));
  {
    // The panel lives in this block only, so it is gone before the store is reopened and cannot
    // supply the values checked afterwards.
    PrintSettingsViewModel panel(f.sources());
    panel.awakeFromNib();
    panel.populateSupportsAndRaftsMenu();
    panel.layersComboBoxClicked(1);  // 0.20 mm
    // Rows are found by their text, so the test does not depend on the menu's order. The lists
    // must be filled by now, as indexOf gives -1 for a text it does not find.
    panel.densityComboBoxClicked(panel.density().texts().indexOf(QStringLiteral("Solid")));
    panel.patternComboBoxClicked(panel.patterns().texts().indexOf(QStringLiteral("Honeycomb")));
  }
  // Supports and raft as the popover stores them.
  f.sources().record->changeSupportsValueTo(1);
  f.sources().record->changeRaftsValueTo(0);

  // The next session reads them from the store.
  f.store.reopen();
  const CurrentPrintSettings kept = f.sources().current();
  EXPECT_EQ(kept.layerType, 0);
  // The layer height passes through a float, and 0.1925f widened to double is not the double
  // 0.1925, so a comparison with the plain literal would fail.
  EXPECT_DOUBLE_EQ(kept.layers, static_cast<double>(0.1925f));
  EXPECT_EQ(kept.density, 2);
  EXPECT_EQ(kept.patterns, 0);
  EXPECT_EQ(kept.supports, 1);
  EXPECT_EQ(kept.rafts, 0);

  const SlicingJobConfig job = f.job();
  EXPECT_FLOAT_EQ(job.layerThickness, 0.1925f);
  EXPECT_EQ(job.density, 2);
  EXPECT_EQ(job.hatchType, 0);
  // Extruder ids in a job count from 1 while the choices count from 0: supports 1 becomes 2 and
  // raft 0 becomes 1.
  EXPECT_EQ(job.supportsExtruderId, 2);
  EXPECT_EQ(job.raftExtruderId, 1);

  // The job file korvoit is given.
  BridgeWorker worker;
  BridgePrintFilePacker packer(*QRNBridgeVarEzeWrapper::sharedWrapper(), worker);
  const QString path = f.store.temp.path() + QStringLiteral("/job.xml");
  QObject context;
  // Here -1 means no answer yet; a packer that answered -1 would be taken for one still working,
  // and the wait would run out.
  int result = -1;
  packer.createKorvoitInputXML(job, path, &context, [&result](int answer) { result = answer; });
  ASSERT_TRUE(waitUntil([&] { return result != -1; }));
  ASSERT_EQ(result, 0);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray xml = file.readAll();
  for (const char* element : {"<default_raft_extruderID>1</default_raft_extruderID>",
                              "<default_supports_extruderID>2</default_supports_extruderID>",
                              "<default_layer_thickness>0.1925</default_layer_thickness>",
                              "<default_density>SOLID</default_density>", "<default_hatch>HEX</default_hatch>"}) {
    EXPECT_TRUE(xml.contains(element)) << element << "\n" << xml.constData();
  }
}

TEST(PrintJobSettingsTest, PresetsOtherThanCustomTakeThePresetsValues) {
  struct Case {
    QVariant stored;
    float layers;
    int density;
    int hatch;
    int raftExtruder;
  };
  // Nothing stored: the presets list's default (Standard).
  for (const Case& c : {Case{4, 0.1925f, 0, 2, 1}, Case{QVariant(), 0.07f, 1, 1, -1}}) {
    JobFixture f;
    f.settings.saveVelmoraData(c.stored, QStringLiteral("com.velmora.printSettings"));
    // The density kept in the record is set to 2, which neither case expects, so a job that took
    // the record's value in place of the preset's would fail.
    f.sources().record->changeDensityValueTo(2);
    const SlicingJobConfig job = f.job();
    EXPECT_FLOAT_EQ(job.layerThickness, c.layers);
    EXPECT_EQ(job.density, c.density);
    EXPECT_EQ(job.hatchType, c.hatch);
    // A raft value of -1 is not shifted to an extruder id: it stays -1, while the 0 of preset 4
    // becomes 1.
    EXPECT_EQ(job.raftExtruderId, c.raftExtruder);
  }
}

}  // namespace
