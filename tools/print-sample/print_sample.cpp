/*
 * Takes one job from finding the printer to reading its status back, and stops at the first step
 * that returns something other than kDone. Commands go out through the bridge and their answers
 * come in as recorded events, so a step that talks to the printer typically notes how much was
 * heard, issues its command, waits with a deadline and judges a snapshot. Steps build on fields
 * filled earlier: index and type from discovery, the staged job from slicing, the packed file from
 * packing. The observer is attached before the first command and lives until the bridge has shut
 * down.
 */
#include "tools/print-sample/print_sample.h"

#include "tools/print-sample/print_file.h"
#include "tools/print-sample/printer_events.h"
#include "tools/print-sample/slicing_job.h"

#include "connectivity/Source/KorvoitUtility.h"
#include "connectivity/Source/QRNCommandManager.h"
#include "connectivity/Source/QRNTransportSettings.h"
#include "connectivity/Source/QRNVarEzeManager.h"
#include "connectivity/Source/Utils/QRNUtils.h"
#include "connectivity/bridge/QRNBridgeDevice.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"
#include "platform/Foundation/BundlePath.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace print_sample {

namespace {

namespace fs = std::filesystem;
using Clock = PrinterEvents::Clock;

// Device types as GetDeviceType returns them. The print file numbers its printers differently;
// Pack translates.
constexpr int kKorvo2Type = 10001;
constexpr int kKorvo3Type = 10002;
constexpr int kVerdaloType = 10005;

// Status codes the library raises.
constexpr int kConnected = 10;
constexpr int kConnectFailed = 11;
constexpr int kDisconnected = 12;
constexpr int kDeviceState = 2000;
constexpr int kAllProperties = 2002;
constexpr int kDeviceInfo = 2003;
constexpr int kBuildStarted = 2500;
constexpr int kBuildStatus = 2504;
constexpr int kSendProgress = 3003;
constexpr int kSendSucceeded = 3004;
constexpr int kSendFailed = 3005;
constexpr int kSendAborted = 3006;

// Any type other than the two tested becomes a Korvo 3, which holds because FindPrinter has
// already turned unknown types away.
std::unique_ptr<QRNBridgeFDMPrinter> Snapshot(int index, int type) {
  if (type == kVerdaloType) return std::make_unique<QRNBridgeVerdalo>(index);
  if (type == kKorvo2Type) return std::make_unique<Korvo2PrinterSnapshot>(index);
  return std::make_unique<QRNBridgeKorvo3Printer>(index);
}

std::string ModelName(int type) {
  if (type == kVerdaloType) return "Verdalo";
  if (type == kKorvo2Type) return "Korvo 2";
  return "Korvo 3";
}

// A printer takes a file in these states.
bool IsReady(int state) { return state == 0 || state == 1 || state == 10 || state == 11; }

// The sentence the application shows for a printer state.
std::string StateSentence(int state, const std::string& printer, const std::string& file) {
  // The file name matters only for states 3 and 12. State 6 has no sentence, and a number not
  // listed, -1 included, reads as ready.
  switch (state) {
    case 2:
      return "Go put glue on " + printer + "'s print plate";
    case 3:
    case 12:
      return file.empty() ? printer + " is loading" : printer + " is loading " + file;
    case 4:
    case 7:
    case 9:
      return printer + " is printing";
    case 5:
      return printer + " is heating up print jets";
    case 6:
      return "";
    case 8:
      return printer + " is paused";
    default:
      return printer + " is ready";
  }
}

std::string ErrorText(const QRNBridgeErrorResponse& error) {
  return error.errorDetails.errorMessage + " (error " +
         std::to_string(error.errorDetails.errorCode) + ")";
}

// A code for which the lookup gives no name is shown by number, as in "material 17".
std::string MaterialText(int code) {
  const std::string name = VarEze::Korvoit::Utility::getMaterialTypeStr(code);
  return name.empty() ? "material " + std::to_string(code) : name;
}

// The print tab's flow, one step after the other.
class PrintPath {
 public:
  // Options, events and both streams are held by reference, so they must outlive this object.
  PrintPath(const Options& options, PrinterEvents& events, std::ostream& out, std::ostream& err)
      : options_(options),
        out_(out),
        err_(err),
        bridge_(*QRNBridgeVarEzeWrapper::sharedWrapper()),
        events_(events) {}

