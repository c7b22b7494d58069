/*
 * Builds the first level of the settings popover by switching on the printer kind. A known kind
 * gets freshly made rows, a height that fits their number and a console line, which is returned
 * here but not written. Nothing is cached, so two calls never share row objects.
 */
#include "app/core/settings/SettingsTier0Rows.h"

#include "app/core/base/LocalizedString.h"

namespace SettingsTier0Rows {

namespace {
// The key is translated here, so the title is fixed once the row is built; parentType keeps its
// default 0.
std::shared_ptr<SettingsViewData> row(int type, const char* key, bool hasChild, const char* image) {
  return std::make_shared<SettingsViewData>(type, PrintSettingsViewTypeTier0, localizedString(key), hasChild,
                                            QString::fromLatin1(image));
}
// A row is 40 points high.
constexpr int kThreeRowHeight = 120;
// Must follow the row count: 4 rows of 40 points give 160.
constexpr int kFourRowHeight = 160;
}  // namespace

std::optional<SettingsTier0> forPrinterKind(int kind) {
  SettingsTier0 tier0;
  switch (kind) {
    case 0:
      tier0.consoleLine = QStringLiteral("Initialize vrd settings ");
      // List order decides the position, not the type number: type 4 stands before type 3.
      tier0.rows = {row(1, "printSettings", true, "SettingsLayer"), row(2, "vrdkorvoinfo", true, "korvoinfo"),
                    row(4, "Recycle Statistics", false, "bottle"), row(3, "About", false, "SettingsAbout")};
      tier0.height = kFourRowHeight;
      return tier0;
    case 1:
      tier0.consoleLine = QStringLiteral("Initialize korvo settings ");
      tier0.rows = {row(1, "printSettings", true, "SettingsLayer"), row(2, "korvoinfo", true, "korvoinfo"),
                    row(3, "About", false, "SettingsAbout")};
      tier0.height = kThreeRowHeight;
      return tier0;
    case 2:
      tier0.consoleLine = QStringLiteral("Initialize korvo settings ");
      tier0.rows = {row(1, "printSettings", true, "SettingsLayer"), row(2, "offlienkorvoinfo", true, "korvoinfo"),
                    row(3, "About", false, "SettingsAbout")};
      tier0.height = kThreeRowHeight;
      return tier0;
    default:
      // An unknown kind gives no value rather than an empty list, so callers must test the result.
      return std::nullopt;
  }
}

}  // namespace SettingsTier0Rows
