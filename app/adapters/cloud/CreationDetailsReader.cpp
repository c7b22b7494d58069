/*
 * Flattens the nested JSON of one creation into a record. The small readers look up one key each
 * and write the field only when the value has a usable type, so an absent or unfit value leaves
 * the field as the new record had it. The groups at the top level are read first, then those of
 * the first model; without such a model the record goes back with the first part alone.
 */
#include "app/adapters/cloud/CreationDetailsReader.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>

#include "platform/Foundation/NumberRange.h"

namespace {

// A missing key or a value that is no object gives an empty object, so reads from a missing group
// find nothing and callers need no checks.
QJsonObject objectAt(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toObject(); }

// A string is taken as it is, even when empty, and a JSON number is accepted too; null, booleans,
// arrays and objects leave the field alone.
void readText(const QJsonObject& object, const char* key, StoreOptional<QString>& field) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (value.isString())
    field = value.toString();
  else if (value.isDouble())
    field = QString::number(value.toDouble());
}

// Numbers may come as JSON numbers or as their texts; a text such as "inf"
// or "nan" is none.
std::optional<double> numberOf(const QJsonValue& value) {
  if (value.isDouble()) return Foundation::FiniteNumberOf(value.toDouble());
  if (value.isString()) {
    bool ok = false;
    // The whole text must be a number once trimmed: " 12.5 " gives 12.5, while "12 mm" clears `ok`
    // and gives none.
    const double number = value.toString().trimmed().toDouble(&ok);
    if (ok) return Foundation::FiniteNumberOf(number);
  }
  return std::nullopt;
}

void readNumber(const QJsonObject& object, const char* key, StoreOptional<double>& field) {
  if (const auto number = numberOf(object.value(QLatin1String(key)))) field = *number;
}

void readInteger(const QJsonObject& object, const char* key, StoreOptional<qint64>& field) {
  if (const auto number = numberOf(object.value(QLatin1String(key)))) {
    // Two filters apply: the value must be a finite number, and WholeNumberOf must yield an
    // integer for it. Otherwise the field stays untouched.
    if (const auto whole = Foundation::WholeNumberOf(*number)) field = *whole;
  }
}

}  // namespace

CloudCreationRecord creationRecordFromDetails(const QJsonObject& creation) {
  CloudCreationRecord record;
  readText(creation, "Reference", record.modelReference);

  const QJsonObject basic = objectAt(creation, "BasicInfo");
  readText(basic, "Name", record.modelName);
  readInteger(basic, "Category", record.modelCategoryId);
  readInteger(basic, "SubCategory", record.modelSubCategoryId);
  readText(basic, "DescriptionLong", record.modelDescriptionLong);
  readText(basic, "DescriptionShort", record.modelDescriptionShort);
  readInteger(basic, "Status", record.modelStatusId);
  readText(basic, "Tags", record.modelTags);

  const QJsonObject thumbnail = objectAt(creation, "Thumbnail");
  readText(thumbnail, "UrlTiny", record.modelURLTiny);
  readText(thumbnail, "UrlSmall", record.modelURLSmall);
  readText(thumbnail, "UrlMedium", record.modelURLMedium);
  readText(thumbnail, "UrlLarge", record.modelURLLarge);

  const QJsonArray models = creation.value(QLatin1String("Model")).toArray();
  // A "Model" that is missing or no array reads as an empty array, so it also returns here with
  // the fields gathered so far.
  if (models.isEmpty() || !models.first().isObject()) return record;
  const QJsonObject first = models.first().toObject();
  readInteger(objectAt(first, "Pricing"), "Currency", record.modelCurrencyID);
  const QJsonObject geometry = objectAt(first, "Geometry");
  readNumber(geometry, "ExtentsX", record.geometryExtentsX);
  readNumber(geometry, "ExtentsY", record.geometryExtentsY);
  readNumber(geometry, "ExtentsZ", record.geometryExtentsZ);
  readNumber(geometry, "SurfaceArea", record.geometrySurfaceArea);
  readNumber(geometry, "Volume", record.geometryVolume);
  readText(geometry, "Unit", record.geometryUnits);
  const QJsonObject file = objectAt(first, "File");
  readText(file, "ItemFileReference", record.modelFileReference);
  readText(file, "Name", record.modelFileName);
  // The flag is accepted as a boolean, a text or a number, where 0 is false and 1 or -1 is true. A
  // missing or null value leaves the field as it was, which differs from false.
  const QJsonValue valid = objectAt(first, "Status").value(QLatin1String("Valid"));
  if (valid.isBool())
    record.modelValidationComplete = valid.toBool();
  else if (valid.isString())
    record.modelValidationComplete = CloudCreationRecord::truthValue(valid.toString());
  else if (valid.isDouble())
    record.modelValidationComplete = valid.toDouble() != 0;
  const QJsonValue options = first.value(QLatin1String("SupportedPrintOptions"));
  // An empty array still sets the field, to an empty text, whereas a missing key does not touch
  // it. ["a", "b"] becomes "a,b".
  if (options.isArray()) {
    QStringList texts;
    for (const QJsonValue& option : options.toArray()) texts.append(option.toString());
    record.supportedPrintOptions = texts.join(QLatin1Char(','));
  }
  readText(first, "Creator", record.modelCreator);
  readText(first, "ExternalUrl", record.modelWebLink);
  return record;
}
