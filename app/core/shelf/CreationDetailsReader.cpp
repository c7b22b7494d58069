/*
 * Fills a parsed model from a creation's JSON, walking its nested objects with small typed
 * readers. A nested object that is missing or of another type is read as an empty one, and a
 * reader that finds no usable value leaves its field untouched, so partial input gives a partial
 * model without checks at each step. The general fields are read first and therefore survive when
 * "Model" has no usable first element.
 */
#include "app/core/shelf/CreationDetailsReader.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>

#include "platform/Foundation/NumberRange.h"

namespace {

QJsonObject objectAt(const QJsonObject& object, const char* key) {
  return object.value(QLatin1String(key)).toObject();
}

void readText(const QJsonObject& object, const char* key, StoreOptional<QString>& field) {
  const QJsonValue value = object.value(QLatin1String(key));
  // A number is accepted where text is expected, so a "Reference" of 42 is read as "42". Other
  // types, null included, leave the field as it was.
  if (value.isString()) field = value.toString();
  else if (value.isDouble()) field = QString::number(value.toDouble());
}

// Numbers may come as JSON numbers or as their texts; a text such as "inf"
// or "nan" is none.
std::optional<double> numberOf(const QJsonValue& value) {
  if (value.isDouble()) return Foundation::FiniteNumberOf(value.toDouble());
  if (value.isString()) {
    bool ok = false;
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
    // Two filters apply in turn: the value must be a finite number, and WholeNumberOf must then
    // accept it. If either fails, the field is not assigned.
    if (const auto whole = Foundation::WholeNumberOf(*number)) field = *whole;
  }
}

}  // namespace

QRNParsedModel parsedModelFromCreationDetails(const QJsonObject& creation) {
  QRNParsedModel model;
  readText(creation, "Reference", model.modelReference);

  const QJsonObject basic = objectAt(creation, "BasicInfo");
  readText(basic, "Name", model.modelName);
  readInteger(basic, "Category", model.modelCategoryId);
  readInteger(basic, "SubCategory", model.modelSubCategoryId);
  readText(basic, "DescriptionLong", model.modelDescriptionLong);
  readText(basic, "DescriptionShort", model.modelDescriptionShort);
  readInteger(basic, "Status", model.modelStatusId);
  readText(basic, "Tags", model.modelTags);

  const QJsonObject thumbnail = objectAt(creation, "Thumbnail");
  readText(thumbnail, "UrlTiny", model.modelURLTiny);
  readText(thumbnail, "UrlSmall", model.modelURLSmall);
  readText(thumbnail, "UrlMedium", model.modelURLMedium);
  readText(thumbnail, "UrlLarge", model.modelURLLarge);

  const QJsonArray models = creation.value(QLatin1String("Model")).toArray();
  // Only the first element is tested; when it is not an object, later ones are not tried and the
  // fields below stay unassigned.
  if (models.isEmpty() || !models.first().isObject()) return model;
  const QJsonObject first = models.first().toObject();
  readInteger(objectAt(first, "Pricing"), "Currency", model.modelCurrencyID);
  const QJsonObject geometry = objectAt(first, "Geometry");
  readNumber(geometry, "ExtentsX", model.geometryExtentsX);
  readNumber(geometry, "ExtentsY", model.geometryExtentsY);
  readNumber(geometry, "ExtentsZ", model.geometryExtentsZ);
  readNumber(geometry, "SurfaceArea", model.geometrySurfaceArea);
  readNumber(geometry, "Volume", model.geometryVolume);
  readText(geometry, "Unit", model.geometryUnits);
  const QJsonObject file = objectAt(first, "File");
  readText(file, "ItemFileReference", model.modelFileReference);
  readText(file, "Name", model.modelFileName);
  const QJsonValue valid = objectAt(first, "Status").value(QLatin1String("Valid"));
  // The flag may come as a boolean, a text or a number. Texts are judged by truthValue, and a
  // number is true unless it is 0; for any other type the field is left alone.
  if (valid.isBool()) model.modelValidationComplete = valid.toBool();
  else if (valid.isString()) model.modelValidationComplete = QRNParsedModel::truthValue(valid.toString());
  else if (valid.isDouble()) model.modelValidationComplete = valid.toDouble() != 0;
  const QJsonValue options = first.value(QLatin1String("SupportedPrintOptions"));
  // The list is kept as one text joined with commas: "korvo3" and "zpb" become "korvo3,zpb". An
  // element that is not a string adds an empty piece. An empty array still assigns the field,
  // while a missing one does not, and ModelNotValidatedTransformer tests whether it has a value.
  if (options.isArray()) {
    QStringList texts;
    for (const QJsonValue& option : options.toArray()) texts.append(option.toString());
    model.supportedPrintOptions = texts.join(QLatin1Char(','));
  }
  readText(first, "Creator", model.modelCreator);
  readText(first, "ExternalUrl", model.modelWebLink);
  return model;
}
