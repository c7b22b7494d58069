/*
 * Checks the job file that a KorvoConfig saves for korvoit, comparing whole files as text rather
 * than parsing them. The default configuration is held against korvoit's own default document, and
 * a configuration with awkward values against a document built with TinyXML. A table of single
 * values covers the Utility functions that turn numbers and enum values into the words of the
 * file. The last test saves to a path that cannot be written and expects a failure status and one
 * logged error.
 */
#include "connectivity/Source/KorvoConfig.h"
#include "connectivity/Source/QRNXmlElementNames.h"
#include "formats/JobXmlFormat.h"
#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/temp_folder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace korvo_config_test {

namespace {

using namespace VarEze::Korvoit;

// Binary mode keeps line ends and control characters as they are in the file. A file that cannot
// be opened reads as an empty text, so the tests assert that saving worked before they compare two
// files.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The defaults live in two places, KorvoConfig here and JobDocument in korvoit. A default changed
// on one side alone makes this comparison fail.
TEST(KorvoConfigTest, DefaultConfigWritesTheDefaultJob) {
  temp_folder::TempFolder folder;
  ASSERT_EQ(CreateKorvoitInputXML(KorvoConfig(), folder.Path("job.xml")), 0);
  EXPECT_EQ(ReadText(folder.Path("job.xml")),
            korvoit::formats::JobDocumentText(korvoit::formats::JobDocument()));
}

// The job file is the document TinyXML's printer makes of the same elements,
// special and control characters of the texts included.
TEST(KorvoConfigTest, JobFileIsTheDocumentTinyXmlPrints) {
  temp_folder::TempFolder folder;
  // The values reach for the edges: markup characters, quotes, a tab and a carriage return in
  // texts, -1 as an extruder id, a negative size, and material code 0, which has no name. The 2
  // and the true after the density have no element in the expected document.
  const KorvoConfig config(
      "2.0 <beta>", "1.20", "1.05", ModelUnits::Inches, -1, 2, DeviceTypes::Verdalo, 0.07f,
      BuildDensity::Solid, 2, true, HatchType::Diamond,
      {{1, 86, "/h/a&b 'c' \"d\".stl"}, {2, 0, "/h/tab\there\r.stl"}, {3, 300, ""}}, 152.4f, -3.5f);
  ASSERT_EQ(config.Save(folder.Path("job.xml")), 0);

  TiXmlDocument document;
  document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
  auto* root = new TiXmlElement(VarEze::XC_KORVO_CREATION);
  document.LinkEndChild(root);
  // LinkEndChild hands each node to its parent, so the document frees them all. The files are
  // compared byte for byte, so the order of the add calls is the order the writer must keep.
  const auto add = [](TiXmlElement* parent, const char* name, const std::string& text) {
    auto* element = new TiXmlElement(name);
    // The text node is linked even when the text is empty: TinyXML then prints an opening and a
    // closing tag, where an element without children would get the short form.
    element->LinkEndChild(new TiXmlText(text));
    parent->LinkEndChild(element);
  };
  add(root, VarEze::XC_CLIENT_VERSION, "2.0 <beta>");
  add(root, VarEze::XC_FIRMWARE_VERSION, "1.20");
  add(root, VarEze::XC_FIRMWARE_MIN_VERSION, "1.05");
  add(root, VarEze::XC_DEFAULT_UNITS, "INCHES");
  add(root, VarEze::XC_DEFAULT_RAFT_EXTRUDER_ID, "-1");
  add(root, VarEze::XC_DEFAULT_SUPPORTS_EXTRUDER_ID, "2");
  add(root, VarEze::XC_DEFAULT_KORVO, "VERDALO");
  add(root, VarEze::XC_DEFAULT_LAYER_THICKNESS, "0.0700");
  add(root, VarEze::XC_DEFAULT_DENSITY, "SOLID");
  add(root, VarEze::XC_DEFAULT_HATCH, "DIAMOND");
  add(root, VarEze::XC_X_SIZE, "152.4000");
  add(root, VarEze::XC_Y_SIZE, "-3.5000");
  // The names for codes 86, 0 and 300, in the order of the extruders above.
  const char* materials[] = {"PLA_WHITE", "", "VERDALO_RED"};
  for (int i = 0; i < 3; ++i) {
    auto* extruder = new TiXmlElement(VarEze::XC_EXTRUDER);
    root->LinkEndChild(extruder);
    add(extruder, VarEze::XC_ID, std::to_string(config.extruderSettings[i].id));
    add(extruder, VarEze::XC_MATERIAL, materials[i]);
    add(extruder, VarEze::XC_NAME, config.extruderSettings[i].name);
  }
  ASSERT_TRUE(document.SaveFile(folder.Path("tinyxml.xml")));
  EXPECT_EQ(ReadText(folder.Path("job.xml")), ReadText(folder.Path("tinyxml.xml")));
}

TEST(KorvoConfigTest, ValueTexts) {
  struct Case {
    std::string text, expected;
  };
  // These helpers take an int so that the table can also pass numbers outside the enums. Such
  // numbers fall back to a fixed word: 6 and -1 give KORVO3, hatch 7 gives LINES, density 9 gives
  // HOLLOW and unit 2 gives MM.
  const auto korvo = [](int v) { return Utility::getKorvoTypeStr(static_cast<DeviceTypes>(v)); };
  const auto hatch = [](int v) { return Utility::getHatchTypeStr(static_cast<HatchType>(v)); };
  const auto density = [](int v) {
    return Utility::getDensityTypeStr(static_cast<BuildDensity>(v));
  };
  const auto units = [](int v) { return Utility::getUnitTypeStr(static_cast<ModelUnits>(v)); };
  const Case cases[] = {
      {korvo(0), "KORVO"},
      {korvo(1), "KORVO2"},
      {korvo(2), "KORVO3"},
      {korvo(3), "KORVOX"},
      {korvo(4), "KORVOPRO"},
      {korvo(5), "VERDALO"},
      {korvo(6), "KORVO3"},
      {korvo(-1), "KORVO3"},
      {hatch(0), "HEX"},
      {hatch(1), "DIAMOND"},
      {hatch(2), "LINES"},
      {hatch(7), "LINES"},
      {density(0), "HOLLOW"},
      {density(1), "STRONG"},
      {density(2), "SOLID"},
      {density(9), "HOLLOW"},
      {units(0), "MM"},
      {units(1), "INCHES"},
      {units(2), "MM"},
      {Utility::getMaterialTypeStr(86), "PLA_WHITE"},
      {Utility::getMaterialTypeStr(303), "VERDALO_NATURAL"},
      {Utility::getMaterialTypeStr(0), ""},
      {Utility::getMaterialTypeStr(500), ""},  // korvoit's own material, not the application's
      {Utility::getFileTypeStr(FileTypes::Stl), "STL"},
      {Utility::floatToString(0.1925f), "0.1925"},
      {Utility::floatToString(0.0f), "0.0000"},
      {Utility::intToString(-1), "-1"},
      {Utility::boolToString(true), "True"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
  // The count catches a material added or lost that the few codes sampled above would not show.
  EXPECT_EQ(Utility::materialCodes().size(), 50u);
}

TEST(KorvoConfigTest, UnwritableJobFileIsReported) {
  temp_folder::TempFolder folder;
  log_capture::LogCapture log;
  // The folder "missing" is never created, so opening the file for writing fails.
  const std::string path = folder.Path("missing/job.xml");
  EXPECT_NE(CreateKorvoitInputXML(KorvoConfig(), path), 0);
  EXPECT_EQ(log.Problems(), std::vector<std::string>{"Save: Could not write the job file " + path});
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

}  // namespace korvo_config_test
