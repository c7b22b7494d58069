// Test support: a user at the whole program. It looks at the screen now and
// then, answers the program's questions, and does the next step of its
// script once the screen shows what the step waits for; a step that waits
// longer than its patience ends the run. What might open a window with an
// event loop of its own runs after the look, outside the timer, so that the
// next look sees it.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/common/CustomControls.h"
#include "app/ui/printers/DefaultKorvoSelectionDialog.h"
#include "app/ui/shell/CustomPrintHelpOverlay.h"
#include "app/ui/shell/CustomShelfHelpOverlay.h"

int velmora_print_main(int argc, char* argv[]);

namespace scripted_user {

// Generous: a sanitizer build on a busy machine; every step ends as soon as
// what it waits for is on the screen.
inline constexpr std::chrono::seconds kStepPatience{90};
// The status the run ends with when the user gave up.
inline constexpr int kGaveUp = 77;

// A question of the program and the button the user presses for it.
struct Answer {
  QString question;  // part of the question's text
  QString button;
};

// The questions of a run without a printer: each discovery run ends with
// its alert; the exit question is answered once the user quits.
inline std::vector<Answer> printerlessAnswers(bool quitting) {
  std::vector<Answer> known{{QStringLiteral("No Printers Discovered"), QStringLiteral("OK")}};
  if (quitting) known.push_back({QStringLiteral("Are you sure you want to exit"), QStringLiteral("Yes")});
  return known;
}

// A message box's question: its text and its informative text.
inline QString questionOf(const QMessageBox& box) { return box.text() + QLatin1Char('\n') + box.informativeText(); }

// The program's main window, once shown.
inline QMainWindow* mainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<QMainWindow*>(widget);
    if (window && window->isVisible() && window->windowTitle() == QStringLiteral("Velmora Print")) return window;
  }
  return nullptr;
}

// Runs the program as main.cpp runs it, with these arguments after its
// name; its exit status.
inline int runProgram(std::vector<std::string> arguments = {}) {
  arguments.insert(arguments.begin(), "velmora-print");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return velmora_print_main(static_cast<int>(arguments.size()), argv.data());
}

// The user of a run sits down when the program's application object exists
// (from a Q_COREAPP_STARTUP_FUNCTION); none without a run.
template <class User, class Run>
void sitDown(Run* run) {
  if (run && qobject_cast<QApplication*>(QCoreApplication::instance())) new User(*run, QCoreApplication::instance());
}

// The step bookkeeping of a user whose script goes through `Step`; the
// script's look() runs every `lookInterval`. After `last` the user waits
// for nothing more. What the user gave up on and the questions it answered
// go to `failures` and `questions`.
template <class Step>
class User : public QObject {
 public:
  User(Step first, Step last, std::chrono::milliseconds lookInterval, QStringList& failures, QStringList& questions,
       QObject* parent)
      : QObject(parent),
        failures_(failures),
        questions_(questions),
        deadline_(kStepPatience),
        step_(first),
        last_(last) {
    connect(&timer_, &QTimer::timeout, this, [this] { look(); });
    timer_.start(lookInterval);
  }

 protected:
  virtual void look() = 0;

  Step step() const { return step_; }

  void next(Step step) {
    step_ = step;
    deadline_ = QDeadlineTimer(kStepPatience);
  }

  // Gives up when the step has waited longer than its patience; `seen`
  // tells what else the user saw. True when it gave up.
  bool gaveUpWaiting(const std::function<QString()>& seen = {}) {
    if (step_ == last_ || !deadline_.hasExpired()) return false;
    giveUp(QStringLiteral("nothing happened for %1 s at step %2%3")
               .arg(kStepPatience.count())
               .arg(static_cast<int>(step_))
               .arg(seen ? seen() : QString()));
    return true;
  }

  // Runs after this look, outside the timer.
  template <class Action>
  void later(Action&& action) {
    QMetaObject::invokeMethod(this, std::forward<Action>(action), Qt::QueuedConnection);
  }

  // A click at the widget's centre, after this look.
  void click(QWidget* widget) {
    later([target = QPointer<QWidget>(widget)] {
      if (target) QTest::mouseClick(target, Qt::LeftButton);
    });
  }
  void click(QWidget* widget, QPoint at) {
    later([target = QPointer<QWidget>(widget), at] {
      if (target) QTest::mouseClick(target, Qt::LeftButton, {}, at);
    });
  }

  // The first-use helps and the default printer's dialog, passed as a new
  // user passes them: Continue, "I got it", and Set (the type the dialog
  // offers). True when one is passed at this look.
  bool passFirstUseHelps() {
    if (auto* dialog = qobject_cast<DefaultKorvoSelectionDialog*>(QApplication::activeModalWidget())) {
      click(dialog->setButton());
      return true;
    }
    QMainWindow* window = mainWindow();
    if (!window) return false;
    for (auto* help : window->findChildren<CustomShelfHelpOverlayWindowController*>()) {
      if (!help->isVisible() || !help->continueButton->isVisible()) continue;
      click(help->continueButton);
      return true;
    }
    for (auto* help : window->findChildren<CustomPrintHelpOverlayWindowController*>()) {
      if (!help->isVisible() || !help->igotitButton->isVisible()) continue;
      click(help->igotitButton);
      return true;
    }
    return false;
  }

  // Presses the button of the first known answer whose question is part of
  // the message box's; any other window or question ends the run.
  void answer(QWidget* modal, const std::vector<Answer>& known) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return giveUp(QStringLiteral("an unexpected window: %1").arg(modal->windowTitle()));
    if (answered_ == box) return;
    const QString question = questionOf(*box);
    for (const Answer& answer : known) {
      if (!question.contains(answer.question)) continue;
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() != answer.button) continue;
        questions_.append(box->text());
        answered_ = box;
        button->click();
        return;
      }
    }
    giveUp(QStringLiteral("an unexpected question: %1").arg(question));
  }

  void giveUp(const QString& why) {
    failures_.append(why);
    timer_.stop();
    QCoreApplication::exit(kGaveUp);
  }

 private:
  QStringList& failures_;
  QStringList& questions_;
  QTimer timer_;
  QDeadlineTimer deadline_;
  Step step_;
  const Step last_;
  QPointer<QMessageBox> answered_;
};

}  // namespace scripted_user
