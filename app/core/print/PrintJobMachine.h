// The print job machine: each printer's print from the Print press to its
// end, moved only by the state table (PrintJobStateTable). It runs the
// printer side of each move itself (the file put, the transfer abort on
// Cancel and on quitting, the glue prompt, the build start, pause, resume
// and abort, the status poll, the state question of every end, the
// print-job record) and tells its observers every move; the print request,
// the print tab, the blocking popup, the build control and the status page
// observe it and hold no pointer to each other.
//
// It listens to the printers' events after the status router has recorded
// them (attach it after the router), so that its observers read printer
// records that are already up to date. At most one print is under way
// (made, sent or waiting for glue or its build start) at a time; builds run
// on any number of printers. Main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

#include "app/core/print/PrintJobStateTable.h"
#include "app/core/printers/PrinterServices.h"
#include "app/ports/Printers.h"

class AppScheduler;
class IAlerts;
class PrintJobTable;
class PrinterListModel;
class QRNModel;

class PrintJobMachine : public QObject, public PrinterStatusObserver {
  Q_OBJECT
 public:
  using State = printjob::State;
  using Event = printjob::Event;

  // The build status is asked this often while a printer builds.
  static constexpr std::chrono::milliseconds kPollInterval{10000};
  // Transfer progress is told this long after its event.
  static constexpr std::chrono::milliseconds kProgressDelay{500};

  // The printers, the printer list, the print-job table, the questions,
  // and the clock of the polls and the progress.
  struct Context : PrinterServices {
    AppScheduler* scheduler = nullptr;
  };

  // States in which a printer takes a print file (0, 1, 10, 11).
  static bool printerTakesFile(int printerState);

  explicit PrintJobMachine(Context context, QObject* parent = nullptr);
  ~PrintJobMachine() override;

  State state(int deviceIndex) const { return records_.value(deviceIndex).state; }
  // The printer of the print under way, -1 without (-1 is also the offline
  // printer's index: ask printUnderWay()).
  int deviceUnderWay() const { return underWay_; }
  bool printUnderWay() const;
  // A print file is on its way to a printer.
  bool transferUnderWay() const;
  bool isPolling(int deviceIndex) const { return records_.value(deviceIndex).polling; }

  // The print press for the printer: false (nothing changes) while another
  // print is under way.
  bool printPressed(int deviceIndex);
  // The steps of the print file's making, for the print under way.
  void exported();
  void sliced();
  void preparationFailed();
  // The print under way cannot go to its printer (busy, offline, gone).
  void refused();
  // The print file of the print under way is kept, not sent (the offline
  // printer's Save to Shelf, a save to a drive).
  void kept();
  // The packed print file goes to the printer of the print under way;
  // `file` is its shelf record (name, path, pictures).
  void sendMadeFile(const std::shared_ptr<QRNModel>& file);
  // A print file from the shelf goes to the printer as it is: a busy or
  // offline printer is told ("Current printer is busy...") and gets none.
  // False when nothing was sent.
  bool sendShelfFile(int deviceIndex, const std::shared_ptr<QRNModel>& file);
  // The blocking popup's Cancel: ends the print under way.
  void cancel();
  // The build's buttons, for the printer's build; `printerPaused`: the
  // printer reports its build paused (Resume is shown).
  void pauseOrResume(int deviceIndex, bool printerPaused);
  void cancelBuild(int deviceIndex);
  // The application quits: each transfer under way is aborted and its print
  // ends aborted by the quit. Only a listed printer whose print-job record
  // shows the transfer gets the abort; with none, no command is sent.
  // Returns the device indexes the abort went to.
  QList<int> quit();

  // The glue prompt's answer (the prompt itself is the machine's; tests and
  // a view that shows the prompt otherwise answer here).
  void glueAnswered(int deviceIndex, bool confirmed);

  void printerStatusChanged(const PrinterEvent& event) override;

 signals:
  void stateChanged(int deviceIndex, printjob::State from, printjob::State to);
  // A transfer's progress, for the print under way.
  void transferProgress(int deviceIndex, int percent);
  // The print file reached the printer (its record says so).
  void fileArrived(int deviceIndex, const QString& fileName);
  // The build start went to the printer: the tab shows the build.
  void buildStarted(int deviceIndex);

 private:
  struct Record {
    State state = State::Ready;
    QString fileName;
    QString filePath;
    bool polling = false;
    // Each poll started has its number; a step of an ended poll does nothing.
    quint64 pollGeneration = 0;
    // State questions asked and not answered yet; answers to questions asked
    // before the print ended, which an end does not follow (the printer
    // answers in order).
    int questionsOpen = 0;
    int staleAnswers = 0;
  };

  // Moves the printer's print by the table; false when the table has no
  // move for the pair.
  bool handle(int deviceIndex, Event event);
  void run(int deviceIndex, State to, printjob::Actions actions);
  void makeJobRecord(int deviceIndex, const QRNModel& file);
  // Asks the printer's state; an end's question makes the answers to the
  // questions still open stale.
  void askState(int deviceIndex, bool forEnd);
  void askForGlue(int deviceIndex);
  // A question of the print's own (not the user's click): after this
  // event's handling, once no other question is open.
  void inTurn(std::function<void()> question);
  void startPolling(int deviceIndex);
  void pollStep(int deviceIndex, quint64 generation);
  // A modal alert of one button; the texts are translated here.
  void tell(const char* icon, const char* message, const char* button);
  bool printerKnown(int deviceIndex) const;

  Context context_;
  QHash<int, Record> records_;
  int underWay_ = -1;
};
