// The modal questions as Qt message boxes, their title whole, and a small
// rename dialog. All texts are shown as plain text: file names never read
// as markup.
#pragma once

#include "app/adapters/system/MessageBoxTitle.h"
#include "app/ports/Alerts.h"

class MessageBoxIAlerts : public IAlerts {
 public:
  explicit MessageBoxIAlerts(WindowTitleWidth titleWidth = {}) : titleWidth_(std::move(titleWidth)) {}
  AlertAnswer runModal(const AlertRequest& request) override;
  std::optional<QString> askForName(const AlertRequest& request, const QString& proposal) override;

 private:
  WindowTitleWidth titleWidth_;
};
