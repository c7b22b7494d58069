// A Print press, from the checks to the printer: the preconditions, the
// models exported as STL files into the hand-off folder, the job file,
// korvoit on it, the preview pictures and the print file packed from the
// tool's output, the transfer to the current printer, and, once the file
// arrived, the glue prompt, the build start and the status poll (the build
// control). Every step is started by the end of the one before; nothing
// waits. A cancel ends the step under way and leaves nothing in the
// hand-off folder. Main thread only.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "app/core/print/PrintBuildControl.h"
#include "app/core/print/PrintJobConfiguration.h"
#include "app/core/print/PrintPreconditions.h"
#include "app/core/print/KorvoitTask.h"
#include "app/ports/PrintFilePacker.h"

class BlockingPopupFlow;
class IAlerts;
class PrintJobTable;
class PrintTabViewController;
class PrinterListModel;
class QRNModel;

class PrintRequestFlow : public QObject {
  Q_OBJECT
 public:
  enum class State { Idle, Slicing, Packing, Transferring };

  struct Context {
    Printers* printers = nullptr;
    PrintFilePacker* packer = nullptr;
    SlicerRunner* slicer = nullptr;
    IAlerts* alerts = nullptr;
    AppScheduler* scheduler = nullptr;
    PrinterListModel* printerList = nullptr;
    PrintJobTable* jobs = nullptr;
    BlockingPopupFlow* popups = nullptr;
    PrintTabViewController* printTab = nullptr;
    // The application's support folder: korvoit lives in its "korvoit"
    // folder, print files in "KorvoFiles", the hand-off folder is
    // "KorvoFiles/ZPBArchive".
    QString applicationSupportFolder;
    // The offline printer's type (0 Korvo 3, 1 Verdalo edition).
    std::function<int()> offlinePrinterType;
    // The selected print settings; nothing keeps the job's defaults.
    std::function<std::optional<PrintSettingsValues>()> printSettings;
    // The custom settings named an extruder without a usable cartridge.
    std::function<void(bool raft, bool supports)> resetCustomSettings;
    // A shelf model bears the name.
    std::function<bool(const QString& modelName)> shelfHasModel;
    // Puts the new print file on the shelf and tells `added` its record,
    // now or later (null when it could not be added: the flow makes one of
    // its own for the print job).
    std::function<void(const QString& printFilePath, std::function<void(std::shared_ptr<QRNModel>)> added)>
        addToShelf;
    // The printer cannot take the new print file: it is offered for
    // saving (the flag: with the printer-busy message).
    std::function<void(const QString& printFilePath, bool printerBusy)> saveGeneratedFile;
  };

  // What a Print press prints.
  struct Request {
    // The first model's name: the STL files, the job and the print file are
    // named from it.
    QString modelName;
    bool hasModels = false;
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
  // shown) or a request is under way.
  bool printClicked(const Request& request);
  // Ends the request under way: korvoit is ended, packing results are
  // dropped, the hand-off folder is emptied. Nothing once the file is sent.
  void cancel();

  State state() const { return state_; }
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
  void stateChanged(PrintRequestFlow::State state);

 private:
  void setState(State state);
  void slicingCompleted(bool success, bool cancelled, const QString& failure);
  // The pictures depend on the models alone: they are rendered and their
  // BMP made while korvoit slices.
  void preparePictures(quint64 number);
  void startZPBProcessing();
  void packPrintFile();
  void packingDone(int result);
  void startTransfer();
  // Sends the print file of this request, described by `file` (the shelf's
  // record or null).
  void sendToPrinter(std::shared_ptr<QRNModel> file);
  void fail(const QString& message, const QString& reason);
  void cleanUpDirectory() const;

  Context context_;
  KorvoitTask korvoit_;
  PrintBuildControl buildControl_;
  State state_ = State::Idle;
  Request request_;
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
