// The print-file operations of the facade, apart from the printer: the job
// file it writes from the application's record, and failures that must reach
// the caller with the header left as it was.
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

#include "tests/connectivity/Source/command_fixture.h"
#include "tests/connectivity/Source/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qrn_bridge_print_files_test {

namespace {

// The texts of every element `name` of the document, in order.
std::vector<std::string> Elements(const std::string& xml, const std::string& name) {
  // Finds exact opening tags by plain text search, so a tag with attributes is not matched, and
  // "<id>" does not match inside a longer name such as "<default_raft_extruderID>".
  std::vector<std::string> found;
  const std::string open = "<" + name + ">";
  for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
    const std::size_t from = at + open.size();
    // The text ends at the next "</", whichever element that closes, so this suits only elements
    // that hold text and no children. With no "</" left, the length is huge and substr cuts it at
    // the end of the document.
    found.push_back(xml.substr(from, xml.find("</", from) - from));
  }
  return found;
}

// For elements that must occur exactly once. Otherwise the count comes back as text, for example
// "(0 found)" or "(2 found)", so the caller's comparison fails and shows why.
std::string Element(const std::string& xml, const std::string& name) {
  const std::vector<std::string> found = Elements(xml, name);
  if (found.size() == 1) return found.front();
  // Appended, not "(" + text: GCC 12 at -O3 warns falsely of an overlapping copy there.
  std::string count = "(";
  count += std::to_string(found.size());
  count += " found)";
  return count;
}

TEST(QRNBridgePrintFilesTest, FreshJobWithTwoExtrudersIsWrittenAsSet) {
  temp_folder::TempFolder folder;
  // Only the extruders are set here, so every default_ value expected below comes from a freshly
  // constructed config.
  QRNBridgeKorvoConfig config;
  config.addExtruderSettings(QRNBridgeExtruderSettings(1, 132, folder.Path("left.stl")));
  config.addExtruderSettings(QRNBridgeExtruderSettings(2, 86));  // no model
  ASSERT_EQ(QRNBridgeVarEzeWrapper().CreateKorvoitInputXML(config, folder.Path("job.xml")), 0);

  const std::string xml = command_fixture::ReadFile(folder.Path("job.xml"));
  EXPECT_NE(xml.find("<Korvo_Creation>"), std::string::npos) << xml;
  EXPECT_EQ(Element(xml, "default_units"), "MM");
  EXPECT_EQ(Element(xml, "default_korvo"), "KORVO3");
  EXPECT_EQ(Element(xml, "default_hatch"), "LINES");
  EXPECT_EQ(Element(xml, "default_density"), "HOLLOW");
  EXPECT_EQ(Element(xml, "default_raft_extruderID"), "-1");
  EXPECT_EQ(Element(xml, "default_supports_extruderID"), "-1");
  // Compared as text, so the four decimals are part of what is checked.
  EXPECT_EQ(Element(xml, "default_layer_thickness"), "0.0700");
  EXPECT_EQ(Element(xml, "client_version"), "1.0");
  EXPECT_EQ(Elements(xml, "id"), (std::vector<std::string>{"1", "2"}));
  // The extruder without a model still writes an empty name element, which keeps names and ids
  // paired by position.
  EXPECT_EQ(Elements(xml, "name"), (std::vector<std::string>{folder.Path("left.stl"), ""}));
}

TEST(QRNBridgePrintFilesTest, SettingsNumberedByTheApplicationReachTheJobFile) {
  struct Case {
    int hatch, density, units;
    const char* hatchText;
    const char* densityText;
    const char* unitsText;
  };
  // The last two rows also cover fallbacks: units 3 gives MM just as 0 does, and hatch 9 gives
  // LINES just as 2 does.
  const std::vector<Case> cases = {
      {0, 1, 1, "HEX", "STRONG", "INCHES"},
      {1, 2, 0, "DIAMOND", "SOLID", "MM"},
      {2, 0, 3, "LINES", "HOLLOW", "MM"},
      {9, 0, 0, "LINES", "HOLLOW", "MM"},
  };
  temp_folder::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hatch);
    QRNBridgeKorvoConfig config;
    config.defaultHatchType = c.hatch;
    config.defaultDensity = c.density;
    config.defaultUnits = c.units;
    // Each case writes to the same path, so the job file must be replaced; appended output would
    // make Element report "(2 found)".
    ASSERT_EQ(QRNBridgeVarEzeWrapper().CreateKorvoitInputXML(config, folder.Path("job.xml")), 0);
    const std::string xml = command_fixture::ReadFile(folder.Path("job.xml"));
    EXPECT_EQ(Element(xml, "default_hatch"), c.hatchText);
    EXPECT_EQ(Element(xml, "default_density"), c.densityText);
    EXPECT_EQ(Element(xml, "default_units"), c.unitsText);
  }
}

TEST(QRNBridgePrintFilesTest, FailuresReachTheCallerAndLeaveTheHeader) {
  temp_folder::TempFolder folder;
  QRNBridgeVarEzeWrapper bridge;
  EXPECT_NE(bridge.CreateKorvoitInputXML(QRNBridgeKorvoConfig(), folder.Path("missing/job.xml")),
            0);

  QRNBridgeKorvoHeader header;
  // Recognisable values, so that a header cleared or partly filled by a failing call differs from
  // the copy.
  header.printTime = 77;
  header.materialCodeE2 = 5;
  const QRNBridgeKorvoHeader before = header;

  // The sliced file does exist, so its absence cannot be what makes the call fail.
  command_fixture::WriteFile(folder.Path("part.korvo3"), "build");
  QRNBridgeKorvoZPBInput input;
  input.slicedFile = folder.Path("part.korvo3");
  input.basePath = folder.Path("");
  // No summary.
  EXPECT_NE(bridge.CreateKorvoZPBFile(folder.Path("part.zpb"), input, header), 0);
  EXPECT_EQ(header, before);

  command_fixture::WriteFile(folder.Path("broken.zpb"), "not a print file");
  EXPECT_NE(bridge.ReadKorvoZPBFile(folder.Path("broken.zpb"), folder.Path("iso.png"),
                                    folder.Path("front.png"), header),
            0);
  // Still the copy taken before the first failure: neither failing call may change the header.
  EXPECT_EQ(header, before);
}

}  // namespace

}  // namespace qrn_bridge_print_files_test
