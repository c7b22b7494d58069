/*
 * Checks how build packages are written to an XML index and read back. Package and kThree supply
 * one fully filled build; the tests compare its document character by character, then read
 * documents and write them again to show that nothing stored is lost. Other tests give the reader
 * empty, unparsable and extremely deep input, which it has to survive by adding no builds. Reading
 * appends to the caller's list and returns 0 even for such input, so the growth of the list is
 * what tells the outcomes apart.
 */
#include "connectivity/Source/QRNZPBXMLIndex.h"
#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qrn_zpb_xml_index_test {

namespace {

using VarEze::Build;
using VarEze::Material;
using VarEze::QRNBuildPackage;
using VarEze::QRNZPBXMLIndex;

// Read in binary mode so that line ends are compared as stored. A file that cannot be opened gives
// an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The file paths carry the folder /h/ on purpose: the index must hold only the bare names, so
// /h/job.korvo3 is written as job.korvo3.
QRNBuildPackage Package(std::vector<Material> materials) {
  return QRNBuildPackage("/h/job.korvo3", "/h/iso.png", "/h/front.png", "/h/front.mrl",
                         "/h/front_g.mrl", 37.5f, "/h/", 12345, 1, 105, 0.07f, 2, -1, 132, 36.0f,
                         20.0f, 20.0375f, std::move(materials), Build("korvo", "914"));
}

// One material in use and two with code -1 and no amounts. All three are written, so an extruder
// without a material still gets its element.
const std::vector<Material> kThree = {
    {1, 80, 1234.5f, 0.0f, 35.25f}, {2, -1, 0, 0, 0}, {3, -1, 0, 0, 0}};

TEST(QRNZPBXMLIndexTest, WritesTheIndexDocument) {
  temp_folder::TempFolder folder;
  log_capture::LogCapture log;
  ASSERT_EQ(QRNZPBXMLIndex::serializeArchiveXML(folder.Path("index.xml"), {Package(kThree)}), 0);
  // The text fixes the order of the elements and the form of the numbers: 0.07f appears as 0.07
  // and 0.0f as 0, without padding zeros. The base path has no element.
  EXPECT_EQ(ReadText(folder.Path("index.xml")),
            "<?xml version=\"1.0\" ?>\n"
            "<build_package>\n"
            "    <build>\n"
            "        <type>korvo</type>\n"
            "        <version>914</version>\n"
            "        <build_file>job.korvo3</build_file>\n"
            "        <preview_isometric>iso.png</preview_isometric>\n"
            "        <preview_elevation>front.mrl</preview_elevation>\n"
            "        <preview_elevation_greyscale>front_g.mrl</preview_elevation_greyscale>\n"
            "        <preview_elevation_large>front.png</preview_elevation_large>\n"
            "        <materials>\n"
            "            <extruder1>\n"
            "                <code>80</code>\n"
            "                <length>1234.5</length>\n"
            "                <recycled>0</recycled>\n"
            "                <weight>35.25</weight>\n"
            "            </extruder1>\n"
            "            <extruder2>\n"
            "                <code>-1</code>\n"
            "                <length>0</length>\n"
            "                <recycled>0</recycled>\n"
            "                <weight>0</weight>\n"
            "            </extruder2>\n"
            "            <extruder3>\n"
            "                <code>-1</code>\n"
            "                <length>0</length>\n"
            "                <recycled>0</recycled>\n"
            "                <weight>0</weight>\n"
            "            </extruder3>\n"
            "        </materials>\n"
            "        <preview_elevation_filled_percent>37.5</preview_elevation_filled_percent>\n"
            "        <build_time>12345</build_time>\n"
            "        <build_style>1</build_style>\n"
            "        <layer_count>105</layer_count>\n"
            "        <layer_height>0.07</layer_height>\n"
            "        <hatch_pattern>2</hatch_pattern>\n"
            "        <supports>-1</supports>\n"
            "        <rafts>132</rafts>\n"
            "        <x_extents>36</x_extents>\n"
            "        <y_extents>20</y_extents>\n"
            "        <z_extents>20.0375</z_extents>\n"
            "    </build>\n"
            "</build_package>\n");
  EXPECT_EQ(
      log.Texts(VarEze::LogLevel::Verbose),
      std::vector<std::string>{"Successfully created the index file " + folder.Path("index.xml")});
}

TEST(QRNZPBXMLIndexTest, WritesAtMostThreeMaterialsAndNoMoreThanGiven) {
  temp_folder::TempFolder folder;
  const std::vector<Material> four = {
      {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {3, 3, 3, 3, 3}, {4, 4, 4, 4, 4}};
  // Covers none, fewer than three, exactly three and one too many: 0, 1, 3 and 4 given materials
  // are read back as 0, 1, 3 and 3.
  for (std::size_t given : {0u, 1u, 3u, 4u}) {
    ASSERT_EQ(QRNZPBXMLIndex::serializeArchiveXML(folder.Path("index.xml"),
                                                  {Package({four.begin(), four.begin() + given})}),
              0);
    std::vector<QRNBuildPackage> read;
    QRNZPBXMLIndex::deSerializeArchiveXML(ReadText(folder.Path("index.xml")).c_str(), read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].materials.size(), std::min<std::size_t>(given, 3)) << given;
  }
}

TEST(QRNZPBXMLIndexTest, ReadsWhatItWritesAndWritesItAgain) {
  temp_folder::TempFolder folder;
  QRNBuildPackage second = Package(kThree);
  // The second build differs in type and version, so swapped or repeated builds would be noticed.
  second.build = Build("VERDALO", "915");
  ASSERT_EQ(QRNZPBXMLIndex::serializeArchiveXML(folder.Path("a.xml"), {Package(kThree), second}),
            0);
  std::vector<QRNBuildPackage> read;
  ASSERT_EQ(QRNZPBXMLIndex::deSerializeArchiveXML(ReadText(folder.Path("a.xml")).c_str(), read), 0);
  ASSERT_EQ(read.size(), 2u);
  const QRNBuildPackage& p = read[0];
  EXPECT_EQ(p.buildFile, "job.korvo3");
  EXPECT_EQ(p.elevationPreviewLarge, "front.png");
  // The base path is not part of the document, so it comes back empty.
  EXPECT_EQ(p.basePath, "");
  EXPECT_EQ(p.build.type, "korvo");
  EXPECT_EQ(p.buildTime, 12345);
  EXPECT_FLOAT_EQ(p.layerHeight, 0.07f);
  ASSERT_EQ(p.materials.size(), 3u);
  EXPECT_EQ(p.materials[0].code, 80);
  EXPECT_FLOAT_EQ(p.materials[0].weight, 35.25f);
  EXPECT_EQ(read[1].build.type, "VERDALO");
  // Writing the list that was read must give the same text again. This holds because the names are
  // already without folders and the numbers survive the trip through text.
  ASSERT_EQ(QRNZPBXMLIndex::serializeArchiveXML(folder.Path("b.xml"), read), 0);
  EXPECT_EQ(ReadText(folder.Path("b.xml")), ReadText(folder.Path("a.xml")));
}

TEST(QRNZPBXMLIndexTest, ReadsWhateverTheDocumentHolds) {
  // The builds field is how many packages the text should add to the list.
  struct Case {
    const char* name;
    std::string text;
    std::size_t builds;
  };
  // Each of the 100000 start tags holds "/>" inside a quoted attribute. A scan for depth that
  // ignored quotes would take them for elements that close themselves and miss the nesting, which
  // could exhaust the stack of a recursive parser.
  const std::string deep = std::string("<build_package><build>") + [] {
    std::string nested;
    for (int i = 0; i < 100000; ++i) nested += "<a x='/>'>";
    return nested;
  }() + "</build></build_package>";
  // End tags with nothing open close nothing: they must not make room for
  // as many start tags after them.
  std::string unbalanced;
  // A depth count that went below zero here would stand at -100000, and the start tags that follow
  // would only bring it back to 0.
  for (int i = 0; i < 100000; ++i) unbalanced += "</a>";
  for (int i = 0; i < 100000; ++i) unbalanced += "<a>";
  // An end tag inside a comment closes nothing: each level is a real one.
  std::string commented = "<build_package><build>";
  // The comment runs from <!-- to -->, with "></a>" as its content. A scan that ended it at the
  // first > would see a closing tag and count every level as closed.
  for (int i = 0; i < 100000; ++i) commented += "<a><!--></a>-->";
  const Case cases[] = {
      {"empty", "", 0},
      {"another root", "<index><build/></index>", 0},
      {"unparsable", "<build_package><build><type>korvo</build></build_package>", 0},
      {"nested beyond any index", deep, 0},
      {"nested beyond any index behind end tags", unbalanced, 0},
      {"nested beyond any index behind comments", commented, 0},
      {"two builds of any name",
       "<build_package><x/><y><layer_count>4</layer_count></y></build_package>", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list starts with one package, which shows that the reader appends and does not clear it.
    std::vector<QRNBuildPackage> read(1);
    EXPECT_EQ(QRNZPBXMLIndex::deSerializeArchiveXML(c.text.c_str(), read), 0);
    EXPECT_EQ(read.size(), 1 + c.builds);  // appended to what the list held
  }

  // Materials are numbered by position whatever their names; a missing
  // element keeps its default, a number that cannot be read is 0.
  std::vector<QRNBuildPackage> read;
  // The first material has only a code and the second only an unreadable weight, so defaults and
  // failed numbers can be told apart within one build.
  QRNZPBXMLIndex::deSerializeArchiveXML(
      "<build_package><build><materials><left><code>82</code></left><e><weight>x</weight></e></"
      "materials>"
      "<rafts>7 rafts</rafts><build_time></build_time></build></build_package>",
      read);
  ASSERT_EQ(read.size(), 1u);
  const QRNBuildPackage& p = read[0];
  ASSERT_EQ(p.materials.size(), 2u);
  EXPECT_EQ(p.materials[0].extruder, 1);
  EXPECT_EQ(p.materials[0].code, 82);
  // The length is missing and keeps its default of -1, whereas the weight "x" below is present but
  // unreadable and becomes 0.
  EXPECT_EQ(p.materials[0].length, -1.0f);
  EXPECT_EQ(p.materials[1].extruder, 2);
  EXPECT_EQ(p.materials[1].code, -1);
  EXPECT_EQ(p.materials[1].weight, 0.0f);
  // Leading digits count and the rest is ignored, so "7 rafts" gives 7. An empty element counts as
  // unreadable: the build time is 0, while the absent layer count stays at -1.
  EXPECT_EQ(p.rafts, 7);
  EXPECT_EQ(p.buildTime, 0);
  EXPECT_EQ(p.layerCount, -1);
  // The default of this field is negative zero. It compares equal to 0.0f, so only the sign bit
  // shows that the default was kept.
  EXPECT_TRUE(p.xExtents == 0.0f && std::signbit(p.xExtents));
}

// The folder none does not exist, so the index cannot be opened for writing and the call returns
// 1.
TEST(QRNZPBXMLIndexTest, UnwritableIndexFails) {
  temp_folder::TempFolder folder;
  EXPECT_EQ(QRNZPBXMLIndex::serializeArchiveXML(folder.Path("none/index.xml"), {Package(kThree)}),
            1);
}

}  // namespace

}  // namespace qrn_zpb_xml_index_test