  // The order is fixed: each step uses what the ones before it stored, and a failure passes its
  // exit code through the remaining tests unchanged.
  int Run() {
    int status = FindPrinter();
    if (status == kDone) status = Connect();
    if (status == kDone) status = Slice();
    if (status == kDone) status = Pack();
    if (status == kDone) status = Send();
    if (status == kDone) status = StartBuild();
    if (status == kDone) status = ReadStatus();
    return status;
  }

 private:
  // Counted from the moment of the call, so each wait gets the full time. Connect waits twice and
  // can therefore take up to 60 s with the default of 30 s.
  Clock::time_point Deadline() const { return Clock::now() + options_.wait; }

  // Where the events and errors heard so far end: what a step waits for
  // comes after.
  struct Mark {
    // Counts serve as positions because events are only ever appended: with 7 vital events heard,
    // the next one lands at position 7.
    std::size_t vital = 0;
    std::size_t errors = 0;
  };
  Mark Now() const {
    // Both counts come from one snapshot and so belong to the same moment.
    const Heard heard = events_.Snapshot();
    return {heard.vital.size(), heard.errors.size()};
  }

  // Returns the status it was given, so a step can report and leave in one statement.
  int Fail(int status, const std::string& reason) {
    err_ << "print-sample: " << reason << "\n";
    return status;
  }

  int FindPrinter() {
    if (!VarEze::QRNUtils::ValidateIPv4(options_.address)) {
      return Fail(kUsage, "\"" + options_.address + "\" is not an IPv4 address");
    }
    // Discovery reaches this one address only.
    const char* target = std::getenv(VarEze::kQRNDiscoveryTargetVariable);
    // A value already in the environment is respected: a different address ends the run, and only
    // an unset, empty or equal one goes on to be set below.
    if (target != nullptr && *target != '\0' && options_.address != target) {
      return Fail(kUsage, std::string(VarEze::kQRNDiscoveryTargetVariable) +
                              " allows discovery of " + target + " only, not of " +
                              options_.address);
    }
    ::setenv(VarEze::kQRNDiscoveryTargetVariable, options_.address.c_str(), 1);
    out_ << "Looking for the printer at " << options_.address << " ..." << std::endl;
    PrinterEvents& events = events_;
    bridge_.ExecuteManuallyAddDeviceCmd(options_.address);
    // Any discovery report ends the wait, including the -1 that tells of a run without a printer.
    const bool heard =
        events.WaitUntil([](const Heard& h) { return !h.discovered.empty(); }, Deadline());
    // The run would otherwise go on listening for its full time.
    VarEze::QRNVarEzeManager::InitializeVarEzeArchitecture(VarEze::LogLevel::Error)
        ->GetCommandManagerInstance()
        ->ExecuteStopDeviceDiscoveryCommand(nullptr);
    const Heard got = events.Snapshot();
    // A timeout and a reported -1 both end as -1 here. A printer reported after the deadline is
    // not used, even if the snapshot already holds it.
    index_ = heard ? got.discovered.front() : -1;
    if (index_ < 0) {
      return Fail(kNoPrinter, "no printer answered at " + options_.address + " within " +
                                  std::to_string(options_.wait.count()) + " s");
    }
    type_ = bridge_.GetDeviceType(index_);
    // Past this test the type is one of three, which the fallback branches of Snapshot and
    // ModelName count on.
    if (type_ != kKorvo3Type && type_ != kVerdaloType && type_ != kKorvo2Type) {
      return Fail(kNoPrinter, "the printer at " + options_.address + " is of device type " +
                                  std::to_string(type_) +
                                  ", which cannot print a Korvo 3 print file");
    }
    return kDone;
  }

