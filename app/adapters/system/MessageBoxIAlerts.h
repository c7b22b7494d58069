// The modal questions as Qt message boxes and a small rename dialog. All
// texts are shown as plain text: file names never read as markup.
#pragma once

#include "app/ports/Alerts.h"

class MessageBoxIAlerts : public IAlerts {
 public:
  AlertAnswer runModal(const AlertRequest& request) override;
  std::optional<QString> askForName(const AlertRequest& request, const QString& proposal) override;
};
