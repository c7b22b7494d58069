// The printer message codec: builds the text of every request the library
// sends and reads every answer a printer gives. Stateless: each call has its
// own document, so any thread may call any operation.
//
// Every operation returns 0 on success and 1 on failure, except where noted;
// nothing is thrown. An answer is read only after the answer check has
// accepted it (message type 2 or 4, a payload object or null); for an error
// response (type 3) the check fills the caller's QRNMsgErrorPayload, which is
// the only way that record is written. On a failure the outputs keep what was
// stored before it.
//
// The "Korvo2" operations speak the short key set of the older model.
#pragma once

#include "connectivity/Source/QRNBuildStatusInfo.h"
#include "connectivity/Source/QRNCartridgeInfo.h"
#include "connectivity/Source/QRNDeviceInfo.h"
#include "connectivity/Source/QRNMsgDiscoveryPayload.h"
#include "connectivity/Source/QRNMsgErrorPayload.h"
#include "connectivity/Source/QRNProtocol.h"
#include "connectivity/Source/Utils/QRNTypes.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

namespace VarEze {

class QRNJsonUtility {
 public:
  static constexpr const char* LOG_TAG = "QRNJsonUtility";

  // --- Requests. Each writes one complete message into `output`, replacing
  // its content, and returns 0.

  // A request without payload data. Refuses (returns 1, logs an ERROR and
  // leaves `output` as it was) every method that has a builder of its own or
  // that is never requested; accepts 1, 3, 11 to 19, 21, 22, 25 and 2005.
  // Short keys when `useShortKeys` is non-zero.
  static int CreateRequestMsg(const QRNMsgMethod& method, std::string& output,
                              const QRNBOOL& useShortKeys);
  // The empty-payload request for any method, without the gate.
  static int CreateJsonRequest(const QRNMsgMethod& method, std::string& output);
  static int CreateKorvo2JsonRequest(const QRNMsgMethod& method, std::string& output);

  static int CreatePrintRequestMsg(const std::string& fileName, const std::string& timeStamp,
                                   std::string& output);
  static int CreateKorvo2PrintRequestMsg(const std::string& fileName, std::string& output);
  static int CreatePostCureRequestMsg(QRNPostCuringState state, std::string& output);
  static int CreatePrinterTestRequestMsg(QRNPrinterTestType testCase, std::string& output);
  static int CreatePrinterShutdownRequestMsg(std::string& output);
  static int CreateDeviceRenameRequestMsg(const std::string& newName, std::string& output);
  // PUT_FILE without a file type; the flag is not read.
  static int CreateFilePutJsonRequest(const std::string& fileName, const std::uint64_t& fileSize,
                                      std::string& output, const QRNBOOL& unused);
  // PUT_FILE with a file type.
  static int CreateFilePutJsonRequest(const std::string& fileName, const std::uint64_t& fileSize,
                                      std::string& output, const QRNFileTransferType& fileType);
  static int CreateKorvo2FilePutJsonRequest(const std::string& fileName,
                                            const std::uint64_t& fileSize, std::string& output);
  static int CreateFileGetJsonRequest(const std::string& fileName, std::string& output);

  // --- The answer check.

  // Parses `text` (up to its first NUL byte) into `document` and sorts it:
  // 0 success answer, 2 well-formed error response (its payload's error
  // members read into `error`), 1 anything else.
  static int VerifySuccessMsgResp(const std::string& text, rapidjson::Document& document,
                                  QRNMsgErrorPayload& error);
  // The short-key check: an error response (its error members sit in the
  // header) fills `error` and returns 1.
  static int VerifyKorvo2SuccessMsgResp(const std::string& text, rapidjson::Document& document,
                                        QRNMsgErrorPayload& error);
  static int ExtractErrorPayload(const rapidjson::Value& object, QRNMsgErrorPayload& error);
  static int ExtractKorvo2ErrorPayload(const rapidjson::Value& object, QRNMsgErrorPayload& error);

