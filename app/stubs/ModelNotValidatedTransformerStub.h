// Stand-in for the shelf's validation transformer until the shelf brings
// its own: the value passes unchanged.
#pragma once

#include "app/core/shelf/QRNValueTransformer.h"

class ModelNotValidatedTransformerStub : public QRNValueTransformer {
 public:
  QVariant transformedValue(const QVariant& value) const override { return value; }
};
