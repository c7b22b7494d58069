// Test support: the sample job (samples/cube.xml) sliced by korvoit and
// packed into a print file with small pictures, as the application packs
// one. Blocking; for test set-up only.
#pragma once

#include <QString>

// The print file "cube.korvo3" made in the folder; empty with the reason
// when a step failed.
QString makeSamplePrintFile(const QString& folder, QString* error);
