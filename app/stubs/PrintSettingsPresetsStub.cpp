/*
 * Looks up one integer in a property list, documents folder first, then the resources directory;
 * the first file that opens decides, even when it yields nothing.
 */
#include "app/stubs/PrintSettingsPresetsStub.h"

#include <QFile>
#include <QStandardPaths>
#include <QVariantMap>

#include "app/adapters/system/QRNPropertyList.h"

namespace {
constexpr const char* kPresetsFileName = "SettingsDefaultPreset.plist";
constexpr const char* kDefaultSettingKey = "DefaultSetting";
}  // namespace

PrintSettingsPresetsStub::PrintSettingsPresetsStub(QString resourcesDirectory)
    : resourcesDirectory_(std::move(resourcesDirectory)) {}

std::optional<int> PrintSettingsPresetsStub::printSettingsDefaultSelected() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  for (const QString& folder : {documents, resourcesDirectory_}) {
    QFile file(folder + QLatin1Char('/') + QLatin1String(kPresetsFileName));
    // With an empty folder the path would start at the file system root, so it is skipped.
    if (folder.isEmpty() || !file.open(QIODevice::ReadOnly)) continue;
    QVariantMap presets;
    if (!QRNReadPropertyListDictionary(file.readAll(), presets)) return std::nullopt;
    bool ok = false;
    const int preset = presets.value(QLatin1String(kDefaultSettingKey)).toInt(&ok);
    // A missing key gives an invalid QVariant, toInt clears ok, and the caller gets nullopt, not
    // 0.
    return ok ? std::optional<int>(preset) : std::nullopt;
  }
  return std::nullopt;
}
