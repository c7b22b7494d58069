/*
 * Checks the material lookups in both directions: a name gives a code, and a code gives back a
 * name and a material type. Single values are tried beside a walk through the whole table, which
 * compares each entry's type with the prefix of its name. A LogCapture around the type lookup
 * shows whether a code was accepted quietly or reported.
 */
#include "korvoit/job/MaterialCodes.h"
#include "tests/korvoit/job/reader_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using reader_fixture::LogCapture;

// Names match whole and by case: abs_red, a trailing space and the bare PLA each give -1.
TEST(MaterialCodes, NamesGiveCodes) {
  struct Case {
    const char* name;
    int code;
  } cases[] = {
      {"ABS_RED", 132},
      {"PLA_RED", 82},
      {"ABS_TEAL", 76},
      {"PLA_METALLIC_BRONZE", 104},
      {"ABS_METALLIC_BRONZE", 111},
      {"VERDALO_RED", 300},
      {"VERDALO_NATURAL", 303},
      {"WSS", 500},
      {"abs_red", -1},
      {"ABS_RED ", -1},
      {"", -1},
      {"PLA", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(GetCodeFromName(c.name), c.code) << c.name;
}

// The table both ways: 50 application names and "WSS", unique codes, and
// each name's prefix names the material type its code maps to.
TEST(MaterialCodes, TableRoundTripsAndTypesMatchNames) {
  using namespace korvoit::formats;
  const auto table = MaterialCodeTable();
  // A wrong size ends the test here, before entry 49 is read.
  ASSERT_EQ(table.size(), 51u);
  ASSERT_EQ(ApplicationMaterialCodeTable().size(), 50u);
  EXPECT_STREQ(ApplicationMaterialCodeTable().back().name, "VERDALO_NATURAL");
  EXPECT_STREQ(table.front().name, "ABS_RED");
  EXPECT_STREQ(table[49].name, "VERDALO_NATURAL");
  EXPECT_STREQ(table.back().name, "WSS");
  std::set<int> codes;
  for (const MaterialCodeEntry& entry : table) {
    SCOPED_TRACE(entry.name);
    // insert returns false for a code already in the set, which exposes a duplicate.
    EXPECT_TRUE(codes.insert(entry.code).second);
    EXPECT_EQ(GetCodeFromName(entry.name), entry.code);
    EXPECT_EQ(MaterialNameOfCode(entry.code), entry.name);
    const std::string name = entry.name;
    const int type = name.rfind("ABS_", 0) == 0       ? kMaterialTypeABS
                     : name.rfind("PLA_", 0) == 0     ? kMaterialTypePLA
                     : name.rfind("VERDALO_", 0) == 0 ? kMaterialTypeRPET
                                                      : kMaterialTypeWSS;
    LogCapture log;
    EXPECT_EQ(GetMaterialByCode(entry.code), type);
    EXPECT_TRUE(log.lines().empty());
  }
  EXPECT_EQ(MaterialNameOfCode(0), "");
}

// Plain type numbers 0, 1, 2 and 4 are accepted as codes. The -1 of an unknown name gives no type
// and no message, while 75, 112 and 304, next to the known 76, 111 and 303, are reported.
TEST(MaterialCodes, CodesGiveMaterialTypes) {
  struct Case {
    int code;
    int type;
    bool message;
  } cases[] = {
      {0, kMaterialTypeABS, false},   {1, kMaterialTypePLA, false},
      {2, kMaterialTypeRPET, false},  {4, kMaterialTypeWSS, false},
      {-1, kMaterialTypeNone, false}, {3, kMaterialTypeNone, true},
      {75, kMaterialTypeNone, true},  {112, kMaterialTypeNone, true},
      {142, kMaterialTypeNone, true}, {304, kMaterialTypeNone, true},
      {501, kMaterialTypeNone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A new capture per case keeps an earlier message from counting here.
    LogCapture log;
    EXPECT_EQ(GetMaterialByCode(c.code), c.type);
    EXPECT_EQ(log.contains("Material Err: Code " + std::to_string(c.code) + " is not a valid code"),
              c.message);
  }
}

}  // namespace
