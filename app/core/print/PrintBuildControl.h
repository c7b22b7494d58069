// The print tab's status face of the current printer's build: the
// completion and the remaining time from the printer's build-status
// answers, and the Pause/Resume and Cancel buttons, whose commands go
// through the print job machine (which asks the printer's state again after
// each). It listens to the printers' events after the status router has
// handled them. Main thread only.
#pragma once

#include <QObject>
#include <QString>

#include "app/core/printers/PrinterServices.h"
#include "app/ports/Printers.h"

class IAlerts;
class PrintJobMachine;
class PrinterListModel;

class PrintBuildControl : public QObject, public PrinterStatusObserver {
  Q_OBJECT
 public:
  // The printers, the printer list and the questions (no jobs), and the
  // machine that runs the commands.
  struct Context : PrinterServices {
    PrintJobMachine* machine = nullptr;
  };

  // Attaches itself to the printers' events; attach it after the status
  // router.
  explicit PrintBuildControl(Context context, QObject* parent = nullptr);
  ~PrintBuildControl() override;

  // The current printer's completion and remaining time.
  void updateBuildStatus();
  void pauseResumeClicked();
  // Asks first; YES ends the current printer's build.
  void cancelClicked();

  // What the status face shows: "Time Remaining: 2 hours 5 minutes", and
  // the completion in percent.
  const QString& timeRemainingText() const { return timeRemainingText_; }
  int completePercentage() const { return completePercentage_; }

  void printerStatusChanged(const PrinterEvent& event) override;

 signals:
  void buildStatusChanged();

 private:
  Context context_;
  QString timeRemainingText_;
  int completePercentage_ = 0;
};
