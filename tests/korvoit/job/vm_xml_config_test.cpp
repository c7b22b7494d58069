/*
 * Checks how configuration text becomes a Config, first from a plain string, then from an
 * enciphered file, then from the files installed in the tool folder. The import tests build XML
 * whose numbers tell where each mode came from, so a mode that lands in the wrong slot shows up as
 * a wrong number. The JobPrintMode tests use the same idea: MarkedConfig numbers the modes and
 * each choice is checked by the number it returns. File tests work in the folder of TempDirTest
 * and create a LogCapture before the import whose messages they check. The shipped-file tests need
 * the tool folder to be filled beforehand.
 */
#include "korvoit/base/BlowFishEnc.h"
#include "korvoit/base/CryptFile.h"
#include "korvoit/base/KeyText.h"
#include "korvoit/job/JobSettings.h"
#include "korvoit/job/MaterialCodes.h"
#include "korvoit/job/VelmoraConfig.h"
#include "korvoit/job/VmXMLConfig.h"
#include "tests/korvoit/job/reader_fixture.h"

#include "korvoit/SupportGeneration/parameters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using reader_fixture::LogCapture;
using reader_fixture::TempDirTest;
using Velmora::Config;
using Velmora::PrintMode;

// A print mode whose fields tell where it came from: its layer thickness and
// its hatch spacing (the mode's number in the file).
std::string Mode(const char* density, float thickness, int number) {
  // A stream prints floats with six significant digits, so 0.1925f is written as 0.1925 and reads
  // back as the same float. ExpectSlot relies on this when it compares thicknesses exactly.
  std::ostringstream out;
  out << "<" << density << "><KORVO_LAYER_THICKNESS>" << thickness
      << "</KORVO_LAYER_THICKNESS><Hatch_0_Spacing>" << number << "</Hatch_0_Spacing>"
      << "<SupportStyleFile>mode" << number << ".srg</SupportStyleFile></" << density << ">";
  return out.str();
}

// Numbers run on through the three densities: a section started at 6 holds modes 6, 7 and 8. The
// next section has to start 3 higher to keep the numbers unique.
std::string Section(const char* name, float thickness, int first) {
  return std::string("<") + name + ">" + Mode("Hollow", thickness, first) +
         Mode("Strong", thickness, first + 1) + Mode("Solid", thickness, first + 2) + "</" + name +
         ">";
}

// The pointers must stay in the order in which Section writes the densities, since the expected
// number is first plus the index. With first 12, solid must hold spacing 14 and mode14.srg.
void ExpectSlot(const Velmora::ConfigMaterial& slot, float thickness, int first) {
  const PrintMode* modes[] = {&slot.hollow, &slot.strong, &slot.solid};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("density " + std::to_string(i));
    EXPECT_EQ(modes[i]->KORVO_LAYER_THICKNESS, thickness);
    EXPECT_EQ(modes[i]->Hatch_0_Spacing, static_cast<float>(first + i));
    EXPECT_EQ(modes[i]->SupportStyleFile, "mode" + std::to_string(first + i) + ".srg");
  }
}

// Fifteen modes, an older printer's section and a few odd elements.
const std::string kFifteenModes =
    "<?xml version=\"1.0\"?>\n<Config><global>"
    "<Model> KORVO3 </Model><DefaultUnits>inches</DefaultUnits><PrintFill>AlmostHollow</PrintFill>"
    "<SupportAngleDeg>45</SupportAngleDeg><GridSize>50</GridSize>"
    "<BuildExtentXKor3>6.5</BuildExtentXKor3><CreateRaft>Yes</CreateRaft>"
    "<CreateSupports>1</CreateSupports><NewComp>true</NewComp><VelmoraCleanUp>false</"
    "VelmoraCleanUp>"
    "<HelpPDFFileName>Guide.pdf</HelpPDFFileName><NetworkKey>hidden</NetworkKey>"
    "<Misspelt>1</Misspelt></global>" +
    Section("ABS_KORVO_3_200", 0.1925f, 0) + Section("ABS_KORVO_3_070", 0.07f, 3) +
    // Everything from an older printer's section up to the next Korvo 3
    // section is skipped, global elements included.
    "<ABS_KORVO_2>" + Mode("Hollow", 0.3f, 90) + "</ABS_KORVO_2><GridSize>99</GridSize>" +
    Section("PLA_KORVO_3_200", 0.1925f, 6) + Section("PLA_KORVO_3_070", 0.07f, 9) +
    Section("RPET_KORVO_3_200", 0.1925f, 12) + "</Config>\n";

