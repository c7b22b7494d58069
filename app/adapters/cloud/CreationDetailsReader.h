// A cloud creation's details as the REST service answers them (the
// "Creation" object) read into a creation record: each value only when it is
// present and not null; of the "Model" list only the first element counts.
#pragma once

#include <QJsonObject>

#include "app/ports/CloudCreationRecord.h"

CloudCreationRecord creationRecordFromDetails(const QJsonObject& creation);
