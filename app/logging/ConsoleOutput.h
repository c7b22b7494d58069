// Lines written straight to the process's console (standard error), outside
// the log sinks: they show even when no sink is installed.
#pragma once

#include <string>

void QRNConsoleLine(const std::string& text);
