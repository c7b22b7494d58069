/*
 * Works out what a settings row displays at the moment it is read. Both readers pick a set of
 * values by the row's parent, then turn the one matching the row's own type into a text or an
 * image name, which they store in the row and return. A density or pattern code outside the tables
 * is logged and leaves the previously stored result in place. The image reader also serves tier 3
 * rows, which need no settings at all.
 */
#include "app/core/settings/SettingsViewData.h"

#include "app/core/printers/PrinterModel.h"
#include "app/core/settings/PrintSettingsSources.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/logging/QRNLogging.h"

namespace {

// Serves both ways: raft and supports values are compared with it, and it is written to the record
// to switch them off.
constexpr int kSubtitleOff = -1;

// The settings a setting row shows, by the row's parent: the current record
// for Custom, the presets for Standard, Premium and Draft, the opened print
// file's for its list; nothing (all 0) for any other parent.
PrintSettingsPreset settingsOfParent(int parentType, const PrintSettingsSources& sources, const char* reader) {
  switch (parentType) {
    case PrintSettingsViewTypeCustom: {
      const CurrentPrintSettings record = sources.current();
      // Filled by position, so this order must match the members of PrintSettingsPreset; supports
      // comes before rafts.
      return PrintSettingsPreset{record.layers,   record.density, record.patterns,
                                 record.supports, record.rafts,   record.layerType};
    }
    case PrintSettingsViewTypeStandard:
    case PrintSettingsViewTypePremium:
    case PrintSettingsViewTypeDraft:
      // Turns a view type into a preset number by its distance from Custom, so both numberings
      // must run in the same order: a parent two places after Custom reads preset kCustom + 2. A
      // preset that cannot be found is replaced by a default one.
      return sources.preset(parentType - PrintSettingsViewTypeCustom + PrintSettingsPresets::kCustom)
          .value_or(PrintSettingsPreset{});
    case PrintSettingsViewTypeKorvoFile:
      return sources.preset(PrintSettingsPresets::kOpenedPrintFile).value_or(PrintSettingsPreset{});
    default:
      QRNLogWarn(QStringLiteral("settingsviewdata: %1, type %2 for printsettingsviewtypetier2 is not handled")
                     .arg(QLatin1String(reader))
                     .arg(parentType));
      return PrintSettingsPreset{};
  }
}

// The raft or supports value as text; an extruder without a usable
// cartridge reads "Unavailable" and the setting is switched off.
QString extruderSubtitle(int value, bool raft, const PrintSettingsSources& sources) {
  if (value == kSubtitleOff) return QStringLiteral("OFF");
  // Values 0 and 1 are looked up as extruders among the current cartridges; any value other than
  // these and off is treated as a colour code.
  if (value == 0 || value == 1) {
    if (sources.cartridgeUsable(value)) return sources.cartridgeColorName(value);
    // The record may be absent; the text is then still "Unavailable", but nothing is switched off.
    if (sources.record) {
      const CurrentPrintSettings record = sources.record->values();
      // Writes only while the record still has the setting on, so repeated reads cause no further
      // change. It is the current record that changes, even when the value being shown came from a
      // preset.
      if (raft && record.rafts != kSubtitleOff) sources.record->changeRaftsValueTo(kSubtitleOff);
      if (!raft && record.supports != kSubtitleOff) sources.record->changeSupportsValueTo(kSubtitleOff);
    }
    return QStringLiteral("Unavailable");
  }
  return CartridgeModel::getColorNameWithoutUnderScoreFromCode(value);
}

// These four tables are indexed directly by the stored codes 0 to 2, so names and images must keep
// the same order: pattern 0 is "Honeycomb" here and the hexagon image below.
const char* const kDensityNames[] = {"Hollow", "Strong", "Almost Solid"};
const char* const kPatternNames[] = {"Honeycomb", "Diamonds", "Lines"};
const char* const kDensityImages[] = {"SettingsDensityLight", "SettingsDensityMedium", "SettingsDensityStrong"};
const char* const kPatternImages[] = {"SettingsFillPatternHexagons", "SettingsFillPatternDiamonds",
                                      "SettingsFillPatternLines"};

// Guards the table lookups: 2 is the last index of each three-entry table, so a longer table needs
// a new bound here.
bool inRange(int code) { return code >= 0 && code <= 2; }

void warnNotHandled(const char* reader, int code, const char* setting) {
  QRNLogWarn(QStringLiteral("settingsviewdata: %1, type %2 for printsettingsviewtype%3 is not handled")
                 .arg(QLatin1String(reader))
                 .arg(code)
                 .arg(QLatin1String(setting)));
}

}  // namespace