  int Connect() {
    PrinterEvents& events = events_;
    bridge_.ExecuteDeviceConnectCmd(index_);
    const int index = index_;
    // The result of the wait is not needed: the test below looks for kConnected itself, so a
    // refused connection and a silent printer fail alike.
    events.WaitUntil(
        [index](const Heard& h) {
          return h.Find({kConnected, kConnectFailed}, index) >= 0;
        },
        Deadline());
    if (!events.Snapshot().Has(kConnected, index)) {
      return Fail(kNoPrinter, "cannot connect to the printer at " + options_.address);
    }
    // What the application asks a printer that connected (a Korvo 2 does
    // not report its print-jet temperatures).
    bridge_.ExecuteGetAllDevicePropertiesCmd(index_);
    bridge_.ExecuteGetDeviceInfoCmd(index_);
    if (type_ != kKorvo2Type) bridge_.ExecuteGetExtruderTempCmd(index_);
    // Both answers must be in, in whichever order they come. The print-jet temperatures are
    // requested but not waited for.
    const bool answered = events.WaitUntil(
        [index](const Heard& h) {
          return h.Has(kAllProperties, index) && h.Has(kDeviceInfo, index);
        },
        Deadline());
    if (!answered)
      return Fail(kNoPrinter, "the printer at " + options_.address + " did not describe itself");
    // Created after the answers have arrived, since the name, firmware and state printed below are
    // read from it.
    const std::unique_ptr<QRNBridgeFDMPrinter> printer = Snapshot(index_, type_);
    name_ = printer->GetDeviceName();
    const int state = printer->GetKorvo3PrinterStateFromArch(index_);
    out_ << "Printer found: \"" << name_ << "\" at " << options_.address << " (" << ModelName(type_)
         << ", firmware " << printer->firmwareVersion << "), state " << state << std::endl;
    // A busy printer ends the run here, before any time is spent on slicing.
    if (!IsReady(state)) {
      return Fail(kBuildRefused, "the printer is busy: " + StateSentence(state, name_, ""));
    }
    return kDone;
  }

  int Slice() {
    // Pack uses these folders too, so they must be resolved before it runs.
    folders_ = SupportFolders::Resolve();
    std::string why;
    const std::string source = options_.korvoitSource.empty()
                                   ? Foundation::ExecutableDirectory() + "/korvoit"
                                   : options_.korvoitSource;
    if (!InstallKorvoit(source, folders_.korvoit, why)) return Fail(kSlicingFailed, why);
    // Staging may stop halfway, so the hand-off folder is emptied on failure. The installation
    // failure above comes before anything is staged.
    if (!StageJob(options_.job, folders_.handOff, job_, why)) {
      CleanUpDirectory(folders_.handOff);
      return Fail(kSlicingFailed, why);
    }
    out_ << "Slicing " << options_.job << " with korvoit ..." << std::endl;
    const Clock::time_point started = Clock::now();
    const KorvoitOutcome run = RunKorvoit(folders_.korvoit, job_.jobFile, options_.sliceLimit);
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    // The job and its models go whatever the outcome.
    std::vector<std::string> inputs = job_.models;
    // The build file and the summary are not in this list, because Pack still reads them.
    inputs.push_back(job_.jobFile);
    RemoveFiles(inputs);
    // Must come before the failure branches, which empty the hand-off folder. This way the log of
    // a failed run is kept as well.
    if (!options_.keepFolder.empty()) Keep(run.errors);
    if (!run.started) {
      CleanUpDirectory(folders_.handOff);
      return Fail(kSlicingFailed, run.lastError);
    }
    if (run.exitStatus != 0) {
      CleanUpDirectory(folders_.handOff);
      // The timeout is tested first, so a run stopped at its limit is reported as such whatever
      // exit status came with it. After that a negative status means a signal, and a positive one,
      // say 3, reads "korvoit refused the job (exit status 3)".
      std::string reason =
          run.timedOut ? "korvoit did not finish within " +
                             std::to_string(options_.sliceLimit.count()) + " s and was stopped"
          : run.exitStatus < 0
              ? "korvoit ended by signal " + std::to_string(run.signal)
              : "korvoit refused the job (exit status " + std::to_string(run.exitStatus) + ")";
      if (!run.lastError.empty()) reason += ": " + run.lastError;
      return Fail(kSlicingFailed, reason + "; nothing was sent");
    }
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.2f", seconds);
    out_ << "Sliced in " << figure << " s" << std::endl;
    return kDone;
  }

