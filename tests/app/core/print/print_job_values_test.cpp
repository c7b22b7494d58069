// The values a Print press is checked and configured with: the
// precondition alerts, the job's raft and support extruders, its printer
// code and extruder entries; the material code table; firmware versions;
// the printers' error alerts.
#include "app/core/print/PrintJobConfiguration.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/core/print/PrintPreconditions.h"
#include "app/core/print/PrinterErrorAlerts.h"
#include "app/core/printers/FirmwareVersion.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/ports/ModelViewer.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/scripted_alerts.h"

namespace {

// A printer whose cartridges carry these colour names and presences.
PrinterModel printerWith(const QString& left, const QString& right, bool present = true, bool offline = false) {
  PrinterModel printer;
  printer.isOffline = offline;
  // The first constructor argument is the cartridge's place: 0 is the left extruder and 1 the
  // right, which the configuration numbers 1 and 2.
  printer.cartridges = {std::make_shared<CartridgeModel>(0, QString(), left, 80.0),
                        std::make_shared<CartridgeModel>(1, QString(), right, 60.0)};
  // Both cartridges share one presence flag, so a printer with just one cartridge missing has to
  // be changed by the test after this call.
  for (const auto& cartridge : printer.cartridges) cartridge->isPresent = present;
  return printer;
}

TEST(PrintPreconditionsTest, FirstFailedConditionNamesItsAlert) {
  const PrinterModel ready = printerWith(QStringLiteral("Red"), QStringLiteral("Blue"));
  const PrinterModel empty = printerWith(QStringLiteral("Unavailable"), QStringLiteral("Unavailable"), false);
  // Its cartridges are as absent as those of the empty printer, yet it gets the alert about
  // colors, not the one about unavailable cartridges. The offline flag and the "Select material"
  // names are all that differ between the two.
  const PrinterModel offline =
      printerWith(QStringLiteral("Select material"), QStringLiteral("Select material"), false, true);
  struct Case {
    const PrinterModel* printer;
    bool models, printFile, outside;
    const char* message;  // null: printing goes on
    const char* button;
  };
  // Each row breaks one condition, so the message shows which check fired. A null printer is
  // refused like one with both cartridges unavailable. A print file stands in for models: the row
  // with no models but a print file passes, while the same printer with neither is told that
  // nothing is selected.
  const Case cases[] = {
      {&offline, true, false, false, "No colors assigned to the model, Please assign atleast one color to the model",
       "OK"},
      {&empty, true, false, false, "Can not create a print file as selected printer has both cartridges unavailable.",
       "OK"},
      {nullptr, true, false, false, "Can not create a print file as selected printer has both cartridges unavailable.",
       "OK"},
      {&ready, false, false, false,
       "There are no models selected for printing. Go to shelf , select the desired models and try printing again.",
       "OK"},
      {&ready, true, false, true,
       "Models selected for printing do not fit the bounds of the build plate. Please resize or reposition the models "
       "to fit the build plate and try printing again.",
       "Cancel"},
      {&ready, false, true, false, nullptr, nullptr},
      {&ready, true, false, false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // The last member, the list of models off the plate, stays empty here, so the outside flag
    // alone is enough to bring up the plate refusal.
    const std::optional<AlertRequest> alert = printPreconditionAlert({c.printer, c.models, c.printFile, c.outside, {}});
    if (!c.message) {
      EXPECT_FALSE(alert.has_value());
      continue;
    }
    // This must stop the test on an empty optional, because the next lines dereference it.
    ASSERT_TRUE(alert.has_value()) << c.message;
    EXPECT_EQ(alert->message, QLatin1String(c.message));
    EXPECT_EQ(alert->buttons, QStringList{QLatin1String(c.button)});
  }
}

// The plate refusal names every model outside the build volume and the
// sides it crosses, one line each.
TEST(PrintPreconditionsTest, ThePlateRefusalNamesTheModelsAndTheirSides) {
  const PrinterModel ready = printerWith(QStringLiteral("Red"), QStringLiteral("Blue"));

  // The sides are bit flags and may be combined. Horizontal sides are joined into one sentence,
  // with "edge" for one and "edges" for more: left, right and back give "left, right and back
  // edges". Bottom and top each have wording of their own, so back plus top gives two sentences on
  // the same line, each naming the model.
  struct Case {
    int sides;
    const char* line;
  } cases[] = {
      {PlateSideRight, "'peg' is past the right edge of the build plate."},
      {PlateSideLeft | PlateSideFront, "'peg' is past the left and front edges of the build plate."},
      {PlateSideLeft | PlateSideRight | PlateSideBack,
       "'peg' is past the left, right and back edges of the build plate."},
      {PlateSideBottom, "'peg' reaches below the build plate."},
      {PlateSideBack | PlateSideTop,
       "'peg' is past the back edge of the build plate. 'peg' is taller than the build volume."},
  };
  for (const Case& c : cases) EXPECT_EQ(modelOffPlateText({QStringLiteral("peg"), c.sides}), QLatin1String(c.line));

  // The outside flag is false here, so the refusal below comes from the filled list alone. Either
  // of the two inputs is enough.
  PrintPreconditionInputs inputs{&ready, true, false, false, {}};
  inputs.modelsOffPlate = {{QStringLiteral("peg"), PlateSideRight}, {QStringLiteral("part"), PlateSideBottom}};
  const std::optional<AlertRequest> alert = printPreconditionAlert(inputs);
  ASSERT_TRUE(alert.has_value());
  EXPECT_TRUE(alert->message.startsWith(QLatin1String("Models selected for printing do not fit the bounds")));
  EXPECT_EQ(alert->informativeText, QStringLiteral("'peg' is past the right edge of the build plate.\n"
                                                   "'part' reaches below the build plate."));
  // A print file from the shelf is not measured.
  inputs.showsPrintFile = true;
  EXPECT_FALSE(printPreconditionAlert(inputs).has_value());
}

TEST(PrintJobConfigurationTest, SettingsNameExtrudersOnlyWithAUsableCartridge) {
  struct Case {
    int raft, supports;
    const char* left;
    int raftId, supportsId;
    bool raftReset, supportsReset;
  };
  // Raft and supports are zero-based extruder choices with -1 for none, while the resulting ids
  // count from 1: raft 1 gives id 2. A choice is reset to -1 when its cartridge has a blank or
  // placeholder name, or when it points past the two cartridges, as raft 2 does. The reset flag
  // reports a choice that was dropped, so it stays false where the setting was -1 already.
  const Case cases[] = {
      {1, -1, "Red", 2, -1, false, false},
      {0, 1, "Red", 1, 2, false, false},
      {0, -1, "Select material", -1, -1, true, false},
      {-1, 0, "  ", -1, -1, false, true},
      {2, 0, "Unavailable", -1, -1, true, true},
  };
  for (const Case& c : cases) {
    // A new printer for each row, because generate writes color codes into the cartridges it is
    // given. The right one is White throughout, so a lost choice of extruder 1 or 2 comes from the
    // left name or from the range.
    PrinterModel printer = printerWith(QLatin1String(c.left), QStringLiteral("White"));
    PrintJobInputs inputs;
    inputs.settings = PrintSettingsValues{c.raft, c.supports, 0, 0.07f, 1};
    inputs.printer = &printer;
    const PrintJobConfigurationResult result = PrintJobConfiguration::generate(inputs);
    EXPECT_EQ(result.config.raftExtruderId, c.raftId) << c.raft << ' ' << c.left;
    EXPECT_EQ(result.config.supportsExtruderId, c.supportsId) << c.supports << ' ' << c.left;
    EXPECT_EQ(result.raftReset, c.raftReset) << c.raft << ' ' << c.left;
    EXPECT_EQ(result.supportsReset, c.supportsReset) << c.supports << ' ' << c.left;
  }
}

TEST(PrintJobConfigurationTest, WithoutSettingsTheDefaultsStayAndExtrudersNeedAMaterialCode) {
  PrinterModel printer = printerWith(QStringLiteral("Neon Orange"), QStringLiteral("Mauve"));
  // A nonzero code set beforehand shows that the color name decides: generate must overwrite it
  // when the name has no code.
  printer.cartridges[1]->colorCode = 77;
  PrintJobInputs inputs;
  inputs.printer = &printer;
  inputs.file1 = QStringLiteral("/h/cube_Left.stl");
  inputs.file2 = QStringLiteral("/h/cube_Right.stl");
  // The call changes the printer through the pointer in the inputs, so the cartridge checks
  // further down hold only after it.
  const SlicingJobConfig job = PrintJobConfiguration::generate(inputs).config;
  EXPECT_FLOAT_EQ(job.layerThickness, 0.07f);
  EXPECT_EQ(job.hatchType, 2);
  EXPECT_EQ(job.density, 0);
  EXPECT_EQ(job.raftExtruderId, -1);
  EXPECT_EQ(job.supportsExtruderId, -1);
  EXPECT_EQ(job.units, 0);
  // Both sides have a file, but "Mauve" has no material code, so the right extruder gets no entry
  // and its file is left out. "Neon Orange" is found as 140 although the table spells it "Neon
  // orange".
  ASSERT_EQ(job.extruderSettings.size(), 1);
  EXPECT_EQ(job.extruderSettings[0].id, 1);
  EXPECT_EQ(job.extruderSettings[0].material, 140);
  EXPECT_EQ(job.extruderSettings[0].modelPath, QStringLiteral("/h/cube_Left.stl"));
  // The code found is stored into the cartridge, none as 0.
  EXPECT_EQ(printer.cartridges[0]->colorCode, 140);
  EXPECT_EQ(printer.cartridges[1]->colorCode, 0);

  struct Kind {
    CurrentPrinterKind kind;
    int offlineType;
    int code;
  };
  // The offline type counts for the offline kind alone. The first two rows pair a connected
  // printer with the type that would give the other code: Verdalo with 0 still gives 5, and Korvo3
  // with 1 still gives 2.
  for (const Kind k : {Kind{CurrentPrinterKind::Verdalo, 0, 5}, Kind{CurrentPrinterKind::Korvo3, 1, 2},
                       Kind{CurrentPrinterKind::Offline, 1, 5}, Kind{CurrentPrinterKind::Offline, 0, 2}}) {
    EXPECT_EQ(PrintJobConfiguration::printerCode(k.kind, k.offlineType), k.code);
  }
}

TEST(CartridgeModelTest, MaterialCodesAndNamesGoBothWays) {
  struct Name {
    int code;
    const char* material;
    const char* display;
  };
  // The display name puts the color first and the material last. It is more than a swap of the two
  // halves: "VRD_RED" reads "Red VRD", with the color's case changed.
  for (const Name n : {Name{82, "PLA_Red", "Red PLA"}, Name{132, "ABS_Red", "Red ABS"}, Name{300, "VRD_RED", "Red VRD"},
                       Name{302, "VRD_Black", "Black VRD"}, Name{303, "VRD_Natural", "Natural VRD"},
                       Name{96, "PLA_Glow in the dark neon green", "Glow in the dark neon green PLA"},
                       Name{140, "ABS_Neon orange", "Neon orange ABS"}, Name{104, "PLA_Bronze", "Bronze PLA"}}) {
    EXPECT_EQ(CartridgeModel::getColorNameFromCode(n.code), QLatin1String(n.material));
    EXPECT_EQ(CartridgeModel::getColorNameWithoutUnderScoreFromCode(n.code), QLatin1String(n.display));
  }
  // Codes with no entry give "NA" in both forms, zero and negative ones included. 299 and 304 lie
  // directly beside the named codes 300 and 303.
  for (int code : {0, 75, 112, 131, 142, 299, 304, -1}) {
    EXPECT_EQ(CartridgeModel::getColorNameFromCode(code), QStringLiteral("NA")) << code;
    EXPECT_EQ(CartridgeModel::getColorNameWithoutUnderScoreFromCode(code), QStringLiteral("NA")) << code;
  }
  // The second argument is the material type: 0 for ABS, 1 for PLA, 3 for VRD. Case is ignored,
  // and the color must exist in that very material: "Natural" is 303 for type 3 but 0 for type 1.
  // A material name such as "PLA_Red" is not a color name and gives 0.
  EXPECT_EQ(CartridgeModel::getCodeFromColorName(QStringLiteral("red"), 1), 82);
  EXPECT_EQ(CartridgeModel::getCodeFromColorName(QStringLiteral("NAVY BLUE"), 0), 106);
  EXPECT_EQ(CartridgeModel::getCodeFromColorName(QStringLiteral("Natural"), 3), 303);
  EXPECT_EQ(CartridgeModel::getCodeFromColorName(QStringLiteral("Natural"), 1), 0);
  EXPECT_EQ(CartridgeModel::getCodeFromColorName(QStringLiteral("Green"), 3), 0);
  EXPECT_EQ(CartridgeModel::getCodeFromColorName(QStringLiteral("Red"), 2), 0);
  EXPECT_EQ(CartridgeModel::getCodeFromColorName(QStringLiteral("PLA_Red"), 1), 0);
  // Every code of the table comes back from its name and material.
  int codes = 0;
  for (int code = 1; code < 400; ++code) {
    const QString name = CartridgeModel::getColorNameFromCode(code);
    if (name == QLatin1String("NA")) continue;
    ++codes;
    const QString display = CartridgeModel::getColorNameWithoutUnderScoreFromCode(code);
    // The last word is the material and all before it the color, which may itself hold spaces:
    // "Glow in the dark neon green PLA" splits into "Glow in the dark neon green" and "PLA".
    const QString material = display.section(QLatin1Char(' '), -1);
    // Any word other than ABS or PLA is taken as type 3, so a further material in the table needs
    // its own branch here.
    const int type = material == QLatin1String("ABS") ? 0 : material == QLatin1String("PLA") ? 1 : 3;
    EXPECT_EQ(CartridgeModel::getCodeFromColorName(display.section(QLatin1Char(' '), 0, -2), type), code) << code;
  }
  // The count keeps the loop from passing with nothing checked, and it has to change whenever a
  // code is added or removed.
  EXPECT_EQ(codes, 50);
}

TEST(FirmwareVersionTest, ComponentsCompareAsWholeNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // 1.10 is newer than 1.9 because 10 is greater than 9, where a text comparison would say the
  // opposite. A missing component counts as 0, so 1.2 equals 1.2.0. Letters after the digits and
  // spaces around the version do not count.
  for (const Case c :
       {Case{"1.10", "1.9", 1}, Case{"1.9", "1.10", -1}, Case{"1.2", "1.2.0", 0}, Case{"2.0", "1.99.9", 1},
        Case{"1.2b", "1.2", 0}, Case{" 1.0 ", "1.0", 0}, Case{"1.0.1", "1.0", 1}}) {
    const int order = FirmwareVersion::compare(QLatin1String(c.a), QLatin1String(c.b));
    // Reduces the result to -1, 0 or 1, so the test relies on the sign and not on the size of the
    // number returned.
    EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " vs " << c.b;
  }
  // The offered version comes first and the installed one second; swapping them turns the answer
  // round. If either is empty, no update is reported.
  EXPECT_TRUE(FirmwareVersion::isUpdateAvailable(QStringLiteral("1.10"), QStringLiteral("1.9")));
  EXPECT_FALSE(FirmwareVersion::isUpdateAvailable(QStringLiteral("1.9"), QStringLiteral("1.10")));
  EXPECT_FALSE(FirmwareVersion::isUpdateAvailable(QString(), QStringLiteral("1.0")));
  EXPECT_FALSE(FirmwareVersion::isUpdateAvailable(QStringLiteral("1.0"), QString()));
}

TEST(PrinterErrorAlertsTest, EachErrorButCode202IsShownAfterItsHandlingAsASentence) {
  FakePrinters printers;
  ScriptedAlerts alerts;
  // The list knows device 2 by its name.
  PrinterListModel list;
  auto named = std::make_shared<PrinterModel>();
  named->deviceIndex = 2;
  named->printerName = QStringLiteral("Velmora Sim 127.0.0.2");
  list.append(named);
  // The constructor registers the object with the printers port, which the next check confirms
  // before errors[0] is used. Being declared last, it is destroyed before the port, the alerts and
  // the list it was given.
  PrinterErrorAlerts errorAlerts(printers, alerts, &list);
  ASSERT_EQ(printers.errors.size(), 1u);
  struct Case {
    PrinterError error;
    const char* shown;  // none: not shown
  };
  // The first number selects the sentence, and an unknown one such as 999 gets the general one.
  // The second is the device: 2 is found in the list and named, while -1 becomes "The printer".
  // The "%1" and the tags in a reason must come through unchanged, and an empty reason adds no
  // clause.
  const Case cases[] = {
      {{18, 2, 202, QStringLiteral("busy")}, nullptr},
      // The printer's own word is never the whole message.
      {{23, 2, 1, QStringLiteral("unsupported request")},
       "Velmora Sim 127.0.0.2 cannot rename itself: it does not support this command."},
      {{11, 2, 3, QStringLiteral("Printer busy")}, "Velmora Sim 127.0.0.2 cannot start the build now: it is busy."},
      // Any other reason follows the sentence, as plain text.
      {{17, -1, 17, QStringLiteral("Lab %1 <b>refused</b>")},
       "The printer could not report the build's progress. The printer's reason: \"Lab %1 <b>refused</b>\"."},
      {{999, 2, 18, QString()}, "Velmora Sim 127.0.0.2 could not do what was asked."},
  };
  for (const Case& c : cases) printers.errors[0]->printerErrorNotified(c.error);
  // Nothing may be shown inside the notification itself; the alerts appear once the event loop
  // runs.
  EXPECT_TRUE(alerts.asked.empty());
  QCoreApplication::processEvents();
  QStringList shown;
  for (const auto& asked : alerts.asked) {
    shown.append(asked.message);
    EXPECT_EQ(asked.icon, QStringLiteral("Actions-failed"));
  }
  QStringList expected;
  for (const Case& c : cases) {
    if (c.shown) expected.append(QString::fromUtf8(c.shown));
  }
  // Comparing whole lists checks the order too, and would catch an extra alert for code 202.
  EXPECT_EQ(shown, expected);
}

}  // namespace

#include "tests/app/fakes/fake_print_settings_presets.h"

namespace {

TEST(PrintJobConfigurationTest, SelectedTypeTakesTheCustomRecordOrItsPreset) {
  FakePrintSettingsPresets presets;
  // The record starts with the layer thickness and then the density. Its raft is 0 while the
  // custom record's is 1, so the raft value tells which source was used.
  presets.presets[3] = {0.1925, 2, 1, 1, 0, 0};
  const PrintSettingsValues custom{1, -1, 0, 0.07f, 1};
  // Type 1 returns the custom record. The list holds no preset 1, so a lookup there would have
  // given raft 0.
  EXPECT_EQ(PrintSettingsChoice::selectedPrintSettings(1, custom, presets)->raft, 1);
  const std::optional<PrintSettingsValues> premium = PrintSettingsChoice::selectedPrintSettings(3, custom, presets);
  ASSERT_TRUE(premium.has_value());
  EXPECT_EQ(premium->supports, 1);
  EXPECT_EQ(premium->raft, 0);
  EXPECT_EQ(premium->fillPattern, 1);
  EXPECT_FLOAT_EQ(premium->layers, 0.1925f);
  EXPECT_EQ(premium->density, 2);
  // A preset the list lacks reads 0; the settings of an opened print file
  // and unknown types keep the job's defaults.
  EXPECT_EQ(PrintSettingsChoice::selectedPrintSettings(4, custom, presets)->raft, 0);
  // These types give no value at all, which differs from the zeros of a missing preset: the result
  // has to be tested before it is dereferenced.
  for (int type : {5, 0, 9}) EXPECT_FALSE(PrintSettingsChoice::selectedPrintSettings(type, custom, presets)) << type;
}

}  // namespace
