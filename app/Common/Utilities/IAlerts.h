// The modal questions the application asks. Answers number the buttons in
// the order they were added: the first is 1000, the second 1001, and so on.
// The application shows message boxes; tests answer with a script.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct AlertRequest {
  enum class Style { Warning, Informational, Critical };
  Style style = Style::Warning;
  QString icon;  // resource name of the icon, informational only
  QString message;
  QString informativeText;
  QStringList buttons;
  // A check box under the texts, shown when the text is not empty.
  QString checkBoxText;
};

struct AlertAnswer {
  int button = 1000;
  bool checkBoxChecked = false;
};

class IAlerts {
 public:
  static constexpr int kFirstButton = 1000;
  static constexpr int kSecondButton = 1001;

  virtual ~IAlerts() = default;
  virtual AlertAnswer runModal(const AlertRequest& request) = 0;
  // Asks for a new file name: the question, with a 200 by 24 text field
  // holding the proposal, and "Rename" and "Cancel". Nothing on "Cancel".
  virtual std::optional<QString> askForName(const AlertRequest& request, const QString& proposal) = 0;
};
