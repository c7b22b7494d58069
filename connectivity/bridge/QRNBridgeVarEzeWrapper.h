// The application's one door into the connectivity library: set-up, the
// registration of its observers, the printer commands, the device-type
// query and the print-file operations. The application names printers by
// device index and never holds a library object.
//
// Commands return nothing: what the printer answers arrives later as a
// status code on the vital-parameters path or as an error notification.
// They may be called on any thread; the print-file operations block their
// caller until the file is written or read.
//
// The application ends the library in order with Shutdown() before it
// destroys anything its observers use; it may also detach an observer
// earlier, after which that observer is called no more.
#pragma once

#include "connectivity/bridge/QRNBridgeObservers.h"
#include "connectivity/bridge/QRNBridgePrintFileRecords.h"
#include "connectivity/bridge/QRNBridgeSubjects.h"

#include <string>

class QRNBridgeVarEzeWrapper {
 public:
  // The shared instance, made and set up with log level 0 by the first call
  // (whatever thread makes it, the others wait); never released.
  static QRNBridgeVarEzeWrapper* sharedWrapper();

  // Does no library work; InitializeArchitecture does.
  QRNBridgeVarEzeWrapper() = default;
  QRNBridgeVarEzeWrapper(const QRNBridgeVarEzeWrapper&) = delete;
  QRNBridgeVarEzeWrapper& operator=(const QRNBridgeVarEzeWrapper&) = delete;

  // Creates (or finds) the library with the log level (0 VERBOSE to 4
  // ERROR). The library observers that feed the
  // bridge are attached once per process, however often this runs.
  void InitializeArchitecture(int level = 0);

  void AttachDeviceDiscoveryObserver(QRNBridgeDeviceDiscoveryObserver* observer);
  void AttachVitalParametersObserver(QRNBridgeVitalParametersObserver* observer);
  void AttachDeviceConnectionStatusObserver(QRNBridgeDeviceStateChangeObserver* observer);
  void AttachErrorNotificationObserver(QRNBridgeErrorNotificationObserver* observer);
  // Each removes the observer and returns once no notification may still be
  // calling it (unless it is removed from inside one of its own calls).
  void DetachDeviceDiscoveryObserver(QRNBridgeDeviceDiscoveryObserver* observer);
  void DetachVitalParametersObserver(QRNBridgeVitalParametersObserver* observer);
  void DetachDeviceConnectionStatusObserver(QRNBridgeDeviceStateChangeObserver* observer);
  void DetachErrorNotificationObserver(QRNBridgeErrorNotificationObserver* observer);

  // Ends the library's work in order: discovery stopped, every file
  // transfer ended, every connection closed, and every thread of the
  // library joined, the bridge's delivery thread last. Events raised on
  // the way still reach the observers before it returns.
  // Afterwards commands do nothing (they are logged); the print-file
  // operations still work. Later calls do nothing. Not to be called from an
  // observer.
  void Shutdown();
  bool IsShutDown() const;

  // Printer commands.
  void StartDeviceDiscovery();
  void ExecuteManuallyAddDeviceCmd(const std::string& ipAddress);
  void ExecuteDeviceConnectCmd(int deviceIndex);
  void ExecuteDeviceDisconnectCmd(int deviceIndex);
  void ExecuteDisconnectAllConnectionCmd();
  void ExecuteDeviceWakeupCmd(int deviceIndex);
  void ExecuteGetDeviceStateCommand(int deviceIndex);
  void ExecuteGetDeviceInfoCmd(int deviceIndex);
  void ExecuteGetAllDevicePropertiesCmd(int deviceIndex);
  void ExecuteGetCartriadgeInfoCmd(int deviceIndex);
  void ExecuteGetExtruderTempCmd(int deviceIndex);
  void ExecuteGetBuildStatusCmd(int deviceIndex);
  void ExecuteToggleLightCmd(int deviceIndex);
  // Sends the file at filePath to the printer, which keeps it as fileName.
  void ExecutePutFileCmd(int deviceIndex, const std::string& filePath, const std::string& fileName);
  // Builds the file the printer keeps as fileName.
  void ExecuteBuildStartCmd(int deviceIndex, const std::string& fileName);
  void ExecuteBuildPauseCmd(int deviceIndex);
  void ExecuteBuildResumeCmd(int deviceIndex);
  void ExecuteBuildAbortCmd(int deviceIndex);
  void ExecuteDeviceRenameCmd(int deviceIndex, const std::string& deviceName);
  // Ends the file transfer of the printer that is sending: the one named
  // when it is sending a file put through the bridge, otherwise every
  // printer that is (the application sends one file at a time, and may name
  // the printer that is current rather than the one sending).
  void ExecuteFileTransferAbortCmd(int deviceIndex);

  // The device type id of the printer at the index (10002 Korvo 3, 10005
  // Verdalo, ...); 0 for an index without a printer.
  int GetDeviceType(int deviceIndex);

  // Writes the slicing tool's job file; 0 when written, non-zero when not.
  int CreateKorvoitInputXML(const QRNBridgeKorvoConfig& config, const std::string& outputFilePath);
  // Packs a print file; 0 on success, when the header holds the header
  // written into the file; non-zero otherwise, the header untouched.
  int CreateKorvoZPBFile(const std::string& zpbFilePath, const QRNBridgeKorvoZPBInput& input,
                         QRNBridgeKorvoHeader& header);
  // Writes the print file's isometric and front-view pictures to the two
  // paths and reads its header: 0 on success; non-zero otherwise, the header
  // untouched.
  int ReadKorvoZPBFile(const std::string& zpbFilePath, const std::string& thumbnailImage,
                       const std::string& frontViewImage, QRNBridgeKorvoHeader& header);
  // Converts a PNG picture into a 24-bit BMP file: 0 when written, else
  // LodePNG's error number (a picture it cannot decode, a file it cannot
  // write) or kQRNBridgePictureTooLarge (a picture wider or higher than
  // kQRNBridgeMaxPictureSide, refused before it is decoded); no file is
  // written for a picture that cannot be converted.
  int ConvertJPEGToBMP(const std::string& pngFile, const std::string& bmpFile);

  bool isValid = false;  // nothing sets it
  int mLogLevel = 0;
  // Registration points; the lists they fill are process-wide.
  QRNBridgeDeviceDiscoveredSubject deviceDiscoverySubject;
  QRNBridgeVitalParametersSubject deviceVitalParamsSubject;
  QRNBridgeDeviceStateChangedSubject deviceStateChangedSubject;
  QRNBridgeErrorNotificationSubject deviceErrorNotSubject;
};