// Five sections of three modes fill the first five slots in file order. If the older printer's
// mode 90 were counted too, it would take the place of mode 6 and shift every mode after it.
TEST(ImportConfigurationText, FillsSlotsByPosition) {
  Config config;
  // The unknown element Misspelt does not make the import fail; 0 is the success value.
  ASSERT_EQ(ImportConfigurationText(kFifteenModes, config), 0);

  const Velmora::GlobalConfig& global = config.global;
  // The file has blanks around KORVO3, so this also covers trimming.
  EXPECT_EQ(global.KorvoModel, 3);
  EXPECT_EQ(global.DefaultUnits, 0);
  EXPECT_EQ(global.PrintFill, 0);
  EXPECT_EQ(global.SupportAngleDeg, 45);
  // The later GridSize of 99 follows the older printer's section and must be skipped with it.
  EXPECT_EQ(global.GridSize, 50);
  EXPECT_EQ(global.BuildExtentXKor3, 6.5f);
  // The text gives no Y extent, so 6.0 is a default and shows that the X value of 6.5 did not
  // spill over.
  EXPECT_EQ(global.BuildExtentYKor3, 6.0f);
  // The flags below are written as Yes, 1 and true in the file, and all three spellings must
  // switch a flag on.
  EXPECT_TRUE(global.CreateRaft);
  EXPECT_TRUE(global.CreateSupports);
  EXPECT_TRUE(global.NewComp);
  EXPECT_FALSE(global.VelmoraCleanUp);
  EXPECT_EQ(global.HelpPDFFileName, "Guide.pdf");

  ExpectSlot(config.absStandard, 0.1925f, 0);
  ExpectSlot(config.absFine, 0.07f, 3);
  ExpectSlot(config.plaStandard, 0.1925f, 6);
  ExpectSlot(config.plaFine, 0.07f, 9);
  ExpectSlot(config.rpetStandard, 0.1925f, 12);

  // A mode takes the file's values whole: what it leaves out is 0.
  EXPECT_EQ(config.absStandard.hollow.ShrinkFactorX, 0.0f);
  EXPECT_FALSE(config.absStandard.hollow.RemoveOverhangRegions);
  // Slots the file does not reach keep the defaults.
  const PrintMode defaults;
  // A freshly built PrintMode serves as the reference, so these checks stay right when a default
  // changes. Each line samples another slot, density and field.
  EXPECT_EQ(config.rpetFine.strong.KORVO_LAYER_THICKNESS, defaults.KORVO_LAYER_THICKNESS);
  EXPECT_EQ(config.wssStandard.solid.SupportStyleFile, defaults.SupportStyleFile);
  EXPECT_EQ(config.wssFine.hollow.ShrinkFactorZ, defaults.ShrinkFactorZ);
}

// A single mode carries one odd element per rule. The import must still return 0, so neither the
// unknown Bogus nor the empty number may fail the whole text.
TEST(ImportConfigurationText, ModeFieldsAndGlobalsOfTheReader) {
  const std::string text =
      "<Config><global><CreateRaft></CreateRaft></global><ABS_KORVO_3_200><Strong>"
      "<DiamondLayers>5</DiamondLayers><SkirtOffset>7</SkirtOffset><SkirtLayers>2</SkirtLayers>"
      "<RemoveOverhangRegions>true</RemoveOverhangRegions><NumberOfSkinsDB></NumberOfSkinsDB>"
      "<Bogus>1</Bogus><korvo_layer_thickness>0.3</korvo_layer_thickness>"
      "</Strong></ABS_KORVO_3_200></Config>";
  Config config;
  ASSERT_EQ(ImportConfigurationText(text, config), 0);
  // The first mode of the file, whatever its density element says.
  const PrintMode& first = config.absStandard.hollow;
  EXPECT_EQ(first.DiamondLayers, 1);   // kept as 0 or 1
  EXPECT_EQ(first.SkirtOffset, 0.0f);  // never taken from the file
  // SkirtLayers sits right beside SkirtOffset in the file and is read as written, so the 0 above
  // is a rule for that one field and not a lost mode.
  EXPECT_EQ(first.SkirtLayers, 2);
  EXPECT_TRUE(first.RemoveOverhangRegions);
  EXPECT_EQ(first.NumberOfSkinsDB, 0);  // empty number: ignored, so the reader's 0
  // The key is the name as written: only its first letter's case is free.
  EXPECT_EQ(first.KORVO_LAYER_THICKNESS, 0.0f);
  // A flag the reader never saw is off in the reader, and so in the configuration.
  EXPECT_FALSE(config.global.CreateRaft);
}

