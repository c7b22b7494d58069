// Stops the print-file transfers under way: the abort goes to each printer
// whose print-job entry shows a transfer, and to no other. With none, no
// command is sent.
#pragma once

#include <QList>

struct AppDelegateState;
class VarEzeBridge;

// Returns the device indexes the abort went to.
QList<int> abortRunningTransfers(const AppDelegateState& state, VarEzeBridge& bridge);