  // The method of any answer; a well-formed error response gives 0 with its
  // method and `error` filled.
  static int GetRespMsgMethod(const std::string& text, QRNMsgMethod& method,
                              QRNMsgErrorPayload& error);
  static int GetKorvo2RespMsgMethod(const std::string& text, QRNMsgMethod& method,
                                    QRNMsgErrorPayload& error);
  // The "model_id" of a discovery answer; the Korvo 2 (switch 1) is known
  // without reading the text.
  static int GetDeviceType(const std::string& text, QRNDeviceTypeId& type,
                           QRNMsgErrorPayload& error, const QRNBOOL& isKorvo2);

  // --- Cartridge answers. The lists are appended to, never cleared.
  static int GetCartridgeInfo(const std::string& text, QRNCartridgeInfo& cartridges,
                              QRNMsgErrorPayload& error);
  static int GetBrondelCartridgeInfo(const std::string& text, QRNBrondelCartridgeInfo& cartridges,
                                     QRNMsgErrorPayload& error);
  static int GetKorvo2CartridgeInfo(const std::string& text, QRNCartridgeInfo& cartridges,
                                    QRNMsgErrorPayload& error);

  // --- Discovery and connection-mode answers.
  static int GetDeviceDiscoverPayload(const std::string& text, QRNMsgDiscoveryPayload& payload,
                                      QRNMsgErrorPayload& error);
  static int GetKorvo2DiscoverPayload(const std::string& text, QRNMsgDiscoveryPayload& payload,
                                      QRNMsgErrorPayload& error);
  static int GetFirmwareVersionFromDeviceDiscoverPayload(const std::string& text,
                                                         std::string& firmwareVersion);
  // The data connection a put-file or get-file answer names.
  static int GetConnectionMode(const std::string& text, QRNConnectionMode& mode,
                               QRNMsgErrorPayload& error);

  // --- Device state, name and information answers.
  static int GetDeviceState(const std::string& text, QRNDeviceState& state,
                            QRNMsgErrorPayload& error);
  static int GetBrondelDeviceState(const std::string& text, QRNBrondelDeviceState& state,
                                   QRNMsgErrorPayload& error);
  static int GetKorvo2DeviceState(const std::string& text, QRNDeviceState& state,
                                  QRNMsgErrorPayload& error);
  static int GetDeviceName(const std::string& text, std::string& name, QRNMsgErrorPayload& error);
  // Whether a plain command succeeded: the answer check alone.
  static int GetErrorCode(const std::string& text, QRNMsgErrorPayload& error);
  static int GetDeviceInfo(const std::string& text, QRNDeviceInfo& info, QRNMsgErrorPayload& error);
  // Touches only wifiSsid and firmwareVersion.
  static int GetKorvo2DeviceInfo(const std::string& text, QRNDeviceInfo& info,
                                 QRNMsgErrorPayload& error);

  // --- Temperature, build and file-transfer answers.

  // Appends the int elements of the array `key` of `payload`. An element that
  // is not an int ends the list there (1), so no later value can slide into
  // another extruder's place.
  static int ExtractTemperatureFromJson(const rapidjson::Value& payload, const char* key,
                                        std::vector<int>& temperatures);
  static int GetExtruderTemperature(const std::string& text, std::vector<int>& currentTemps,
                                    std::vector<int>& targetTemps, QRNMsgErrorPayload& error);
  static int GetBuildStatus(const std::string& text, QRNBuildStatusInfo& status,
                            QRNMsgErrorPayload& error);
  // Every field optional.
  static int GetBrondelBuildStatus(const std::string& text, QRNBuildStatusInfo& status,
                                   QRNMsgErrorPayload& error);
  static int GetKorvo2BuildStatus(const std::string& text, QRNBuildStatusInfo& status,
                                  QRNMsgErrorPayload& error);
  static int GetFileTransferStatus(const std::string& text, QRNFileTransferStatusPayload& status,
                                   QRNMsgErrorPayload& error);
  // The Korvo 2's notice carries no state: any success answer means success.
  static int GetKorvo2FileTransferStatus(const std::string& text,
                                         QRNFileTransferStatusPayload& status,
                                         QRNMsgErrorPayload& error);
  // Empties `fileName` and sets `buildId` to -1 first, then reads them.
  static int GetBuildStartResponse(const std::string& text, std::string& fileName, int& buildId,
                                   QRNMsgErrorPayload& error);
};

}  // namespace VarEze
