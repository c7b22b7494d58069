#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "korvoit/SupportGeneration/CRCdll.h"
#include "korvoit/SupportGeneration/ctl.h"
#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/support_state.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

namespace crc_test {

using namespace work_stl_fixture;

TEST(CalcCrc, RegisterWithoutFinalInversion) {
  const CCRC crc;
  // The common CRC-32 of "abc" is 0x352441C2; this register is its complement.
  EXPECT_EQ(crc.calcCRC("abc", 3), 0xCADBBE3Du);
  EXPECT_EQ(crc.calcCRC("abc", 0), CCRC::kInitialRegister);
  // "123456789": the standard check value 0xCBF43926, not inverted.
  EXPECT_EQ(crc.calcCRC("123456789", 9), ~0xCBF43926u);
  // Carrying the register on gives the same as one pass.
  EXPECT_EQ(CCRC::continueCRC(crc.calcCRC("ab", 2), "c", 1), 0xCADBBE3Du);
}

TEST(CalcCrc, SupportMarkerIsRegisterOverCount) {
  const CCRC crc;
  for (int count : {0, 1, 8, 123456}) {
    unsigned char bytes[4];
    std::memcpy(bytes, &count, 4);
    EXPECT_EQ(crc.CalculateSupportsCRC(count), crc.calcCRC(bytes, 4)) << count;
  }
}

class CrcFileTest : public TempDirTest {};

TEST_F(CrcFileTest, WriteAndCompareCheckValue) {
  const CCRC crc;
  const std::string path = Path("data.bin");
  WriteBytes(path, {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
  ASSERT_EQ(crc.writeCrcValue(path), 0);
  EXPECT_EQ(ReadBytes(path).size(), 15u);
  EXPECT_EQ(crc.CompareCRC(crc.calcCRC("hello world", 11), path), 0);
  EXPECT_EQ(crc.CompareCRC(crc.calcCRC("hello worle", 11), path), -2);

  EXPECT_EQ(crc.writeCrcValue(Path("missing.bin")), -1);
  EXPECT_EQ(crc.CompareCRC(0, Path("missing.bin")), -1);

  // A file of four bytes holds nothing but its check value.
  const std::string four = Path("four.bin");
  WriteBytes(four, {1, 2, 3, 4});
  EXPECT_EQ(crc.CompareCRC(CCRC::kInitialRegister, four), 0);
}

// A mesh written as binary STL carries "CRC " in its header, ready for the stamp.
TEST_F(CrcFileTest, StampAndValidateBinaryStl) {
  ResetMeshState();
  CTL mesh(0, 0);
  support_fixture::FillCtl(mesh, Box());
  const std::string path = Path("box.stl");
  const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  ASSERT_EQ(mesh.SaveCTLasBinarySTL(path, identity, 0, 3), 0);

  EXPECT_FALSE(mesh.crcValidateSTLFile(path));  // "CRC " with no number yet
  ASSERT_EQ(mesh.crcSTLFile(path), 0);
  EXPECT_TRUE(mesh.crcValidateSTLFile(path));
  // Stamping again replaces the stamp.
  ASSERT_EQ(mesh.crcSTLFile(path), 0);
  EXPECT_TRUE(mesh.crcValidateSTLFile(path));

  const std::vector<unsigned char> bytes = ReadBytes(path);
  const std::string text(reinterpret_cast<const char*>(bytes.data()), 80);
  const std::uint32_t expected = CCRC().calcCRC(bytes.data() + 84, 12 * 50);
  EXPECT_NE(text.find("3 CRC " + std::to_string(expected)), std::string::npos) << text;

  // Any change to the records breaks the stamp.
  std::vector<unsigned char> changed = bytes;
  changed[100] ^= 1;
  WriteBytes(path, changed);
  EXPECT_FALSE(mesh.crcValidateSTLFile(path));

  // Unreadable input: missing file, or fewer records than the count.
  WriteBytes(path, {changed.begin(), changed.end() - 1});
  EXPECT_EQ(mesh.crcSTLFile(path), -1);
  EXPECT_FALSE(mesh.crcValidateSTLFile(path));
  EXPECT_EQ(mesh.crcSTLFile(Path("missing.stl")), -1);
  EXPECT_FALSE(mesh.crcValidateSTLFile(Path("missing.stl")));
}

TEST_F(CrcFileTest, StampThatWouldNotFitIsRefused) {
  CTL mesh(0, 0);
  const std::string path = Path("long.stl");
  WriteBinaryStl(path, Box(), std::string(74, 'x') + " CRC ");  // 79 characters
  const std::vector<unsigned char> before = ReadBytes(path);
  EXPECT_EQ(mesh.crcSTLFile(path), -1);
  EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace crc_test
