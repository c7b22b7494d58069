// Test double of the modal questions: answered from a script, each
// question kept.
#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <vector>

#include "app/ports/Alerts.h"

class ScriptedAlerts : public IAlerts {
 public:
  AlertAnswer runModal(const AlertRequest& request) override {
    asked.push_back(request);
    AlertAnswer answer;
    if (!answers.isEmpty()) answer.button = answers.takeFirst();
    answer.checkBoxChecked = checkBox;
    return answer;
  }
  std::optional<QString> askForName(const AlertRequest& request, const QString& proposal) override {
    asked.push_back(request);
    proposals.append(proposal);
    if (names.empty()) return std::nullopt;
    std::optional<QString> name = names.front();
    names.erase(names.begin());
    return name;
  }

  // Button answers in order; 1000 once they run out.
  QList<int> answers;
  bool checkBox = false;
  // Typed names in order; nothing (Cancel) once they run out.
  std::vector<std::optional<QString>> names;
  std::vector<AlertRequest> asked;
  QStringList proposals;
};
