/*
 * Runs Korvo print text through the binary writer and reader and checks what comes back. Good
 * input must yield the records that EncodeKorvoLine makes from each line by itself, and damaged
 * bytes must make ReadBinaryKorvo return false. The last test leaves the binary form aside and
 * checks kvf's geometry, layer lookup, time tally and summary filter.
 */
#include "korvoit/job/BinaryKorvo.h"
#include "korvoit/job/kvf.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Binary(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream out;
  EXPECT_TRUE(WriteBinaryKorvo(in, out));
  return out.str();
}

TEST(BinaryKorvo, LinesComeBackAsTheirRecords) {
  const std::string text =
      "^Firmware:V1.00\r\n"
      "G1 X1.235 Y-2.000 Z0.1235 F1800.0\r\n"
      "M108 S71.0\r\n"
      "#Vector T22\r\n"
      "M104 S241 P1\r\n"
      "M101\r\n"
      "G1 X5.000 Y6.000\r\n"
      "G1  X5.000\r\n"
      "M1x8 S1\r\n"
      "\r\n";
  std::istringstream in(Binary(text));
  std::vector<BinaryKorvoRecord> records;
  ASSERT_TRUE(ReadBinaryKorvo(in, records));
  ASSERT_EQ(records.size(), 10u);
  std::istringstream lines(text);
  std::string line;
  for (const BinaryKorvoRecord& r : records) {
    std::getline(lines, line);
    // Lines end in \r\n and getline takes off the \n alone, so the \r has to go too; an empty line
    // still holds that \r, which keeps pop_back valid.
    line.pop_back();
    EXPECT_EQ(r, EncodeKorvoLine(line)) << line;
  }
  EXPECT_EQ(records[0].opcode, kKorvoOpText);
  EXPECT_EQ(records[0].text, "^Firmware:V1.00");
  EXPECT_EQ(records[1].opcode, kKorvoOpMove);
  EXPECT_EQ(records[1].parameters,
            (std::vector<std::pair<char, float>>{
                {'X', 1.235f}, {'Y', -2.0f}, {'Z', 0.1235f}, {'F', 1800.0f}}));
  EXPECT_EQ(records[2].opcode, kKorvoOpSpeed);
  EXPECT_EQ(records[3].opcode, kKorvoOpVectorType);
  EXPECT_EQ(records[3].number, 22);
  EXPECT_EQ(records[4].opcode, kKorvoOpCommand);
  EXPECT_EQ(records[4].letter, 'M');
  EXPECT_EQ(records[4].number, 104);
  EXPECT_EQ(records[5].parameters.size(), 0u);
  EXPECT_EQ(records[6].opcode, kKorvoOpCommand) << "a G1 without Z and F is no move";
  EXPECT_EQ(records[7].opcode, kKorvoOpText);
  EXPECT_EQ(records[8].opcode, kKorvoOpText);
  EXPECT_EQ(records[9].text, "");
  // Magic, version and the first opcode, little-endian.
  const std::string bytes = Binary("M101\n");
  // The length 6 is given because the literal contains a zero byte, where the one-argument
  // constructor would stop.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\xA5\xA5\x01\x00\x03\x04", 6));
}

TEST(BinaryKorvo, DamagedInputIsRefused) {
  const std::string good = Binary("G1 X1.000 Y2.000 Z0.3000 F1800.0\n^Time: 5\n");
  std::string wrongMagic = good;
  wrongMagic[0] = 'x';
  std::string wrongVersion = good;
  wrongVersion[2] = 2;
  std::string unknown = good;
  unknown[4] = 0x7F;
  for (const std::string& bytes :
       {wrongMagic, wrongVersion, unknown, good.substr(0, good.size() - 2), good.substr(0, 10),
        std::string()}) {
    std::istringstream in(bytes);
    std::vector<BinaryKorvoRecord> records;
    EXPECT_FALSE(ReadBinaryKorvo(in, records)) << bytes.size();
  }
  // A text length beyond any line is refused before anything is sized by it.
  std::string huge = Binary("x\n");
  // Four header bytes and a two-byte opcode come first, so bytes 6 to 9 are the text length.
  huge[6] = huge[7] = huge[8] = huge[9] = '\xFF';
  std::istringstream in(huge);
  std::vector<BinaryKorvoRecord> records;
  EXPECT_FALSE(ReadBinaryKorvo(in, records));
}

TEST(KvfHelpers, GeometryLayersAndSummaryLines) {
  EXPECT_TRUE(kvf::collinear(0, 0, 1, 1, 2, 2));
  EXPECT_FALSE(kvf::collinear(0, 0, 1, 0, 0, 1));
  // The result is twice the area: legs of 1 enclose 0.5.
  EXPECT_FLOAT_EQ(kvf::area_Tri(0, 0, 1, 0, 0, 1), 1.0f);
  // From (1,1) to (4,5) is a distance of 5, so 2.5 lands halfway.
  const auto point = kvf::calculatePoint(1, 1, 4, 5, 2.5f);
  EXPECT_FLOAT_EQ(point.first, 2.5f);
  EXPECT_FLOAT_EQ(point.second, 3.0f);
  EXPECT_EQ(kvf::calculatePoint(1, 1, 1, 1, 2), (std::pair<float, float>{1, 1}));
  const auto onCircle = kvf::calculatePointOnCircle(2, 90);
  EXPECT_NEAR(onCircle.first, 0.0f, 1e-6);
  EXPECT_FLOAT_EQ(onCircle.second, 2.0f);

  kvf writer("job.korvo3", nullptr, false);
  writer.layerRecords = {{0.0f, 0, 0}, {0.2f, 1, 1}, {0.4f, 2, 2}};
  EXPECT_EQ(writer.getLayerNumber(0.4f), 2);
  EXPECT_EQ(writer.getLayerNumber(0.3f), -1);
  writer.AddTimeandDist(3, 4, 10);
  // The first call adds sqrt(9 + 16) = 5 of distance and 5 / 10 = 0.5 of time; a third argument of
  // 0 adds neither.
  writer.AddTimeandDist(3, 4, 0);
  EXPECT_FLOAT_EQ(writer.pathDistance, 5.0f);
  EXPECT_FLOAT_EQ(writer.pathTime, 0.5f);

  std::istringstream summary("<a>\n^Time: 3\r\nG1 X1\n^Material: 2\n");
  std::ostringstream lines;
  kvf::summaryOutput(summary, lines);
  // Lines starting with ^ pass and leave with \r\n whatever ending they had; the others are
  // dropped.
  EXPECT_EQ(lines.str(), "^Time: 3\r\n^Material: 2\r\n");
  EXPECT_EQ(kvf::stoi("42abc"), 42);
}

}  // namespace