  // korvoit's build file, summary and log, kept for the user.
  void Keep(const std::string& log) {
    // Filesystem errors go into ec and are not reported, so a copy that fails does not change the
    // outcome of the run.
    std::error_code ec;
    fs::create_directories(options_.keepFolder, ec);
    for (const std::string& file : {job_.buildFile, job_.summaryFile}) {
      // A failed korvoit run may have left one or both files unwritten.
      if (fs::exists(file, ec)) {
        fs::copy_file(file, fs::path(options_.keepFolder) / fs::path(file).filename(),
                      fs::copy_options::overwrite_existing, ec);
      }
    }
    if (FILE* out = std::fopen((fs::path(options_.keepFolder) / "korvoit.log").c_str(), "wb")) {
      std::fwrite(log.data(), 1, log.size(), out);
      std::fclose(out);
    }
  }

  int Pack() {
    std::string why;
    // The print file knows a Korvo 2 under the same number as a Korvo 3.
    const int deviceType = type_ == kVerdaloType ? 5 : 2;
    if (!PackPrintFile(bridge_, job_, folders_.handOff, folders_.printFiles, deviceType, packed_,
                       why)) {
      return Fail(kPackingFailed, why);
    }
    // The finished print file is in the print-file folder, so the hand-off folder with its
    // pictures, build file and summary is no longer needed.
    CleanUpDirectory(folders_.handOff);
    std::error_code ec;
    // The size appears only in messages; the error code overload keeps a failed query from
    // throwing.
    size_ = fs::file_size(packed_.path, ec);
    const QRNBridgeKorvoHeader& h = packed_.header;
    char line[256];
    std::snprintf(line, sizeof line, "%d layers, %g mm high, about %d minutes", h.layerCount,
                  static_cast<double>(h.modelHeight), h.printTime);
    out_ << "Packed " << packed_.path << " (" << size_ << " bytes): " << line;
    const std::pair<int, float> materials[] = {{h.materialCodeE1, h.materialWeightE1},
                                               {h.materialCodeE2, h.materialWeightE2},
                                               {h.materialCodeE3, h.materialWeightE3}};
    // The first material printed follows "; " and later ones ", ", even when the first slot is
    // skipped: "; A 12.5 g, B 3 g".
    const char* separator = "; ";
    for (const auto& [code, weight] : materials) {
      // A slot with a negative code is left out; code 0 is printed like any other.
      if (code < 0) continue;
      std::snprintf(line, sizeof line, "%s %g g", MaterialText(code).c_str(),
                    static_cast<double>(weight));
      out_ << separator << line;
      separator = ", ";
    }
    out_ << std::endl;
    return kDone;
  }

