/*
 * Answers preset and firmware-version queries from one property list held in memory. Each query
 * calls load first, which reads the file the first time and does nothing afterwards. The preset of
 * an opened print file is kept apart from the list, set and cleared through the header's setters,
 * and does not depend on the list being readable.
 */
#include "app/adapters/system/SettingsPresetDefaults.h"

#include <QFile>
#include <QFileInfo>

#include "app/adapters/system/PropertyList.h"
#include "app/logging/QRNLogging.h"

namespace {

constexpr const char* kPresetsListName = "SettingsDefaultPreset.plist";

// The list's key of each preset type 1 to 4.
const char* presetKey(int type) {
  switch (type) {
    case PrintSettingsPresets::kCustom:
      return "Custom";
    case PrintSettingsPresets::kRegular:
      return "Regular";
    case PrintSettingsPresets::kBestQuality:
      return "BestQuality";
    case PrintSettingsPresets::kQuickDraft:
      return "QuickDraft";
    default:
      return nullptr;
  }
}

}  // namespace

SettingsPresetDefaults::SettingsPresetDefaults(QString documentsDirectory, QString resourcesDirectory)
    : documentsDirectory_(std::move(documentsDirectory)), resourcesDirectory_(std::move(resourcesDirectory)) {}

void SettingsPresetDefaults::load() {
  if (loaded_) return;
  // Set before reading, so a failed read is not repeated, nor its error logged again, on each
  // query.
  loaded_ = true;
  QString path = documentsDirectory_ + QLatin1Char('/') + QLatin1String(kPresetsListName);
  // The empty check matters: without it the path would become "/SettingsDefaultPreset.plist", at
  // the root of the file system.
  if (documentsDirectory_.isEmpty() || !QFileInfo::exists(path))
    path = resourcesDirectory_ + QLatin1Char('/') + QLatin1String(kPresetsListName);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || !QRNReadPropertyListDictionary(file.readAll(), list_)) {
    QRNLogError(QStringLiteral("Error reading plist: %1").arg(path));
    list_.clear();
    return;
  }
  readable_ = true;
}

std::optional<int> SettingsPresetDefaults::printSettingsDefaultSelected() {
  load();
  bool ok = false;
  const int type = list_.value(QStringLiteral("DefaultSetting")).toInt(&ok);
  // ok stays false when the key is absent or its value is no number, so a missing default is told
  // apart from a stored 0.
  return readable_ && ok ? std::optional<int>(type) : std::nullopt;
}

std::optional<PrintSettingsPreset> SettingsPresetDefaults::defaultSettingsOfType(int type) {
  load();
  // Answered before the list is consulted; empty until a print file's settings have been set.
  if (type == kOpenedPrintFile) return opened_;
  const char* key = presetKey(type);
  if (!key || !readable_) return std::nullopt;
  // A readable list lacking this preset gives an empty map, so the result is a preset with every
  // field 0, not nullopt.
  const QVariantMap values = list_.value(QLatin1String(key)).toMap();
  PrintSettingsPreset preset;
  preset.layers = values.value(QStringLiteral("Layers")).toDouble();
  preset.density = values.value(QStringLiteral("Density")).toInt();
  preset.fillPattern = values.value(QStringLiteral("FillPattern")).toInt();
  preset.supports = values.value(QStringLiteral("Supports")).toInt();
  preset.raft = values.value(QStringLiteral("Raft")).toInt();
  preset.layerType = values.value(QStringLiteral("LayerType")).toInt();
  return preset;
}

QString SettingsPresetDefaults::minFirmwareVersion() {
  load();
  return list_.value(QStringLiteral("minFirmwareVersion")).toString();
}

QString SettingsPresetDefaults::firmwareVersion() {
  load();
  return list_.value(QStringLiteral("firmwareVersion")).toString();
}
