// How the application tells and asks the user: the standard presentation
// of an error, modal alerts whose buttons answer 1000, 1001, ... in the
// order they were added, a prompt for a file name, and the turn of a
// question the application raises by itself. The application shows
// message boxes, one question at a time; tests answer from a script.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

// An error between application components: a domain, a code and texts for
// the user (what went wrong, and why).
struct AppError {
  QString domain;
  int code = 0;
  QString description;
  QString failureReason;

  bool isSet() const { return !domain.isEmpty() || code != 0; }
};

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
  // Shows the alert and returns once the user answered. Texts are shown as
  // plain text, never as markup.
  virtual AlertAnswer runModal(const AlertRequest& request) = 0;
  // Asks for a new file name: the question, with a 200 by 24 text field
  // holding the proposal, and "Rename" and "Cancel". Nothing on "Cancel".
  virtual std::optional<QString> askForName(const AlertRequest& request, const QString& proposal) = 0;
  // For a question the application raises by itself (a printer's error, a
  // finished download, a file handed over), never in answer to the user's
  // own click: runs `question`, which asks through this port and acts on
  // the answers, once no other question is open, after those raised
  // before it; nothing when `asker` is gone by then. Where questions keep
  // no turns (a plain message box, a script) it runs at once.
  virtual void askInTurn(QObject* asker, std::function<void()> question) {
    (void)asker;
    question();
  }
};

class AppAlerts {
 public:
  virtual ~AppAlerts() = default;
  // The standard presentation of an error: its description and reason.
  virtual void presentError(const AppError& error) = 0;
};
