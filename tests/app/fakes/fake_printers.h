// Test double of the printers port: commands recorded in order, observers
// kept, and events told to them when the test says so (as the adapter tells
// them on the main thread).
#pragma once

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "app/ports/Printers.h"
#include "tests/app/fakes/call_log.h"

// Records printer commands as text without carrying them out, and lets a test play the printers'
// part by telling events to the attached observers. Commands pass through command, which writes to
// commands and to the shared log; attaching is logged but is not a command. Nothing is reported in
// reply to a command, so the test itself calls discover or raise, which tell the observers before
// they return.
class FakePrinters : public Printers {
 public:
  void attachDiscoveryObserver(PrinterDiscoveryObserver* o) override {
    attach(discovery, o, "attachDiscoveryObserver");
  }
  // Detaching leaves no trace in the log or in commands; a test can look at the observer lists
  // instead.
  void detachDiscoveryObserver(PrinterDiscoveryObserver* o) override { detach(discovery, o); }
  void attachStatusObserver(PrinterStatusObserver* o) override { attach(status, o, "attachStatusObserver"); }
  void detachStatusObserver(PrinterStatusObserver* o) override { detach(status, o); }
  void attachErrorObserver(PrinterErrorObserver* o) override { attach(errors, o, "attachErrorObserver"); }
  void detachErrorObserver(PrinterErrorObserver* o) override { detach(errors, o); }

  void startDeviceDiscovery() override { command(QStringLiteral("startDeviceDiscovery")); }
  void manuallyAddDevice(const QString& address) override { command(QStringLiteral("manuallyAddDevice ") + address); }
  void connectDevice(int i) override { command(QStringLiteral("connectDevice %1").arg(i)); }
  void disconnectDevice(int i) override { command(QStringLiteral("disconnectDevice %1").arg(i)); }
  void getDeviceState(int i) override { command(QStringLiteral("getDeviceState %1").arg(i)); }
  void getDeviceInfo(int i) override { command(QStringLiteral("getDeviceInfo %1").arg(i)); }
  void getAllDeviceProperties(int i) override { command(QStringLiteral("getAllDeviceProperties %1").arg(i)); }
  void getCartridgeInfo(int i) override { command(QStringLiteral("getCartridgeInfo %1").arg(i)); }
  void getExtruderTemperature(int i) override { command(QStringLiteral("getExtruderTemperature %1").arg(i)); }
  void getBuildStatus(int i) override { command(QStringLiteral("getBuildStatus %1").arg(i)); }
  void wakeUpDevice(int i) override { command(QStringLiteral("wakeUpDevice %1").arg(i)); }
  void putFile(int i, const QString& path, const QString& name) override {
    // The path and the name are filled in by one arg call, so a percent sign with a digit in the
    // path is not taken for the place of the name.
    command(QStringLiteral("putFile %1 %2 %3").arg(i).arg(path, name));
  }
  void abortFileTransfer(int i) override { command(QStringLiteral("abortFileTransfer %1").arg(i)); }
  void startBuild(int i, const QString& name) override { command(QStringLiteral("startBuild %1 %2").arg(i).arg(name)); }
  void pauseBuild(int i) override { command(QStringLiteral("pauseBuild %1").arg(i)); }
  void resumeBuild(int i) override { command(QStringLiteral("resumeBuild %1").arg(i)); }
  void abortBuild(int i) override { command(QStringLiteral("abortBuild %1").arg(i)); }
  void renameDevice(int i, const QString& name) override {
    command(QStringLiteral("renameDevice %1 %2").arg(i).arg(name));
  }
  void shutdown() override { command(QStringLiteral("shutdown")); }

  // A Korvo 3 as the printers report one: "Lab <index>", hardware
  // "HW-<index>", in the printer state given.
  static PrinterSnapshot korvo3(int index, int state = 0) {
    // Fields not set here keep their defaults; a test that needs more fills them in on the
    // returned snapshot.
    PrinterSnapshot printer;
    printer.deviceIndex = index;
    printer.deviceType = kDeviceTypeKorvo3;
    printer.name = QStringLiteral("Lab %1").arg(index);
    printer.hardwareId = QStringLiteral("HW-%1").arg(index);
    printer.state = state;
    return printer;
  }

  // The events, told to every observer attached now.
  void discover(int deviceIndex, const std::optional<PrinterSnapshot>& printer) {
    // Walks a copy of the list, because an observer may attach or detach while being told, which
    // would upset a loop over the list itself. An observer detached during the round is still told
    // if its turn has not come, so it must stay alive until the round ends.
    for (PrinterDiscoveryObserver* o : std::vector<PrinterDiscoveryObserver*>(discovery))
      o->deviceDiscovered(deviceIndex, printer);
  }
  void raise(const PrinterEvent& event) {
    for (PrinterStatusObserver* o : std::vector<PrinterStatusObserver*>(status)) o->printerStatusChanged(event);
  }
  // Builds the event from a snapshot, taking the device index from it so that the two agree, and
  // passes it to the form above. The percentage is -1 unless given.
  void raise(int code, const PrinterSnapshot& printer, int transferPercent = -1) {
    PrinterEvent event;
    event.code = code;
    event.deviceIndex = printer.deviceIndex;
    event.printer = printer;
    event.transferPercent = transferPercent;
    raise(event);
  }
  // The commands given, as "name arguments", in order.
  QStringList commands;
  QStringList commandsStartingWith(const QString& name) const {
    // The name is used as a pattern tied to the start of the text, so "getDevice" finds both
    // "getDeviceState 0" and "getDeviceInfo 0", and characters special to regular expressions keep
    // their meaning.
    return commands.filter(QRegularExpression(QLatin1Char('^') + name));
  }
  std::vector<PrinterDiscoveryObserver*> discovery;
  std::vector<PrinterStatusObserver*> status;
  // No method here tells these observers anything; a test that needs an error calls them through
  // this list.
  std::vector<PrinterErrorObserver*> errors;
  CallLog* log = nullptr;

 private:
  void command(const QString& text) {
    // The list holds the bare text, while the shared log gets it with "printers." in front, so
    // expected texts differ between the two.
    commands.append(text);
    noteCall(log, QStringLiteral("printers.") + text);
  }
  template <class Observer>
  void attach(std::vector<Observer*>& list, Observer* observer, const char* name) {
    // An observer attached twice is kept once and so is told each event once, but both attempts
    // are logged.
    if (std::find(list.begin(), list.end(), observer) == list.end()) list.push_back(observer);
    noteCall(log, QStringLiteral("printers.") + QLatin1String(name));
  }
  template <class Observer>
  void detach(std::vector<Observer*>& list, Observer* observer) {
    // Removing an observer that is not in the list does nothing.
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
  }
};