  int Send() {
    PrinterEvents& events = events_;
    // Taken before the command goes out: an answer that arrived between the command and the mark
    // would otherwise count as old and be missed.
    const auto [from, errorsFrom] = Now();
    const int index = index_;
    out_ << "Sending " << packed_.name << " (" << size_ << " bytes) ..." << std::endl;
    bridge_.ExecutePutFileCmd(index_, packed_.path, packed_.name);
    const std::unique_ptr<QRNBridgeFDMPrinter> printer = Snapshot(index_, type_);
    // Two positions are kept. This one moves on with each round and tells whether anything new
    // came, while from stays put so that each search covers the whole transfer.
    std::size_t seen = from;
    int shown = -1;
    for (;;) {
      // Bounded between two signs of progress: a large file may take long.
      const bool moved =
          events.WaitUntil([&](const Heard& h) { return h.vital.size() > seen; }, Deadline());
      // May hold more events than the one that ended the wait. None is lost, because the searches
      // below start at from again.
      const Heard got = events.Snapshot();
      seen = got.vital.size();
      // The outcome is looked for before the disconnection and the timeout, so a transfer that
      // succeeded still counts when the connection closed right after it, or when the success came
      // just past the deadline.
      const int end = got.Find({kSendSucceeded, kSendFailed, kSendAborted}, index, from);
      if (end >= 0) {
        if (got.vital[static_cast<std::size_t>(end)].first == kSendSucceeded) break;
        const QRNBridgeErrorResponse* error = got.ErrorAfter(errorsFrom, index);
        return Fail(
            kTransferFailed,
            std::string("the transfer ") +
                (got.vital[static_cast<std::size_t>(end)].first == kSendAborted ? "was aborted"
                                                                                : "failed") +
                (error != nullptr ? ": " + ErrorText(*error) : ""));
      }
      if (got.Find({kDisconnected}, index, from) >= 0) {
        return Fail(kTransferFailed, "the printer closed the connection during the transfer");
      }
      // Any new vital event counts as a sign of life, not just a progress report.
      if (!moved) {
        return Fail(kTransferFailed, "the transfer failed: it made no progress for " +
                                         std::to_string(options_.wait.count()) + " s");
      }
      if (got.Find({kSendProgress}, index, from) >= 0) {
        // The progress event carries only a code and an index, so the figure is asked of the
        // printer object.
        const int percent = printer->GetFileTransferProgress(index_);
        // Prints one line for each quarter entered. The initial -1 / 25 truncates to 0, so 10
        // prints nothing; 30 gives 1 and prints, 49 is still 1 and stays quiet, 52 gives 2 and
        // prints.
        if (percent >= 0 && percent / 25 > shown / 25) {
          shown = percent;
          out_ << "  " << percent << "% sent" << std::endl;
        }
      }
    }
    out_ << "Sent " << size_ << " bytes; the printer holds " << packed_.name << std::endl;
    return kDone;
  }

  int StartBuild() {
    // The print tab asks the user first; the tool answers as a user would.
    out_ << "Go put glue on " << name_ << "'s print plate: OK" << std::endl;
    PrinterEvents& events = events_;
    // The marks are copied into plain locals because the lambda below captures them, which C++17
    // does not allow for structured bindings.
    const Mark marks = Now();
    const std::size_t from = marks.vital;
    const std::size_t errorsFrom = marks.errors;
    const int index = index_;
    bridge_.ExecuteBuildStartCmd(index_, packed_.name);
    if (type_ == kKorvo2Type) return Korvo2BuildStarted(from, errorsFrom);
    // An error also ends the wait, so a refusal is reported at once and not after the full time.
    events.WaitUntil(
        [&](const Heard& h) {
          return h.Find({kBuildStarted}, index, from) >= 0 || h.ErrorAfter(errorsFrom, index);
        },
        Deadline());
    const Heard got = events.Snapshot();
    // The start is looked for first, so it wins over an error recorded in the same period.
    if (got.Find({kBuildStarted}, index, from) >= 0) {
      out_ << "Build started: " << packed_.name << std::endl;
      return kDone;
    }
    const QRNBridgeErrorResponse* error = got.ErrorAfter(errorsFrom, index);
    return Fail(kBuildRefused, error != nullptr
                                   ? "the printer refused the build: " + ErrorText(*error)
                                   : "the printer did not answer the build start");
  }

  // A Korvo 2 leaves a build start unanswered: the state it reports next,
  // asked behind the start on its one connection, tells.
  int Korvo2BuildStarted(std::size_t from, std::size_t errorsFrom) {
    const int state = Korvo2State(from, errorsFrom);
    // These are the states StateSentence words as printing; any other, or the -1 for no answer,
    // counts as not started.
    if (state == 4 || state == 7 || state == 9) {
      out_ << "Build started: " << packed_.name << std::endl;
      return kDone;
    }
    const QRNBridgeErrorResponse* error = events_.Snapshot().ErrorAfter(errorsFrom, index_);
    return Fail(kBuildRefused,
                error != nullptr
                    ? "the printer refused the build: " + ErrorText(*error)
                    : "the printer did not start the build (state " + std::to_string(state) + ")");
  }

