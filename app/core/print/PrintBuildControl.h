// What follows a print file that reached its printer: the glue prompt for
// that printer (the printer of the transfer's device index, never whichever
// printer is current), the build start once the user answered it, the
// build-status poll every 10 s while the current printer prints, and the
// Pause/Resume and Cancel buttons of the status face. It listens to the
// printers' events after the status router has handled them.
// Main thread only.
#pragma once

#include <QObject>
#include <QString>

#include <chrono>

#include "app/ports/Printers.h"

class AppScheduler;
class IAlerts;
class PrintJobTable;
class PrintTabViewController;
class PrinterListModel;

class PrintBuildControl : public QObject, public PrinterStatusObserver {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kPollInterval{10000};

  struct Context {
    Printers* printers = nullptr;
    PrinterListModel* printerList = nullptr;
    PrintJobTable* jobs = nullptr;
    IAlerts* alerts = nullptr;
    AppScheduler* scheduler = nullptr;
    PrintTabViewController* printTab = nullptr;
  };

  // Attaches itself to the printers' events and the print tab's transfers;
  // attach it after the status router.
  explicit PrintBuildControl(Context context, QObject* parent = nullptr);
  ~PrintBuildControl() override;

  // The print file reached the printer: the glue prompt follows once this
  // event's handling is done.
  void transferSucceeded(int deviceIndex);
  // Starts the build of the printer's print job on it.
  void glueAppliedBeginPrint(int deviceIndex);
  // Starts the poll unless it runs; one step at once.
  void pollPrintStatus();
  bool isPolling() const { return polling_; }
  // The current printer's completion and remaining time.
  void updateBuildStatus();
  void pauseResumeClicked();
  void cancelClicked();

  // What the status face shows: "Time Remaining: 2 hours 5 minutes", and
  // the completion in percent.
  const QString& timeRemainingText() const { return timeRemainingText_; }
  int completePercentage() const { return completePercentage_; }

  void printerStatusChanged(const PrinterEvent& event) override;

 signals:
  // The build of the device index started (status mode from here).
  void buildStarted(int deviceIndex);
  void buildStatusChanged();

 private:
  void showGluePrompt(int deviceIndex);
  void pollStep(quint64 generation);

  Context context_;
  bool polling_ = false;
  // Each poll started has its number; a step of an ended poll does nothing.
  quint64 pollGeneration_ = 0;
  QString timeRemainingText_;
  int completePercentage_ = 0;
};
