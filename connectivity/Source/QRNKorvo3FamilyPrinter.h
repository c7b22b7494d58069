// The printers of the Korvo 3's design (Korvo 3, KorvoPro, Verdalo): beyond
// the shared base they keep the last values their answers reported: state,
// cartridges, device information with fans, Bluetooth and print-jet
// temperatures, extruder temperatures, build status and the result of a
// build start.
//
// Each answer setter takes the complete answer text and the error record the
// codec fills (an error response's code, category and message) and returns 0
// when it stored the answer, 1 when it could not; a failure keeps the earlier
// values and is logged, the record is left for the dispatcher to report.
#pragma once

#include "connectivity/Source/QRNBuildStatusInfo.h"
#include "connectivity/Source/QRNCartridgeInfo.h"
#include "connectivity/Source/QRNPrinter.h"

namespace VarEze {

class QRNKorvo3FamilyPrinter : public QRNPrinter, public virtual IQRNKorvo3PrinterInfo {
 public:
  void SetBuildTokenId(std::uint32_t token) override { QRNPrinter::SetBuildTokenId(token); }
  std::uint32_t GetBuildTokenId() override { return QRNPrinter::GetBuildTokenId(); }

  // Answers (see the table of the dispatcher).
  virtual int SetDeviceInfo(const std::string& answer, QRNMsgErrorPayload& error);
  int SetDeviceState(const std::string& answer, QRNMsgErrorPayload& error);
  int SetAllDeviceProperties(const std::string& answer, QRNMsgErrorPayload& error);
  int SetBuildStatus(const std::string& answer, QRNMsgErrorPayload& error);
  int SetExtruderTemperatures(const std::string& answer, QRNMsgErrorPayload& error);
  // Only a build-start answer (method 11) is read: its file name and build
  // id, both reset when the answer fails. 0 for every other method.
  int ProcessCommandResponse(QRNMsgMethod method, const std::string& answer,
                             QRNMsgErrorPayload& error);

  void SetKorvoCartridge(const QRNCartridgeInfo& cartridges);
  QRNCartridgeInfo GetKorvoCartridge();
  std::uint16_t GetConntionPort(QRNConnectionPurpose purpose, QRNConnectionType type) {
    return GetConnectionPort(purpose, type);
  }

  void SetIsPrinterFanOn(QRNBOOL on);
  QRNBOOL GetIsPrinterFanOn();
  void SetIsPartsFanOn(QRNBOOL on);
  QRNBOOL GetIsPartsFanOn();
  void SetIsBluetoothOn(QRNBOOL on);
  QRNBOOL GetIsBluetoothOn();
  void SetLeftCurrentPrintJetTemp(int temperature);
  int GetLeftCurrentPrintJetTemp();
  void SetRightCurrentPrintJetTemp(int temperature);
  int GetRightCurrentPrintJetTemp();
  void SetLeftTargetPrintJetTemp(int temperature);
  int GetLeftTargetPrintJetTemp();
  void SetRightTargetPrintJetTemp(int temperature);
  int GetRightTargetPrintJetTemp();
  QRNBuildStatusInfo GetBuildStatus();
  void SetBuildFileName(const std::string& name);
  std::string GetBuildFileName();
  void SetBuildJobID(int id);
  int GetBuildJobID();

 protected:
  // `buildStartFailureText`: the ERROR line of a build-start answer that
  // cannot be read.
  QRNKorvo3FamilyPrinter(const QRNPrinterTraits& traits, const char* buildStartFailureText);

  // Reads a device-information answer (failure logged); 0 when read.
  int ReadKorvoDeviceInfo(const std::string& answer, QRNDeviceInfo& info,
                          QRNMsgErrorPayload& error);
  // Stores what a device-information answer carries, through the identity
  // setters first.
  void StoreDeviceInfo(const QRNDeviceInfo& info);
  std::string Describe() override;

 private:
  std::string ClassText(const char* what) const;

  const char* const buildStartFailureText_;
  // Guarded by the base's property lock.
  QRNCartridgeInfo cartridges_;
  QRNBOOL printerFanOn_ = 0;
  QRNBOOL partsFanOn_ = 0;
  int leftCurrentTemp_ = -1;
  int rightCurrentTemp_ = -1;
  int leftTargetTemp_ = -1;
  int rightTargetTemp_ = -1;
  QRNBOOL bluetoothOn_ = 0;
  QRNBuildStatusInfo buildStatus_;
  std::string buildFileName_;
  int buildJobId_ = -1;
};

}  // namespace VarEze