  // The state of the Korvo 2 as its next properties answer gives it; -1
  // without one.
  int Korvo2State(std::size_t from, std::size_t errorsFrom) {
    const int index = index_;
    bridge_.ExecuteGetAllDevicePropertiesCmd(index_);
    // The search begins at from, so the properties answer that Connect received does not satisfy
    // it.
    events_.WaitUntil(
        [&](const Heard& h) {
          return h.Find({kAllProperties}, index, from) >= 0 || h.ErrorAfter(errorsFrom, index);
        },
        Deadline());
    // An error can end the wait too, but only a properties answer makes the state worth reading.
    if (events_.Snapshot().Find({kAllProperties}, index, from) < 0) return -1;
    return Snapshot(index_, type_)->GetKorvo3PrinterStateFromArch(index_);
  }

  int ReadStatus() {
    if (type_ == kKorvo2Type) {
      // Fresh marks, so the answer that confirmed the build start is not taken for this one.
      const auto [from, errorsFrom] = Now();
      const int state = Korvo2State(from, errorsFrom);
      if (state < 0) return Fail(kNoStatus, "the printer did not answer the status request");
      out_ << "Status: " << StateSentence(state, name_, packed_.name) << " (state " << state << ")"
           << std::endl;
      return kDone;
    }
    PrinterEvents& events = events_;
    const Mark marks = Now();
    const std::size_t from = marks.vital;
    const std::size_t errorsFrom = marks.errors;
    const int index = index_;
    bridge_.ExecuteGetDeviceStateCommand(index_);
    bridge_.ExecuteGetBuildStatusCmd(index_);
    // Used both as the wait condition and on the snapshot afterwards. If both answers are in, the
    // status is printed even when an error was recorded too.
    const auto answered = [&](const Heard& h) {
      return h.Find({kDeviceState}, index, from) >= 0 && h.Find({kBuildStatus}, index, from) >= 0;
    };
    events.WaitUntil([&](const Heard& h) { return answered(h) || h.ErrorAfter(errorsFrom, index); },
                     Deadline());
    const Heard got = events.Snapshot();
    if (!answered(got)) {
      const QRNBridgeErrorResponse* error = got.ErrorAfter(errorsFrom, index);
      return Fail(kNoStatus, error != nullptr
                                 ? "the printer refused the status: " + ErrorText(*error)
                                 : "the printer did not answer the status request");
    }
    const std::unique_ptr<QRNBridgeFDMPrinter> printer = Snapshot(index_, type_);
    const QRNBridgeBuildStatusInfo& build = printer->buildStatus;
    const int state = printer->GetKorvo3PrinterStateFromArch(index_);
    // The remaining time is split as minutes: 135 gives 2 hours 15 minutes.
    out_ << "Status: " << StateSentence(state, name_, build.fileName) << " (state " << state << ", "
         << build.fileName << ", " << build.percentComplete << "% complete, "
         << build.timeRemaining / 60 << " hours " << build.timeRemaining % 60
         << " minutes remaining)" << std::endl;
    return kDone;
  }

  const Options& options_;
  std::ostream& out_;
  std::ostream& err_;
  QRNBridgeVarEzeWrapper& bridge_;
  PrinterEvents& events_;
  // Stays -1 until discovery finds a printer; the later commands all address the printer by it.
  int index_ = -1;
  int type_ = 0;
  std::string name_;
  SupportFolders folders_;
  StagedJob job_;
  PackedFile packed_;
  std::uintmax_t size_ = 0;
};

}  // namespace

int Run(const Options& options, std::ostream& out, std::ostream& err) {
  QRNBridgeVarEzeWrapper* bridge = QRNBridgeVarEzeWrapper::sharedWrapper();
  PrinterEvents events;
  // One object takes all four roles, so every kind of event ends up in one record behind one lock.
  // Attaching comes before the first command so that no answer goes unheard.
  bridge->AttachDeviceDiscoveryObserver(&events);
  bridge->AttachVitalParametersObserver(&events);
  bridge->AttachDeviceConnectionStatusObserver(&events);
  bridge->AttachErrorNotificationObserver(&events);
  const int status = PrintPath(options, events, out, err).Run();
  // Every connection closed and every library thread joined before the
  // observer goes.
  bridge->Shutdown();
  return status;
}

}  // namespace print_sample