QString SettingsViewData::subTitle(const PrintSettingsSources& sources) {
  // Returns before touching subTitle_, so a text given to setSubTitle on a row of another tier
  // stays stored but is not what this answers.
  if (viewType != PrintSettingsViewTypeTier2) return QString();
  // The parent is resolved before the row's type is looked at, so a tier 2 row under an unhandled
  // parent logs a warning and then goes on with default values.
  const PrintSettingsPreset settings = settingsOfParent(parentType, sources, "subtitle");
  switch (type) {
    case PrintSettingsViewTypeLayer: {
      // A Verdalo printer uses layer type 0 whatever the settings say. The units come from the
      // current record even when the row belongs to a preset.
      const int layerType = sources.isVerdaloPrinter() ? 0 : settings.layerType;
      subTitle_ = VPStorageManager::layersStringForUnit(sources.current().units, layerType);
      break;
    }
    case PrintSettingsViewTypeDensity:
      // A density of 3, for example, logs a warning and returns the text left by an earlier read
      // or by setSubTitle.
      if (inRange(settings.density))
        subTitle_ = QLatin1String(kDensityNames[settings.density]);
      else
        warnNotHandled("subtitle", settings.density, "density");
      break;
    case PrintSettingsViewTypeFillPattern:
      if (inRange(settings.fillPattern))
        subTitle_ = QLatin1String(kPatternNames[settings.fillPattern]);
      else
        warnNotHandled("subtitle", settings.fillPattern, "fillpattern");
      break;
    case PrintSettingsViewTypeRaft:
      subTitle_ = extruderSubtitle(settings.raft, true, sources);
      break;
    case PrintSettingsViewTypeSupports:
      subTitle_ = extruderSubtitle(settings.supports, false, sources);
      break;
    default:
      // Unlike an out-of-range code, a row type without a case clears the text kept from before.
      subTitle_ = QString();
      break;
  }
  return subTitle_;
}

QString SettingsViewData::thumbImageName(const PrintSettingsSources& sources) {
  // A tier 3 row stands for one possible choice, so its image depends only on its parent and its
  // own type, not on the current settings.
  if (viewType == PrintSettingsViewTypeTier3) {
    struct Image {
      int parent;
      int type;
      const char* name;
    };
    static const Image images[] = {
        {PrintSettingsViewTypeLayer, PrintSettingsViewTypeLayerFine, "SettingsLayer"},
        {PrintSettingsViewTypeLayer, PrintSettingsViewTypeLayerStandard, "SettingsLayer200"},
        {PrintSettingsViewTypeDensity, PrintSettingsViewTypeDensityHollow, "SettingsDensityLight"},
        {PrintSettingsViewTypeDensity, PrintSettingsViewTypeDensityStrong, "SettingsDensityMedium"},
        {PrintSettingsViewTypeDensity, PrintSettingsViewTypeDensityAlmostSolid, "SettingsDensityStrong"},
        {PrintSettingsViewTypeFillPattern, PrintSettingsViewTypePatternLines, "SettingsFillPatternLines"},
        {PrintSettingsViewTypeFillPattern, PrintSettingsViewTypePatternDiamonds, "SettingsFillPatternDiamonds"},
        {PrintSettingsViewTypeFillPattern, PrintSettingsViewTypePatternHoneycomb, "SettingsFillPatternHexagons"},
    };
    const char* setting = parentType == PrintSettingsViewTypeLayer         ? "layer"
                          : parentType == PrintSettingsViewTypeDensity     ? "density"
                          : parentType == PrintSettingsViewTypeFillPattern ? "fillpattern"
                                                                           : nullptr;
    // Other parents have no entries in the table; their rows keep the stored image and no warning
    // is logged.
    if (!setting) return thumbImageName_;
    for (const Image& image : images) {
      if (image.parent == parentType && image.type == type) return thumbImageName_ = QLatin1String(image.name);
    }
    warnNotHandled("thumbimagename", type, setting);
    return thumbImageName_;
  }
  if (viewType != PrintSettingsViewTypeTier2) return thumbImageName_;
  const PrintSettingsPreset settings = settingsOfParent(parentType, sources, "thumbimagename");
  switch (type) {
    case PrintSettingsViewTypeLayer: {
      // The image follows the current record's layer type, for presets too.
      const int layerType = sources.current().layerType;
      // Layer types other than 0 and 1 leave the stored image unchanged, without a warning.
      if (layerType == 1) thumbImageName_ = QStringLiteral("SettingsLayer");
      if (layerType == 0) thumbImageName_ = QStringLiteral("SettingsLayer200");
      break;
    }
    case PrintSettingsViewTypeDensity:
      if (inRange(settings.density))
        thumbImageName_ = QLatin1String(kDensityImages[settings.density]);
      else
        warnNotHandled("thumbimagename", settings.density, "density");
      break;
    case PrintSettingsViewTypeFillPattern:
      if (inRange(settings.fillPattern))
        thumbImageName_ = QLatin1String(kPatternImages[settings.fillPattern]);
      else
        warnNotHandled("thumbimagename", settings.fillPattern, "fillpattern");
      break;
    case PrintSettingsViewTypeRaft:
      // Only -1 counts as off; extruder numbers and colour codes alike give the ON image. Unlike
      // the subtitle, this neither checks the cartridge nor changes the record.
      thumbImageName_ =
          settings.raft == kSubtitleOff ? QStringLiteral("SettingsRaftOff") : QStringLiteral("SettingsRaftON");
      break;
    case PrintSettingsViewTypeSupports:
      thumbImageName_ = settings.supports == kSubtitleOff ? QStringLiteral("SettingsSupportOff")
                                                          : QStringLiteral("SettingsSupportON");
      break;
    default:
      break;
  }
  return thumbImageName_;
}