// The element name and its value match in capitals or small letters here, unlike the mode keys
// tested above. An unknown word leaves the type as it stands: alone it gives 3, after KORVO it
// gives 1.
TEST(ImportConfigurationText, PrinterTypeFromModel) {
  struct Case {
    const char* global;
    int printerType;
  } cases[] = {
      {"", 3},
      {"<Model>korvo2</Model>", 2},
      {"<MODEL>KORVO</MODEL>", 1},
      {"<Model>\n  KORVO3  \n</Model>", 3},
      {"<Model>KORVOX</Model>", 3},
      {"<Model>KORVO</Model><Model>KORVOX</Model>", 1},  // an unknown word changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.global);
    Config config;
    // A value that no case expects, so a result of 3 must have been written by the import and
    // cannot be a leftover default.
    config.global.KorvoModel = -5;
    ASSERT_EQ(ImportConfigurationText(
                  std::string("<Config><global>") + c.global + "</global></Config>", config),
              0);
    EXPECT_EQ(config.global.KorvoModel, c.printerType);
  }
}

// Adds a writer for files whose pad count is chosen by the test, even where it does not fit the
// text. This is how the limits of the trailer are reached.
class ImportConfiguration : public TempDirTest {
 protected:
  // Enciphers text as is (its length a multiple of 8) and appends a trailer
  // whose first byte is the given pad count.
  std::string WriteWithTrailer(const std::string& text, std::int8_t padCount) {
    // A copy is needed because encryptStream works on the bytes in place.
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    BlowFishEnc cipher(KorvoitCipherKey().c_str());
    cipher.encryptStream(bytes);
    // A pad count of -1 is stored as the byte 255.
    bytes.push_back(static_cast<std::uint8_t>(padCount));
    // Three zero bytes bring the trailer to four bytes in all.
    bytes.insert(bytes.end(), 3, 0);
    // The name is the same on each call, so a test has to import one file before it writes the
    // next.
    const std::string path = Path("ConfigurationKorvo123.xml");
    // EXPECT is used because the ASSERT macros only work in functions that return void.
    EXPECT_TRUE(WriteFileBytes(path, bytes).ok());
    return path;
  }
};

// The text goes to WriteEncipheredFile at its natural length, so padding and trailer are the
// writer's work here, and the import has to undo both.
TEST_F(ImportConfiguration, ReadsAFileEncipheredWithTheToolKey) {
  const std::vector<std::uint8_t> plain(kFifteenModes.begin(), kFifteenModes.end());
  const std::string path = Path("ConfigurationKorvo123.xml");
  ASSERT_TRUE(WriteEncipheredFile(path, plain, CryptLayout::Trailer, KorvoitCipherKey()).ok());
  LogCapture log;
  Config config;
  EXPECT_EQ(importConfiguration(config, path), 0);
  EXPECT_TRUE(log.contains("importing configuration from " + path));
  // The last section of the text is the one checked, so an end cut off or garbled by the
  // deciphering would be noticed.
  ExpectSlot(config.rpetStandard, 0.1925f, 12);
}

