// The making of a print file for a Print press: the preconditions, the
// models exported as STL files into the hand-off folder, the job file,
// korvoit on it, the preview pictures and the print file packed from the
// tool's output, handed to the print job machine, which sends it and
// follows the build. Every step is started by the end of the one before;
// nothing waits. Each step is a move of the machine; the flow observes the
// machine, and a cancel there ends the step under way here and leaves
// nothing in the hand-off folder. Main thread only.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "app/core/print/KorvoitTask.h"
#include "app/core/print/PrintBuildControl.h"
#include "app/core/print/PrintJobConfiguration.h"
#include "app/core/print/PrintJobStateTable.h"
#include "app/core/print/PrintPreconditions.h"
#include "app/core/printers/PrinterServices.h"
#include "app/ports/PrintFilePacker.h"

class BlockingPopupFlow;
class PrintFileSaving;
class PrintFileShelf;
class PrintSettingsRecord;
class IAlerts;
class PrintJobMachine;
class PrintJobTable;
class PrinterListModel;
class PrinterTypeManager;
class QRNModel;
class ShelfNames;

class PrintRequestFlow : public QObject {
  Q_OBJECT
 public:
  // The printers, the printer list, the print-job table and the questions,
  // and:
  struct Context : PrinterServices {
    PrintFilePacker* packer = nullptr;
    SlicerRunner* slicer = nullptr;
    // Shows korvoit's progress text.
    BlockingPopupFlow* popups = nullptr;
    PrintJobMachine* machine = nullptr;
    // The application's support folder: korvoit lives in its "korvoit"
    // folder, print files in "KorvoFiles", the hand-off folder is
    // "KorvoFiles/ZPBArchive".
    QString applicationSupportFolder;
    // The offline printer's type (none: Korvo 3).
    const PrinterTypeManager* offlinePrinterTypes = nullptr;
    // The selected print settings (none: the job's defaults).
    const PrintSettingsReader* printSettings = nullptr;
    // The current settings record: the custom settings that named an
    // extruder without a usable cartridge are turned off there.
    PrintSettingsRecord* customSettings = nullptr;
    // The names the shelf's models bear (none: every name is free).
    ShelfNames* shelfNames = nullptr;
    // The new print file goes onto the shelf (none: the flow makes a record
    // of its own for the print job).
    PrintFileShelf* shelf = nullptr;
    // A print file the printer cannot take, or one saved to a drive instead
    // of sent.
    PrintFileSaving* saving = nullptr;
  };

  // What a Print press prints.
  struct Request {
    // The first model's name: the STL files, the job and the print file are
    // named from it.
    QString modelName;
    bool hasModels = false;
    // The tab shows a print file from the shelf: it goes as it is.
    bool showsPrintFile = false;
    // The print file made is saved to a drive, not sent.
    bool saveToDrive = false;
    std::shared_ptr<QRNModel> printFile;
    bool modelsOutsidePlate = false;
    QList<ModelOffPlate> modelsOffPlate;  // named in the refusal
    float xSize = 0.0f;
    float ySize = 0.0f;
    float fillPercentage = 0.0f;
    // Writes one STL file per used extruder into the folder
    // ("<base>_Left.stl", "<base>_Right.stl"); answers how many.
    std::function<int(const QString& folder, const QString& base)> exportModels;
    // Writes the front view and the isometric view as PNG files and the
    // status picture (156 points) as a BMP file; a status picture it does
    // not write is made from the front view.
    std::function<void(const QString& frontViewPng, const QString& isometricPng, const QString& statusBmp)>
        renderPictures;
  };

  explicit PrintRequestFlow(Context context, QObject* parent = nullptr);
  ~PrintRequestFlow() override;

  // The Print press. False when a precondition stopped it (its alert was
  // shown) or a print is under way.
  bool printClicked(const Request& request);
  // Ends the print under way (the machine's cancel; korvoit is ended,
  // packing results are dropped, the hand-off folder is emptied).
  void cancel();

  // korvoit of an ended request is still ending: no new press until it did.
  bool busy() const { return korvoit_.isRunning() && !slicing(); }
  PrintBuildControl& buildControl() { return buildControl_; }
  KorvoitTask& korvoitTask() { return korvoit_; }
  QString handOffFolder() const;
  QString printFilesFolder() const;
  // The print file of the last request.
  const QString& zpbPath() const { return zpbPath_; }

  // The unique name of the model: the name, or name_1, name_2, ... when the
  // shelf holds it.
  QString getModelName(const QString& base) const;

 signals:
  // busy() changed.
  void changed();

 private:
  // The offline printer's type now (0 Korvo 3, 1 Verdalo edition).
  int offlinePrinterType() const;
  bool slicing() const;
  bool making() const;
  // The machine moved: a cancel of the making ends its step here.
  void machineMoved(int deviceIndex, printjob::State from, printjob::State to);
  void stopMaking(bool packing);
  void slicingCompleted(bool success, bool cancelled, const QString& failure);
  // The pictures depend on the models alone: they are rendered and their
  // BMP made while korvoit slices.
  void preparePictures(quint64 number);
  void startZPBProcessing();
  void packPrintFile();
  void packingDone(int result);
  void startTransfer();
  // The new print file offered for saving (printerBusy: with the
  // printer-busy message).
  void offerForSaving(bool printerBusy);
  // Sends the print file of this request, described by `file` (the shelf's
  // record or null).
  void sendToPrinter(std::shared_ptr<QRNModel> file);
  void fail(const QString& message, const QString& reason);
  void cleanUpDirectory() const;

  Context context_;
  KorvoitTask korvoit_;
  PrintBuildControl buildControl_;
  Request request_;
  // The printer of the request.
  int deviceIndex_ = -1;
  QString modelName_;
  QString xmlFilePath_;
  QString file1_;
  QString file2_;
  QString frontViewImagePath_;
  QString frontViewBmpImagePath_;
  QString isometricImagePath_;
  // The pictures of this request are made (their BMP included).
  bool picturesReady_ = false;
  QString zpbPath_;
  QString zpbFileNameWithExtension_;
  // Each request has its number; an answer for an ended one is dropped.
  quint64 requestNumber_ = 0;
};
