// The formats between the application and korvoit, writer into reader: the
// job document as the application's writer makes it, read by korvoit's job
// reader; the build summary as korvoit writes it, read by its element names.
#include "formats/BuildSummaryFormat.h"
#include "formats/JobXmlFormat.h"
#include "korvoit/job/CconvergekorvoApp.h"
#include "korvoit/job/MaterialCodes.h"
#include "korvoit/job/VmXMLParams.h"
#include "korvoit/job/kvf.h"
#include "tests/korvoit/job/reader_fixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <sstream>
#include <string>

namespace formats_contract_test {

using namespace korvoit::formats;

// The job document through korvoit's job reader.
VmXMLParams Read(const std::string& text) {
  // A parse failure is reported with the whole document and the reader is still returned, so the
  // caller's own checks run on whatever was read.
  VmXMLParams reader;
  VmXMLParser parser(XC_KORVO_CREATION);
  EXPECT_TRUE(parser.parse(text.data(), text.size(), reader)) << text;
  return reader;
}

TEST(JobFormat, DefaultDocumentIsWrittenAsTheApplicationWritesIt) {
  // The full text is compared, so element order, the four-space indent and the number of decimals
  // are part of the contract. An empty extruder list adds no element at all.
  EXPECT_EQ(JobDocumentText(JobDocument()),
            "<?xml version=\"1.0\" ?>\n"
            "<Korvo_Creation>\n"
            "    <client_version>1.0.0</client_version>\n"
            "    <firmware_version>1.00</firmware_version>\n"
            "    <firmware_min_version>1.00</firmware_min_version>\n"
            "    <default_units>MM</default_units>\n"
            "    <default_raft_extruderID>1</default_raft_extruderID>\n"
            "    <default_supports_extruderID>1</default_supports_extruderID>\n"
            "    <default_korvo>KORVO3</default_korvo>\n"
            "    <default_layer_thickness>0.1925</default_layer_thickness>\n"
            "    <default_density>HOLLOW</default_density>\n"
            "    <default_hatch>LINES</default_hatch>\n"
            "    <x_size>0.0000</x_size>\n"
            "    <y_size>0.0000</y_size>\n"
            "</Korvo_Creation>\n");
}

TEST(JobFormat, EveryWrittenValueReadsBack) {
  JobDocument job;
  // Each value set here differs from the default document of the test above, so a field the writer
  // ignored would not pass by accident.
  job.clientVersion = "2.1.0";
  job.firmwareVersion = "1.20";
  job.firmwareMinVersion = "1.05";
  job.units = kUnitsInches;
  job.raftExtruder = -1;
  job.supportsExtruder = 2;
  job.korvo = kKorvo2;
  job.layerThickness = 0.07f;
  job.density = kDensitySolid;
  job.hatch = kHatchDiamond;
  job.xSize = 152.4f;
  job.ySize = 20.5f;
  // The names carry the characters XML must escape: &, <, >, both kinds of quote. The second entry
  // has no name and the third no material; both must come back as empty strings in their own
  // place, not be dropped.
  job.extruders = {{1, "ABS_RED", "/h/a&b <1>.stl"}, {2, "PLA_WHITE", ""}, {3, "", "/h/'q\".stl"}};
  const VmXMLParams reader = Read(JobDocumentText(job));
  EXPECT_EQ(reader.client_version, "2.1.0");
  EXPECT_EQ(reader.firmware_version, "1.20");
  EXPECT_EQ(reader.firmware_min_version, "1.05");
  EXPECT_EQ(reader.DefaultUnits, 0);
  EXPECT_EQ(reader.default_raft_extruderID, -1);
  EXPECT_EQ(reader.default_supports_extruderID, 2);
  EXPECT_EQ(reader.DefaultKorvo, 1);
  EXPECT_FLOAT_EQ(reader.default_layer_thickness, 0.07f);
  // The reader keeps the thickness as written too, with the writer's four decimals, beside the
  // parsed number.
  EXPECT_EQ(reader.layerThicknessText, "0.0700");
  EXPECT_EQ(reader.DefaultDensity, 2);
  EXPECT_EQ(reader.DefaultHatch, 2);
  EXPECT_FLOAT_EQ(reader.x_size, 152.4f);
  EXPECT_FLOAT_EQ(reader.y_size, 20.5f);
  // The loop below indexes both lists by the job's count, so the test has to stop here when the
  // sizes differ.
  ASSERT_EQ(reader.ExtruderInfoList.size(), job.extruders.size());
  for (std::size_t i = 0; i < job.extruders.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reader.ExtruderInfoList[i].id, job.extruders[i].id);
    EXPECT_EQ(reader.ExtruderInfoList[i].material, job.extruders[i].material);
    EXPECT_EQ(reader.ExtruderInfoList[i].name, job.extruders[i].name);
  }
}

