/*
 * Runs the same names through the three storage checks and compares them with the extension
 * validator. The two lists differ on purpose over part.zpb: the storage check refuses it, the
 * validator accepts it.
 */
#include "app/core/shelf/ModelFileTypes.h"

#include <gtest/gtest.h>

#include "app/core/shelf/QRNFileExtensionValidator.h"

namespace {

TEST(ModelFileTypesTest, StorageListHasNoPrintArchiveButTheValidatorHasIt) {
  struct Case {
    const char* name;
    bool supported;
    bool zpb;
    bool korvo3;
  };
  // Case is ignored and the part after the last dot decides. A name without a dot is taken whole,
  // so "stl" is supported and "part" is not. A korvo3 file passes all three checks.
  for (const Case c : {Case{"/x/Part.STL", true, false, false}, Case{"a.b.ply", true, false, false},
                       Case{"x.KORVO3", true, true, true}, Case{"part.zpb", false, true, false},
                       Case{"part", false, false, false}, Case{"stl", true, false, false}}) {
    const QString name = QLatin1String(c.name);
    EXPECT_EQ(StorageManagerFileTypes::isModelSupportedWithFileName(name), c.supported) << c.name;
    EXPECT_EQ(StorageManagerFileTypes::isZPBModelWithFileName(name), c.zpb) << c.name;
    EXPECT_EQ(StorageManagerFileTypes::isKorvo3FileName(name), c.korvo3) << c.name;
  }
  EXPECT_TRUE(QRNFileExtensionValidator::pathHasSupportedExtension(QStringLiteral("part.zpb")));
}

}  // namespace
