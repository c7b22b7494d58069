// Tells whether a shelf row is not validated for printing on the Korvo 3:
// YES unless the cloud finished validating it and its print options name
// "korvo3" (in any letter case); nothing for a value that is not a shelf
// row. Registered at launch as "ModelNotValidatedTransformer".
#pragma once

#include "app/core/shelf/ValueTransformer.h"

class ModelNotValidatedTransformer : public ValueTransformer {
 public:
  static constexpr const char* kName = "ModelNotValidatedTransformer";
  QVariant transformedValue(const QVariant& value) const override;
};
