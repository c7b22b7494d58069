// Model names as file-name parts: separators, control characters and
// leading dots never reach a path; the length is bounded.
#include <gtest/gtest.h>

#include "app/core/shelf/SafeFileName.h"

namespace {

TEST(SafeFileNameTest, NamesBecomeOneHarmlessComponent) {
  struct Case {
    QString name;
    QString safe;
  };
  for (const Case& c : {Case{QStringLiteral("Gear v2"), QStringLiteral("Gear v2")},
                        Case{QStringLiteral("../../etc/passwd"), QStringLiteral("_.._etc_passwd")},
                        Case{QStringLiteral("a\\b:c"), QStringLiteral("a_b_c")},
                        Case{QStringLiteral("line\nbreak\t"), QStringLiteral("line_break_")},
                        Case{QStringLiteral(".hidden"), QStringLiteral("hidden")},
                        Case{QStringLiteral(" .. "), QStringLiteral("model")}, Case{QString(), QStringLiteral("model")},
                        Case{QStringLiteral("Würfel ✓"), QStringLiteral("Würfel ✓")}}) {
    EXPECT_EQ(safeFileNameComponent(c.name), c.safe) << c.name.toStdString();
  }
}

TEST(SafeFileNameTest, LongNamesAreCutWithoutSplittingACharacter) {
  EXPECT_EQ(safeFileNameComponent(QString(300, QLatin1Char('x'))).size(), kMaxFileNameComponent);
  // A character outside the basic plane takes two UTF-16 units.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x99\x82");
  const QString name = QString(kMaxFileNameComponent - 1, QLatin1Char('y')) + emoji;
  const QString safe = safeFileNameComponent(name);
  EXPECT_EQ(safe, QString(kMaxFileNameComponent - 1, QLatin1Char('y')));
}

}  // namespace
