// A cloud creation's details as the REST service answers them (the
// "Creation" object) read into a parsed model: each value only when it is
// present and not null; of the "Model" list only the first element counts.
#pragma once

#include <QJsonObject>

#include "app/core/shelf/QRNParsedModel.h"

QRNParsedModel parsedModelFromCreationDetails(const QJsonObject& creation);
