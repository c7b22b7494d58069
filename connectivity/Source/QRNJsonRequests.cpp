// The request builders. The printers parse these bytes: member order, number
// forms and the absence of whitespace are part of the protocol.
#include "connectivity/Source/QRNJsonMessage.h"
#include "connectivity/Source/QRNJsonUtility.h"
#include "connectivity/Source/QRNLogger.h"

#include <algorithm>
#include <iterator>

namespace VarEze {

namespace {

// Methods that go out without payload data. Every other method either has a
// builder of its own (a payload, or a form only its builder knows) or is
// never sent by the library.
constexpr QRNMsgMethod kEmptyPayloadMethods[] = {
    QRNMsgMethod::DISCOVER_DEVICE,       QRNMsgMethod::HEARTBEAT,
    QRNMsgMethod::BUILD_START,           QRNMsgMethod::BUILD_PAUSE,
    QRNMsgMethod::BUILD_RESUME,          QRNMsgMethod::BUILD_ABORT,
    QRNMsgMethod::GET_DEVICE_INFO,       QRNMsgMethod::GET_CARTRIDGE_INFO,
    QRNMsgMethod::GET_BUILD_STATUS,      QRNMsgMethod::GET_DEVICE_STATE,
    QRNMsgMethod::GET_ALL_PROPERTIES,    QRNMsgMethod::TOGGLE_LIGHT,
    QRNMsgMethod::GET_ALL_EXTRUDER_TEMP, QRNMsgMethod::DEVICE_WAKEUP,
    QRNMsgMethod::BUILD_COMPLETE_ACK,
};

bool IsEmptyPayloadMethod(QRNMsgMethod method) {
  return std::find(std::begin(kEmptyPayloadMethods), std::end(kEmptyPayloadMethods), method) !=
         std::end(kEmptyPayloadMethods);
}

QRNJsonMessage Request(QRNMsgMethod method, const QRNEnvelopeKeys& keys = kQRNLongKeys) {
  return QRNJsonMessage(QRNMsgType::REQUEST, method, keys);
}

int Finish(const QRNJsonMessage& message, std::string& output) {
  output = message.Text();
  QRNLogger::LogToConsole(LogLevel::Verbose, QRNJsonUtility::LOG_TAG, "Request Message: " + output);
  return 0;
}

}  // namespace

int QRNJsonUtility::CreateRequestMsg(const QRNMsgMethod& method, std::string& output,
                                     const QRNBOOL& useShortKeys) {
  if (!IsEmptyPayloadMethod(method)) {
    QRNLogger::LogToConsole(
        LogLevel::Error, LOG_TAG,
        "Request message method " + std::to_string(static_cast<int>(method)) +
            " is either NOT SUPPORTED as of now or requires using a different Msg creation "
            "interface if it has payload.");
    return 1;
  }
  return useShortKeys != 0 ? CreateKorvo2JsonRequest(method, output)
                           : CreateJsonRequest(method, output);
}

int QRNJsonUtility::CreateJsonRequest(const QRNMsgMethod& method, std::string& output) {
  return Finish(Request(method), output);
}

int QRNJsonUtility::CreateKorvo2JsonRequest(const QRNMsgMethod& method, std::string& output) {
  return Finish(Request(method, kQRNShortKeys), output);
}

int QRNJsonUtility::CreatePrintRequestMsg(const std::string& fileName, const std::string& timeStamp,
                                          std::string& output) {
  QRNJsonMessage message = Request(QRNMsgMethod::BUILD_START);
  message.AddString(JSON_FILE_TRANSFER_NAME, fileName)
      .AddString(JSON_BUILD_START_TIME_STAMP, timeStamp);
  return Finish(message, output);
}

int QRNJsonUtility::CreateKorvo2PrintRequestMsg(const std::string& fileName, std::string& output) {
  QRNJsonMessage message = Request(QRNMsgMethod::BUILD_START, kQRNShortKeys);
  message.AddString(JSON2_FILE_TRANSFER_NAME, fileName);
  return Finish(message, output);
}

int QRNJsonUtility::CreatePostCureRequestMsg(QRNPostCuringState state, std::string& output) {
  QRNJsonMessage message = Request(QRNMsgMethod::START_POST_CURING);
  message.AddNumber(JSON_POST_CURING_STATE, static_cast<double>(state));
  return Finish(message, output);
}

int QRNJsonUtility::CreatePrinterTestRequestMsg(QRNPrinterTestType testCase, std::string& output) {
  QRNJsonMessage message = Request(QRNMsgMethod::TEST_BRONDEL_PRINTER);
  message.AddNumber(JSON_TEST_TYPE, static_cast<double>(testCase));
  return Finish(message, output);
}

int QRNJsonUtility::CreatePrinterShutdownRequestMsg(std::string& output) {
  return Finish(Request(QRNMsgMethod::BRONDEL_PRINTER_SHUTDOWN), output);
}

int QRNJsonUtility::CreateDeviceRenameRequestMsg(const std::string& newName, std::string& output) {
  QRNJsonMessage message = Request(QRNMsgMethod::DEVICE_RENAME);
  message.AddString(JSON_DEVICE_NAME, newName);
  return Finish(message, output);
}

// File sizes go out as exact integers: in the "%g" form every file over
// 999999 bytes would be announced rounded to six digits, and the printer
// would expect a different byte count than the data connection delivers.
int QRNJsonUtility::CreateFilePutJsonRequest(const std::string& fileName,
                                             const std::uint64_t& fileSize, std::string& output,
                                             const QRNBOOL& /*unused*/) {
  QRNJsonMessage message = Request(QRNMsgMethod::PUT_FILE);
  message.AddString(JSON_FILE_TRANSFER_NAME, fileName)
      .AddUnsigned(JSON_FILE_TRANSFER_SIZE, fileSize);
  return Finish(message, output);
}

int QRNJsonUtility::CreateFilePutJsonRequest(const std::string& fileName,
                                             const std::uint64_t& fileSize, std::string& output,
                                             const QRNFileTransferType& fileType) {
  QRNJsonMessage message = Request(QRNMsgMethod::PUT_FILE);
  message.AddString(JSON_FILE_TRANSFER_NAME, fileName)
      .AddUnsigned(JSON_FILE_TRANSFER_SIZE, fileSize)
      .AddNumber(JSON_FILE_TRANSFER_TYPE, static_cast<double>(fileType));
  return Finish(message, output);
}

int QRNJsonUtility::CreateKorvo2FilePutJsonRequest(const std::string& fileName,
                                                   const std::uint64_t& fileSize,
                                                   std::string& output) {
  QRNJsonMessage message = Request(QRNMsgMethod::PUT_FILE, kQRNShortKeys);
  message.AddString(JSON2_FILE_TRANSFER_NAME, fileName)
      .AddUnsigned(JSON2_FILE_TRANSFER_SIZE, fileSize);
  return Finish(message, output);
}

int QRNJsonUtility::CreateFileGetJsonRequest(const std::string& fileName, std::string& output) {
  QRNJsonMessage message = Request(QRNMsgMethod::GET_FILE);
  // The printer expects the size of a file it is asked for as the text "0".
  message.AddString(JSON_FILE_TRANSFER_NAME, fileName).AddString(JSON_FILE_TRANSFER_SIZE, "0");
  return Finish(message, output);
}

}  // namespace VarEze