TEST(JobFormat, ValueTextsAndWhatKorvoitMakesOfThem) {
  struct Case {
    const char* element;
    std::string text;
    int value;
  };
  // Several texts may give one number: lower and upper case are read alike in "mm" and "solid",
  // and the four printer names from kKorvo3 to kKorvoPro all become 3. These numbers are the job
  // reader's own and differ in places from those the summary words are made from.
  const Case cases[] = {
      {XC_DEFAULT_UNITS, kUnitsMillimetres, 1},
      {XC_DEFAULT_UNITS, "mm", 1},
      {XC_DEFAULT_UNITS, kUnitsInches, 0},
      {XC_DEFAULT_UNITS, "IN", 0},
      {XC_DEFAULT_KORVO, kKorvo, 0},
      {XC_DEFAULT_KORVO, kKorvo2, 1},
      {XC_DEFAULT_KORVO, kKorvo3, 3},
      {XC_DEFAULT_KORVO, kVerdalo, 3},
      {XC_DEFAULT_KORVO, kKorvoX, 3},
      {XC_DEFAULT_KORVO, kKorvoPro, 3},
      {XC_DEFAULT_DENSITY, kDensityHollow, 0},
      {XC_DEFAULT_DENSITY, kDensityStrong, 1},
      {XC_DEFAULT_DENSITY, kDensitySolid, 2},
      {XC_DEFAULT_DENSITY, "solid", 2},
      {XC_DEFAULT_HATCH, kHatchHex, 0},
      {XC_DEFAULT_HATCH, kHatchLines, 1},
      {XC_DEFAULT_HATCH, kHatchDiamond, 2},
      {XC_DEFAULT_HATCH, kHatchCross, 3},
      {XC_DEFAULT_HATCH, kHatchSpiral, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + c.text);
    JobDocument job;
    // Only the field under test is changed; the other three stay at their defaults, and the choice
    // further down reads back the matching member.
    if (c.element == XC_DEFAULT_UNITS) job.units = c.text;
    if (c.element == XC_DEFAULT_KORVO) job.korvo = c.text;
    if (c.element == XC_DEFAULT_DENSITY) job.density = c.text;
    if (c.element == XC_DEFAULT_HATCH) job.hatch = c.text;
    const VmXMLParams reader = Read(JobDocumentText(job));
    const int read = c.element == XC_DEFAULT_UNITS     ? reader.DefaultUnits
                     : c.element == XC_DEFAULT_KORVO   ? reader.DefaultKorvo
                     : c.element == XC_DEFAULT_DENSITY ? reader.DefaultDensity
                                                       : reader.DefaultHatch;
    EXPECT_EQ(read, c.value);
  }
}

// Every name of the application's table, written as an extruder's material,
// gives korvoit that name's code.
TEST(JobFormat, ApplicationMaterialNamesGiveTheirCodes) {
  JobDocument job;
  // Ids run 0, 1, 2, 3 and start again, so a longer table repeats them. The size check below
  // therefore also shows that the reader keeps one entry per written extruder and does not merge
  // entries by id.
  int id = 0;
  for (const MaterialCodeEntry& entry : ApplicationMaterialCodeTable())
    job.extruders.push_back({id++ % 4, entry.name, ""});
  const VmXMLParams reader = Read(JobDocumentText(job));
  ASSERT_EQ(reader.ExtruderInfoList.size(), ApplicationMaterialCodeTable().size());
  for (std::size_t i = 0; i < reader.ExtruderInfoList.size(); ++i) {
    const MaterialCodeEntry& entry = ApplicationMaterialCodeTable()[i];
    // Checked in both directions, name to code and code to name. The second one requires codes to
    // be unique in the table: with two names on one code, one of them would not come back.
    EXPECT_EQ(GetCodeFromName(reader.ExtruderInfoList[i].material), entry.code) << entry.name;
    EXPECT_EQ(MaterialNameOfCode(entry.code), entry.name);
  }
}

