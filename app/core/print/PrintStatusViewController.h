// The print-status page: one printer of the application's list at a time,
// chosen in a carousel, with its two cartridges, the job's model picture
// filling up as the build goes, the completion, the remaining time and the
// Pause/Resume and Cancel controls. While the shown printer prints its
// build status is asked every 5 s; the poll ends itself at the first step
// that finds no printing current printer. The widget shows face() and
// forwards presses. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <memory>

#include "app/core/printers/PrinterPageFaces.h"
#include "app/core/printers/PrinterServices.h"
#include "app/ports/Printers.h"

class AppScheduler;
class IAlerts;
class LatestFirmware;
class PrintJobMachine;
class PrintJobTable;
class PrintSettingsPanel;
class PrinterListModel;
class PrinterModel;
class QRNVitalParametersCallBack;
struct ShellState;

class PrintStatusViewController : public QObject, public PrinterStatusObserver {
  Q_OBJECT
 public:
  // Half the print tab's interval: this page is about the build alone.
  static constexpr std::chrono::milliseconds kPollInterval{5000};
  static constexpr int kStatePrinting = 7;
  static constexpr int kStatePaused = 8;

  // The printers, the printer list, the print-job table and the questions,
  // and:
  struct Context : PrinterServices {
    AppScheduler* scheduler = nullptr;
    ShellState* state = nullptr;
    // None: no firmware is ever newer.
    const LatestFirmware* latestFirmware = nullptr;
    // The status router: its build-status answers reach the page.
    QRNVitalParametersCallBack* router = nullptr;
    // The prints of the printers: Pause/Resume and Cancel go through it.
    PrintJobMachine* machine = nullptr;
    // Prepared anew for the printer's kind (none: left as they are).
    PrintSettingsPanel* settingsPanel = nullptr;
  };

  // What the page shows.
  struct Face {
    bool hasPrinters = false;  // false: "No Printers Found"
    std::array<CartridgeFace, 2> cartridges;
    bool pauseShown = false;
    bool cancelShown = false;
    QString pauseText = QStringLiteral("Pause");
    QString pauseImage = QStringLiteral("pause");  // resource picture
    bool timeRemainingShown = false;
    QString timeRemainingText;
    bool percentageShown = false;
    QString percentageText;
    bool backgroundShown = false;
    bool fillUpShown = false;
    // The job's model picture (front view), and how much of its height is
    // filled in colour (0 to 1).
    QString picturePath;
    double fillFraction = 0.0;
  };

  // Listens to the printers' events (their refresh follows once every
  // observer handled the event) and to the router's build-status answers.
  explicit PrintStatusViewController(Context context, QObject* parent = nullptr);
  ~PrintStatusViewController() override;

  // Loads the list and shows the current printer.
  void awakeFromNib();
  // The page comes to the front: the printer view or "No Printers Found",
  // the list and the current printer, and a real current printer woken and
  // asked for its print-jet temperatures, once. The refresh after a
  // printer's report shows the printer again without a command, so that
  // the answers do not call for more.
  void loadPrinterView();
  void loadViewsBasedOnWhetherPrintersAreAvailableOrNot();
  void loadPrinters();
  void setCurrentPrinter();
  void changePrinterTo(int position);
  // The carousel moved to this position.
  void nextClicked(int carouselIndex) { changePrinterTo(carouselIndex); }
  void previousClicked(int carouselIndex) { changePrinterTo(carouselIndex); }
  void initializeStatusView();
  void pollPrintStatus();
  bool isPolling() const { return polling_; }
  void updateBuildStatus(int deviceIndex);
  void initializePrintStatusWithImagePaths(const QString& picturePath, double fillUpPercentage);
  void fillImageWithPercentage(double percent);
  void pauseResumeClicked();
  void cancelClicked();

  const Face& face() const { return face_; }
  const QStringList& printerNames() const { return printerNames_; }
  int carouselIndex() const { return carouselIndex_; }
  double objectFillPercentage() const { return objectFillPercentage_; }

  void printerStatusChanged(const PrinterEvent& event) override;

 signals:
  // The face changed.
  void changed();

 private:
  std::shared_ptr<PrinterModel> pagePrinter(int position) const;
  CartridgeFace cartridgeFace(const PrinterModel& printer, int slot) const;
  void hideJobControls();
  void pauseCallbackHandle();
  void resumeCallbackHandle();
  void resetPrinter(PrinterModel& printer);
  void pollStep(quint64 generation);

  Context context_;
  Face face_;
  QList<std::shared_ptr<PrinterModel>> printers_;
  QStringList printerNames_;
  int carouselIndex_ = -1;
  double objectFillPercentage_ = 0.0;
  bool polling_ = false;
  // Each poll started has its number; a step of an ended poll does nothing.
  quint64 pollGeneration_ = 0;
  bool refreshPending_ = false;
  bool settingsPrepared_ = false;
};
