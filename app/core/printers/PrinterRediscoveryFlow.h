// Finds printers again that dropped off the network. A printer the
// application knew (it was connected) whose connection went is missing; while
// any is missing, discovery is asked again every few seconds, for a bounded
// time, without the user acting (the printers port sends it to the discovery
// target when one is set). A missing printer that answers is connected again
// by the discovery observer; once its properties are back in the printer list
// it has returned. The print side observes the two facts through the signals
// and the queries here. Main thread only.
//
//   Idle --printer missing--> Searching --every kSearchInterval--> Searching
//   Searching --every missing printer returned--> Idle
//   Searching --kMaxSearches made--> GaveUp --another printer missing--> Searching
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <chrono>

#include "app/ports/Printers.h"

class AppScheduler;

class PrinterRediscoveryFlow : public QObject, public PrinterStatusObserver {
  Q_OBJECT
 public:
  enum class State { Idle, Searching, GaveUp };

  // Between two searches: a printer that restarts is back within seconds,
  // and the network is never asked more often than this.
  static constexpr std::chrono::milliseconds kSearchInterval{5000};
  // Searches in a row before the flow gives up (ten minutes); Settings →
  // Discover still finds the printer after that.
  static constexpr int kMaxSearches = 120;
  // A discovery run lasts this long and reports at its end when it found
  // nothing; a run the flow started is not the user's to hear about.
  static constexpr std::chrono::milliseconds kRunLength{30000};

  PrinterRediscoveryFlow(Printers& printers, AppScheduler& scheduler, QObject* parent = nullptr);

  // Attached to the printers port after the status router, so that a
  // printer's record is back in the list when its return is told.
  void printerStatusChanged(const PrinterEvent& event) override;

  State state() const { return state_; }
  bool isMissing(const QString& hardwareId) const { return missing_.contains(hardwareId); }
  // Hardware ids of the printers missing now, in the order they went.
  QStringList missingPrinters() const { return missingOrder_; }
  // Searches made since the current search began.
  int searchesMade() const { return searches_; }
  // Whether a discovery run that found nothing may be one the flow started:
  // while it searches and until its last run has ended.
  bool ownsDiscoveryEnd() const { return state_ == State::Searching || runsInFlight_ > 0; }

 signals:
  // A known printer's connection went; it is searched for.
  void printerMissing(const QString& hardwareId, int deviceIndex);
  // A missing printer is connected again and listed with its state and
  // cartridges.
  void printerReturned(const QString& hardwareId, int deviceIndex);
  // The flow stopped searching with printers still missing.
  void searchGaveUp();

 private:
  struct Known {
    int deviceType = 0;
    QString address;
  };

  void markMissing(const PrinterSnapshot& printer);
  void markReturned(const PrinterSnapshot& printer);
  void startSearching();
  void scheduleSearch();
  void search();

  Printers& printers_;
  AppScheduler& scheduler_;
  State state_ = State::Idle;
  // Printers the application was connected to, by hardware id.
  QHash<QString, Known> known_;
  QSet<QString> missing_;
  QStringList missingOrder_;
  int searches_ = 0;
  int runsInFlight_ = 0;
  // Scheduled searches of an earlier search round do nothing.
  quint64 round_ = 0;
};