TEST_F(ImportConfiguration, PadCountDecidesTheTextEnd) {
  // 48 bytes: a document, blanks, and three bytes that break it unless dropped.
  const std::string text = "<Config><GridSize>7</GridSize></Config>";
  // The document has 39 characters, so 6 blanks and 3 brackets bring it to 48. Dropping 3 bytes
  // removes just the brackets, dropping 7 also takes 4 blanks, and dropping 2 leaves one bracket
  // that breaks the document.
  const std::string padded = text + std::string(48 - text.size() - 3, ' ') + "<<<";
  ASSERT_EQ(padded.size() % 8, 0u);

  struct Case {
    std::int8_t padCount;
    bool imported;
  } cases[] = {{3, true}, {7, true}, {0, false}, {2, false}, {9, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("pad count " + std::to_string(c.padCount));
    const std::string path = WriteWithTrailer(padded, c.padCount);
    LogCapture log;
    Config config;
    EXPECT_EQ(importConfiguration(config, path) == 0, c.imported);
    // A failed import leaves the default grid size of 10, which differs from the 7 in the file.
    EXPECT_EQ(config.global.GridSize, c.imported ? 7 : 10);
    // Only counts outside 0 to 7 are expected to be reported as such. With 0 and 2 the count is
    // valid and it is the remaining text that fails, so the message may differ.
    if (c.padCount < 0 || c.padCount > 7) {
      EXPECT_TRUE(log.contains("pad count"));
    }
  }
}

TEST_F(ImportConfiguration, UnreadableFilesKeepTheDefaults) {
  // Three bytes cannot even hold the four-byte trailer.
  WriteFileBytes(Path("short"), {1, 2, 3});
  // Nine is not a multiple of the 8-byte cipher block, so the length alone rules this file out.
  WriteFileBytes(Path("cut"), std::vector<std::uint8_t>(13, 0));  // 9 bytes of ciphertext
  WriteFileBytes(Path("plain.xml"),
                 std::vector<std::uint8_t>(kFifteenModes.begin(), kFifteenModes.end()));
  for (const char* name : {"missing", "short", "cut", "plain.xml"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    Config config;
    EXPECT_NE(importConfiguration(config, Path(name)), 0);
    // The plain file holds a grid size of 50 and thicknesses other than 0.2, so values taken from
    // it before the failure would show here.
    EXPECT_EQ(config.global.GridSize, 10);
    EXPECT_EQ(config.global.KorvoModel, 3);
    EXPECT_EQ(config.absStandard.strong.KORVO_LAYER_THICKNESS, 0.2f);
    EXPECT_GE(log.lines().size(), 2u);  // the import line and the reason
  }
}

// The configuration the build enciphers into the tool folder.
TEST(ShippedConfiguration, IsCompleteAndSound) {
  // The configuration and the support files are looked up in the folder that contains
  // KORVOIT_PATH.
  const fs::path toolFolder = fs::path(KORVOIT_PATH).parent_path();
  Config config;
  LogCapture log;
  // This has to stop the test on failure, as the checks below would otherwise run against built-in
  // defaults.
  ASSERT_EQ(importConfiguration(config, (toolFolder / kConfigurationFileName).string()), 0);

  const Velmora::GlobalConfig& global = config.global;
  EXPECT_EQ(global.KorvoModel, 3);
  EXPECT_EQ(global.DefaultUnits, 1);
  EXPECT_TRUE(global.CreateRaft);
  EXPECT_TRUE(global.CreateSupports);
  EXPECT_TRUE(global.NewComp);
  EXPECT_TRUE(global.VelmoraCleanUp);
  EXPECT_EQ(global.BuildExtentXKor3, 6.0f);
  EXPECT_EQ(global.BuildExtentYKor3, 6.0f);

  for (int slot = 0; slot < kPrintModeSlots; ++slot) {
    const Velmora::ConfigMaterial& material = *PrintModeSlot(config, slot);
    // Standard and fine slots alternate, starting with standard at 0. A new material therefore
    // needs a pair of slots in that order.
    const bool fine = slot % 2 == 1;
    const PrintMode* modes[] = {&material.hollow, &material.strong, &material.solid};
    for (int density = 0; density < 3; ++density) {
      SCOPED_TRACE("slot " + std::to_string(slot) + " density " + std::to_string(density));
      const PrintMode& mode = *modes[density];
      EXPECT_EQ(mode.KORVO_LAYER_THICKNESS, fine ? 0.07f : 0.1925f);
      // Parts may be enlarged by at most one percent and never shrunk.
      for (float shrink : {mode.ShrinkFactorX, mode.ShrinkFactorY, mode.ShrinkFactorZ}) {
        EXPECT_GE(shrink, 1.0f);
        EXPECT_LE(shrink, 1.01f);
      }
      EXPECT_GE(mode.NumberOfSkinsDB, 2);
      EXPECT_GE(mode.NumberOfSkinsUB, 2);
      EXPECT_GT(mode.MultipleBoundersOffset, 0.3f);  // about one 0.4 mm line
      EXPECT_LT(mode.MultipleBoundersOffset, 0.5f);
      EXPECT_GT(mode.LineWidthCompensation, 0.15f);  // half a line
      EXPECT_LT(mode.LineWidthCompensation, 0.25f);
      for (float spacing : {mode.Hatch_0_Spacing, mode.Hatch_1_Spacing, mode.Hatch_2_Spacing}) {
        EXPECT_GE(spacing, 0.4f);
        // Solid, density 2, must keep its lines close to one line width apart, while the other
        // densities may be as open as 6.
        EXPECT_LE(spacing, density == 2 ? 0.5f : 6.0f);
      }
      EXPECT_GT(mode.FractureDepth, 0.0f);
      // SupportStyleFile is a name relative to the tool folder, so a renamed support file fails
      // here for each mode that still uses the old name.
      EXPECT_TRUE(fs::is_regular_file(toolFolder / mode.SupportStyleFile)) << mode.SupportStyleFile;
    }
  }
  EXPECT_EQ(config.absFine.strong.SupportStyleFile, "FineABS_velmora.srg");
  EXPECT_EQ(config.plaFine.strong.SupportStyleFile, "FinePLA_velmora.srg");
  EXPECT_EQ(config.absStandard.strong.SupportStyleFile, "velmora.srg");
}

// Every line of the shipped support parameter files names a parameter and
// holds a value within its limits.
TEST(ShippedSupportParameters, NameKnownParametersWithinLimits) {
  const fs::path toolFolder = fs::path(KORVOIT_PATH).parent_path();
  for (const char* name : {"velmora.srg", "FinePLA_velmora.srg", "FineABS_velmora.srg"}) {
    SCOPED_TRACE(name);
    const fs::path path = toolFolder / name;
    // A new object for each file, so values read from one file cannot stand in for another's.
    PARAMETERS params;
    ASSERT_EQ(params.file_read(path.string()), 0);
    std::ifstream in(path);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
      ++lines;
      // Name and value are separated by a blank followed by a tab; a tab alone is not accepted.
      const std::size_t tab = line.find(" \t");
      ASSERT_TRUE(line.size() > 1 && line[0] == '-' && tab != std::string::npos) << line;
      // For a line with a dash, abc, a blank, a tab and 1.5, the separator is found at 4. The name
      // is then the 3 characters from 1, and the value starts at 6.
      const std::string parameter = line.substr(1, tab - 1);
      // If there is no number, stof throws and the test fails with that exception.
      const float value = std::stof(line.substr(tab + 2));
      // An unknown name has to stop the test before it is used to look up limits.
      ASSERT_GE(params.index(parameter), 0) << parameter;
      EXPECT_GE(value, params.Min(parameter)) << parameter;
      EXPECT_LE(value, params.Max(parameter)) << parameter;
    }
    // A parameter added to PARAMETERS therefore needs a line in all three files.
    EXPECT_EQ(lines, PARAMETERS::number_parameters);
  }
}

// The print-mode slots, each mode marked with a number.
Config MarkedConfig() {
  // Counting starts at 1, which leaves 0 free to stand for a mode that belongs to no slot.
  Config config;
  int marker = 0;
  for (int slot = 0; slot < kPrintModeSlots; ++slot) {
    Velmora::ConfigMaterial& material = *PrintModeSlot(config, slot);
    for (PrintMode* mode : {&material.hollow, &material.strong, &material.solid}) {
      mode->Hatch_0_Spacing = static_cast<float>(++marker);
      mode->KORVO_LAYER_THICKNESS = slot % 2 == 1 ? 0.07f : 0.1925f;
    }
  }
  return config;
}

TEST(JobPrintMode, ChoosesByMaterialResolutionAndDensity) {
  // Markers: slot s (0 absStandard, 1 absFine, 2 plaStandard, 3 plaFine,
  // 4 rpetStandard, 5 rpetFine, 6 wssStandard, 7 wssFine), density d:
  // 3 s + d + 1. 0 means the job's default mode.
  struct Case {
    int materialType;
    float jobThickness;
    int density;
    int marker;
  } cases[] = {
      {kMaterialTypeABS, 0.1925f, 1, 2},   {kMaterialTypeABS, 0.07f, 1, 5},
      {kMaterialTypePLA, 0.1925f, 0, 7},   {kMaterialTypePLA, 0.07f, 2, 12},
      {kMaterialTypeRPET, 0.1925f, 2, 15}, {kMaterialTypeRPET, 0.07f, 0, 16},
      {kMaterialTypeWSS, 0.1925f, 1, 20},  {kMaterialTypeWSS, 0.07f, 1, 23},
      {kMaterialTypeABS, 0.08f, 0, 4},     {kMaterialTypeABS, 0.0801f, 0, 1},
      {kMaterialTypeNone, 0.1925f, 1, 0},  {3, 0.1925f, 1, 0},
      {kMaterialTypeABS, 0.1925f, 3, 0},   {kMaterialTypePLA, 0.1925f, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("material " + std::to_string(c.materialType) + " thickness " +
                 std::to_string(c.jobThickness) + " density " + std::to_string(c.density));
    // Built anew for each case because the fill and the default mode are changed below.
    Config config = MarkedConfig();
    config.global.PrintFill = c.density;
    // The default mode's own spacing is 10, which is also the marker of plaFine hollow. Setting it
    // to 0 keeps the two apart.
    config.current.Hatch_0_Spacing = 0.0f;
    // The limit for fine is 0.08 inclusive: ABS hollow gives marker 4 at 0.08 but marker 1 at
    // 0.0801.
    const Velmora::JobSettings job = Velmora::JobSettingsFor(c.jobThickness);
    EXPECT_EQ(Velmora::JobPrintMode(config, job, c.materialType).Hatch_0_Spacing,
              static_cast<float>(c.marker));
  }
}

// Asks for PLA fine, then ABS standard, then PLA fine again, and the third answer must equal the
// first. With the default fill of 1, PLA fine is 3 * 3 + 1 + 1 = 11.
TEST(JobPrintMode, DependsOnNothingChosenBefore) {
  const Config config = MarkedConfig();
  const Velmora::JobSettings fine = Velmora::JobSettingsFor(0.07f);
  const Velmora::JobSettings standard = Velmora::JobSettingsFor(0.1925f);
  EXPECT_EQ(Velmora::JobPrintMode(config, fine, kMaterialTypePLA).Hatch_0_Spacing, 11.0f);
  EXPECT_EQ(Velmora::JobPrintMode(config, standard, kMaterialTypeABS).Hatch_0_Spacing, 2.0f);
  EXPECT_EQ(Velmora::JobPrintMode(config, fine, kMaterialTypePLA).Hatch_0_Spacing, 11.0f);
}

TEST(JobPrintMode, OnlyTheKorvo3HasPrintModes) {
  for (int printerType : {1, 2}) {
    Config config = MarkedConfig();
    config.global.KorvoModel = printerType;
    const Velmora::PrintMode& mode =
        Velmora::JobPrintMode(config, Velmora::JobSettings(), kMaterialTypeABS);
    // The result is a reference into the Config that was passed in, so it must not be used after
    // that Config is gone. Comparing addresses proves that no slot was chosen.
    EXPECT_EQ(&mode, &config.current);
    // MarkedConfig does not touch the current mode, so these are its built-in values.
    EXPECT_EQ(mode.ShrinkFactorX, 1.02f);
    EXPECT_EQ(mode.ShrinkFactorZ, 1.04f);
    EXPECT_EQ(mode.SupportStyleFile, "FineABS_velmora.srg");
    EXPECT_EQ(mode.Hatch_0_Spacing, 10.0f);
  }
}

// Types 2 and 3 return the stored text, while 1 and the unknown 0 get the fixed 1.09 whatever is
// stored.
TEST(GlobalConfig, FirmwareTextByPrinterType) {
  Velmora::GlobalConfig global;
  global.firmware_version = "2.00";
  const std::pair<int, const char*> cases[] = {{1, "1.09"}, {2, "2.00"}, {3, "2.00"}, {0, "1.09"}};
  for (const auto& [type, text] : cases) {
    global.KorvoModel = type;
    EXPECT_EQ(global.getFirmwareVersion(), text) << type;
  }
}

}  // namespace