// The summary as korvoit stores it, read element by element the way the
// application reads it: every element has a text, and each value is the one
// the generator had.
TEST(SummaryFormat, WrittenSummaryReadsBackByItsElementNames) {
  CconvergekorvoApp app;
  app.writer = std::make_unique<kvf>("part.korvo3", &app, false);
  app.printerType = kPrinterKorvo3;
  app.firmwareVersion = "1.23";
  app.minFirmwareVersion = "1.10";
  // Height, layer count and thickness are deliberately not tied together: 63 layers of 0.1925
  // would make 12.1275, so finding 12.6 in the summary shows that the height comes from modelTop.
  app.modelTop = 12.6f;
  app.layerCount = 63;
  app.layerThickness = 0.1925f;
  // Slots 1 to 3 start at -1, and the third stays there to show what an extruder without material
  // looks like in the summary.
  for (int e = 1; e <= 3; ++e) app.materials[e].materialCode = -1;
  app.materials[1].materialCode = 82;
  app.materials[2].materialCode = 132;
  app.extruderWeight[1] = 12.5f;
  app.xSize = 20.0f;
  app.ySize = 30.5f;
  app.density = 1;
  app.hatchPattern = kHatchPatternLines;
  app.supportExtruder = 2;
  app.raftExtruder = 1;
  app.writer->totalMinutes = 95.9f;
  std::stringstream text, stored;
  // The order is fixed: CreateSummary fills the first stream, and copyKorvo takes it as input and
  // writes the second. The checks read the stored stream, which is the form the application gets.
  app.CreateSummary(text);
  app.writer->copyKorvo(text, stored, 0.0f, 0, 0, 0, 0, app);

  TiXmlDocument document;
  document.Parse(stored.str().c_str());
  ASSERT_FALSE(document.Error()) << document.ErrorDesc();
  const TiXmlElement* root = document.FirstChildElement(XC_KORVOSUMMARY_ROOT);
  ASSERT_NE(root, nullptr);
  // TinyXML's GetText returns null for an element without text, and a reader that uses the result
  // directly would fail on it. The loop names each such element.
  for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
    EXPECT_NE(e->GetText(), nullptr) << e->Value() << " has no text";
  // A missing element and an empty one both give "(missing)", which shows in a failed comparison.
  // Where the result goes through std::stof it throws instead, and the test fails by the
  // exception.
  const auto value = [&](const char* name) -> std::string {
    const TiXmlElement* e = root->FirstChildElement(name);
    return e != nullptr && e->GetText() != nullptr ? e->GetText() : "(missing)";
  };
  EXPECT_EQ(value(XC_KORVOSUMMARY_PMODEL), PrinterModelWord(kPrinterKorvo3));
  // The generator holds the bare number, and the summary puts a V in front of it.
  EXPECT_EQ(value(XC_KORVOSUMMARY_MINFIRMV), "V1.10");
  EXPECT_EQ(value(XC_KORVOSUMMARY_FIRMV), "V1.23");
  EXPECT_FLOAT_EQ(std::stof(value(XC_KORVOSUMMARY_HEIGHT)), 12.6f);
  EXPECT_EQ(value(XC_KORVOSUMMARY_LAYERCOUNT), "63");
  EXPECT_FLOAT_EQ(std::stof(value(XC_KORVOSUMMARY_LAYERHEIGHT)), 0.1925f);
  EXPECT_EQ(value(XC_KORVOSUMMARY_MCE1), "82");
  EXPECT_EQ(value(XC_KORVOSUMMARY_MCE2), "132");
  EXPECT_EQ(value(XC_KORVOSUMMARY_MCE3), "-1");
  EXPECT_FLOAT_EQ(std::stof(value(XC_KORVOSUMMARY_MWE1)), 12.5f);
  EXPECT_EQ(value(XC_KORVOSUMMARY_MWE2), "0");
  EXPECT_EQ(value(XC_KORVOSUMMARY_MWE3), "0");
  // Sizes are written in their shortest form, "20" and "30.5", unlike the job document, where they
  // have four decimals.
  EXPECT_EQ(value(XC_KORVOSUMMARY_LENGTH), "20");
  EXPECT_EQ(value(XC_KORVOSUMMARY_BREADTH), "30.5");
  EXPECT_EQ(value(XC_KORVOSUMMARY_DENSITY), DensityWord(1));
  EXPECT_EQ(value(XC_KORVOSUMMARY_PATTERN), PatternWord(kHatchPatternLines));
  // Supports and raft are given as the material code of their extruder, not as its number:
  // extruder 2 holds 132 and extruder 1 holds 82.
  EXPECT_EQ(value(XC_KORVOSUMMARY_SUPPORTS), "132");
  EXPECT_EQ(value(XC_KORVOSUMMARY_RAFT), "82");
  EXPECT_EQ(value(XC_KORVOSUMMARY_KORVOITV), Versions);
  // Minutes are cut, not rounded: 95.9 gives 95.
  EXPECT_EQ(value(XC_KORVOSUMMARY_TIME), "95");
}

TEST(SummaryFormat, WordsOfKorvoitsNumbers) {
  // Here KORVOPRO and VERDALO have numbers of their own, 5 and 6, although the job reader turns
  // both names into 3.
  EXPECT_STREQ(PrinterModelWord(1), "KORVO1");
  EXPECT_STREQ(PrinterModelWord(5), "KORVOPRO");
  EXPECT_STREQ(PrinterModelWord(6), "VERDALO");
  EXPECT_STREQ(DensityWord(0), "Hollow");
  EXPECT_STREQ(DensityWord(2), "Solid");
  EXPECT_STREQ(PatternWord(2), "Diamond");
  // Pattern 3 is Hex here, while the job reader gives 0 for hex and 3 for cross. The two
  // numberings must not be mixed; diamond is 2 in both.
  EXPECT_STREQ(PatternWord(3), "Hex");
  EXPECT_EQ(SummaryLayerDistanceElement(12), "Layer12_distance");
}

}  // namespace formats_contract_test
