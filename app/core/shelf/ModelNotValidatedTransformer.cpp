/*
 * Checks the value's type and pointer first, then returns the negated result of a three-part
 * validation test.
 */
#include "app/core/shelf/ModelNotValidatedTransformer.h"

#include "app/core/shelf/PrintabilityCheck.h"
#include "app/core/shelf/ShelfListModel.h"

QVariant ModelNotValidatedTransformer::transformedValue(const QVariant& value) const {
  if (value.metaType() != QMetaType::fromType<std::shared_ptr<QRNModel>>()) return QVariant();
  const auto row = value.value<std::shared_ptr<QRNModel>>();
  if (!row) return QVariant();
  // has_value must come before the dereference; a row without print options counts as not
  // validated.
  const bool validated = row->modelValidationComplete && row->supportedPrintOptions.has_value() &&
                         PrintabilityCheck::isPrintable(*row->supportedPrintOptions);
  return !validated;
}
