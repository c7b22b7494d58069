/*
 * Pins the list of accepted extensions, including its order, and how a path is matched against it.
 */
#include "app/core/shelf/QRNFileExtensionValidator.h"

#include <gtest/gtest.h>

namespace {

TEST(QRNFileExtensionValidatorTest, AcceptsTheListedExtensionsInAnyCaseByTheLastExtensionOnly) {
  EXPECT_EQ(QRNFileExtensionValidator::validExtensions(),
            (QStringList{"stl", "3dm", "obj", "3ds", "ply", "korvo3", "zpb"}));
  struct Case {
    const char* path;
    bool accepted;
  };
  // Only the file name's last dot counts: "model.stl.bak" is judged by "bak", and the dot in
  // "/dir.stl/readme" belongs to a folder. ".ply" passes with nothing before its dot.
  const Case cases[] = {
      {"/models/part.stl", true}, {"PART.STL", true},       {"box.Korvo3", true}, {"print.ZPB", true},
      {"a.b.obj", true},          {"model.stl.bak", false}, {"model", false},     {"/dir.stl/readme", false},
      {"model.", false},          {"archive.zip", false},   {".ply", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QRNFileExtensionValidator::pathHasSupportedExtension(QString::fromLatin1(c.path)), c.accepted) << c.path;
  }
}

}  // namespace
