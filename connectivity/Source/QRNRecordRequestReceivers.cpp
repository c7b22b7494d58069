// The control-connection receivers whose argument is a record: build start,
// the file sessions, file get, rename, post-curing and the printer test.
// Each copies what it needs before it returns; the record stays the
// caller's.
#include "connectivity/Source/QRNCommandReceivers.h"

#include "connectivity/Source/QRNJsonUtility.h"
#include "connectivity/Source/QRNPrinter.h"
#include "connectivity/Source/QRNReceiverModels.h"

namespace VarEze {

namespace {

using Type = QRNDeviceTypeId;
using receiver_models::kAllModels;
using receiver_models::kBuildTypes;
using receiver_models::MakeTraits;

// Holds every model in kAllModels except KORVO_2.
const std::vector<Type> kSessionGetTypes = {Type::BRONDEL,    Type::KORVO_3, Type::KORVO_PRO,
                                            Type::VERDALO,    Type::GRALT,   Type::ZANTHOR,
                                            Type::MARVEX_6000};

// The result of a builder: the request, or nothing after the failure line.
std::optional<std::string> Built(int result, std::string request, const char* className,
                                 const char* requestName) {
  // Only 0 counts as success. For any other result the request text is dropped, even if the
  // builder had already written part of it, and requestName goes into the log line alone.
  if (result == 0) return request;
  QRNLogger::LogToConsole(LogLevel::Error, className,
                          std::string("Could not send the ") + requestName + " request");
  return std::nullopt;
}

// File types that PUT_FILE names; the others go without.
bool AnnouncesFileType(QRNFileTransferType type) {
  // Compared as numbers, and not as a range: 3447 lies between the accepted codes and yields
  // false.
  const int code = static_cast<int>(type);
  return code == 3446 || code == 3448 || code == 3449;
}

}  // namespace

QRNBuildStartCommandReceiver::QRNBuildStartCommandReceiver()
    : QRNControlRequestReceiver(MakeTraits("QRNBuildStartCommandReceiver", kBuildTypes)) {}

// Copies the record out of args, then hands Request a builder that holds its own copy, so the
// caller's pointer is not needed after the return. The port passed to the builder picks the
// message form: the short-key form carries the file name alone, the other one adds record.text.
int QRNBuildStartCommandReceiver::ActuallyExecuteCommand(void* args) {
  LogEntry();
  // Without a record there is no device index to report, so -1 stands in for it.
  if (args == nullptr) return Unreachable(-1);
  const QRNFileTransferMetaData record = *static_cast<const QRNFileTransferMetaData*>(args);
  return Request(record.deviceIndex, [record](std::uint16_t port) {
    std::string request;
    const int result =
        QRNUsesShortKeys(port)
            ? QRNJsonUtility::CreateKorvo2PrintRequestMsg(record.fileName, request)
            : QRNJsonUtility::CreatePrintRequestMsg(record.fileName, record.text, request);
    return Built(result, request, "QRNBuildStartCommandReceiver", "BUILD_START");
  });
}

QRNRequestFilePutSessionCommandReceiver::QRNRequestFilePutSessionCommandReceiver()
    : QRNControlRequestReceiver(MakeTraits("QRNRequestFilePutSessionCommandReceiver", kAllModels)) {
}

// Works in a fixed order: check the model, store the record on the printer, open the session first
// for a Korvo 2, then build the PUT_FILE request from whatever the record holds by then.
int QRNRequestFilePutSessionCommandReceiver::ActuallyExecuteCommand(void* args) {
  LogEntry();
  if (args == nullptr) return Unreachable(-1);
  QRNFileTransferMetaData record = *static_cast<const QRNFileTransferMetaData*>(args);
  // Checked before the printer is touched, so a model this receiver does not serve keeps its
  // stored transfer record unchanged.
  if (!Serves(record.deviceIndex)) return Unreachable(record.deviceIndex);
  if (const std::shared_ptr<QRNPrinter> printer = QRNPrinterAt(record.deviceIndex)) {
    // Must come before the session setup, which is passed an address, a port and a direction but
    // no file; the file details are those stored here.
    printer->SetFileTransferMetaData(record);
    if (printer->GetDeviceType() == Type::KORVO_2) {
      // The Korvo 2 answers PUT_FILE on the connection the file then
      // follows on: the session exists first, and the request announces
      // the length it measured.
      printer->SetupFileTransferSession(printer->GetIpAddress(), kQRNKorvo2ControlPort,
                                        QRNFileTransferOperation::FILE_PUT);
      // Replaces the whole local copy, not just the size. It has to happen before the lambda below
      // captures record by value, or the request would still announce the caller's fileSize.
      record = printer->GetFileTransferMetaData();
    }
  }
  return Request(record.deviceIndex, [record](std::uint16_t port) {
    std::string request;
    int result = 0;
    // The port is tested before the file type, so a short-key request never carries a type, not
    // even for 3446.
    if (QRNUsesShortKeys(port)) {
      result =
          QRNJsonUtility::CreateKorvo2FilePutJsonRequest(record.fileName, record.fileSize, request);
    } else if (AnnouncesFileType(record.fileType)) {
      result = QRNJsonUtility::CreateFilePutJsonRequest(record.fileName, record.fileSize, request,
                                                        record.fileType);
    } else {
      // Passes a zero QRNBOOL where the branch above passes the file type, so the type does not
      // reach the builder. A record of type 3447 ends up here.
      result = QRNJsonUtility::CreateFilePutJsonRequest(record.fileName, record.fileSize, request,
                                                        QRNBOOL{0});
    }
    return Built(result, request, "QRNRequestFilePutSessionCommandReceiver", "PUT_FILE");
  });
}

QRNRequestFileGetSessionCommandReceiver::QRNRequestFileGetSessionCommandReceiver()
    : QRNControlRequestReceiver(
          MakeTraits("QRNRequestFileGetSessionCommandReceiver", kSessionGetTypes)) {}

// Differs from QRNFileGetCommandReceiver only in the models served and the class name logged; both
// leave the work to RequestFileGet.
int QRNRequestFileGetSessionCommandReceiver::ActuallyExecuteCommand(void* args) {
  LogEntry();
  return RequestFileGet(args);
}

QRNFileGetCommandReceiver::QRNFileGetCommandReceiver()
    : QRNControlRequestReceiver(MakeTraits("QRNFileGetCommandReceiver",
                                           {Type::KORVO_3, Type::KORVO_PRO, Type::VERDALO})) {}

int QRNFileGetCommandReceiver::ActuallyExecuteCommand(void* args) {
  LogEntry();
  return RequestFileGet(args);
}

// Shared body of the two get receivers. It checks the model, stores the record on the printer if
// there is one at that index, and then asks for the file by name; the size and type in the record
// play no part in the request.
int QRNControlRequestReceiver::RequestFileGet(void* args) {
  if (args == nullptr) return Unreachable(-1);
  const QRNFileTransferMetaData record = *static_cast<const QRNFileTransferMetaData*>(args);
  if (!Serves(record.deviceIndex)) return Unreachable(record.deviceIndex);
  if (const std::shared_ptr<QRNPrinter> printer = QRNPrinterAt(record.deviceIndex)) {
    // Stored before the request is made, so the printer already holds the record by the time an
    // answer to GET_FILE can come in.
    printer->SetFileTransferMetaData(record);
  }
  // Copies the class name pointer into the lambda, so the builder logs under the receiver that was
  // called without having to capture this.
  return Request(record.deviceIndex, [record, className = Traits().className](std::uint16_t) {
    std::string request;
    const int result = QRNJsonUtility::CreateFileGetJsonRequest(record.fileName, request);
    return Built(result, request, className, "GET_FILE");
  });
}

QRNDeviceRenameCommandReceiver::QRNDeviceRenameCommandReceiver()
    : QRNControlRequestReceiver([] {
        // MakeTraits fills in only the name and the models. The lambda is called on the spot so
        // that the two texts are replaced before the base constructor receives the traits.
        QRNReceiverTraits traits = MakeTraits("QRNDeviceRenameCommandReceiver",
                                              {Type::KORVO_3, Type::KORVO_PRO, Type::VERDALO});
        traits.unsupportedText = "Device Rename NON SUPPORTED for Device type: ";
        traits.noAddressText =
            "Could not fetch the Device IP and/or Control Port OR Not support for device type. "
            "Handle: ";
        return traits;
      }()) {}

// Null args become a default record and pass through the same name check as a real one, instead of
// ending in Unreachable as in the file receivers.
int QRNDeviceRenameCommandReceiver::ActuallyExecuteCommand(void* args) {
  LogEntry();
  const QRNDeviceRenameArgs record =
      args != nullptr ? *static_cast<const QRNDeviceRenameArgs*>(args) : QRNDeviceRenameArgs{};
  // Returns before Request is called, so an empty name never leads to a message.
  if (record.newName.empty()) {
    LogError("New Device Name suggested is empty. Hence device cannot be renamed.");
    return 1;
  }
  // The return type is spelled out because the branches return std::nullopt and an optional
  // string, from which no common type can be deduced.
  return Request(record.deviceIndex, [record](std::uint16_t port) -> std::optional<std::string> {
    // Decided by the port, separately from the model list in the constructor, so no rename is
    // built for a short-key connection whatever the device's type is.
    if (QRNUsesShortKeys(port)) {
      QRNLogger::LogToConsole(LogLevel::Error, "QRNDeviceRenameCommandReceiver",
                              "DEVICE_RENAME command not supported for Korvo2.");
      return std::nullopt;
    }
    std::string request;
    const int result = QRNJsonUtility::CreateDeviceRenameRequestMsg(record.newName, request);
    return Built(result, request, "QRNDeviceRenameCommandReceiver", "DEVICE_RENAME");
  });
}

QRNPostCuringStartCommandReceiver::QRNPostCuringStartCommandReceiver()
    : QRNControlRequestReceiver([] {
        QRNReceiverTraits traits = MakeTraits("QRNPostCuringStartCommandReceiver", {Type::BRONDEL});
        traits.notForMeText =
            ": Connection State notification not for me or it indicates disconnect.";
        return traits;
      }()) {}

// Null args are not refused here: the request goes ahead with the device index and state of a
// default record. The port is ignored because there is a single message form.
int QRNPostCuringStartCommandReceiver::ActuallyExecuteCommand(void* args) {
  LogEntry();
  const QRNPostCuringArgs record =
      args != nullptr ? *static_cast<const QRNPostCuringArgs*>(args) : QRNPostCuringArgs{};
  return Request(record.deviceIndex, [record](std::uint16_t) {
    std::string request;
    const int result = QRNJsonUtility::CreatePostCureRequestMsg(record.state, request);
    return Built(result, request, "QRNPostCuringStartCommandReceiver", "START_POST_CURING");
  });
}

QRNTestPrinterCommandReceiver::QRNTestPrinterCommandReceiver()
    : QRNControlRequestReceiver([] {
        QRNReceiverTraits traits = MakeTraits("QRNTestPrinterCommandReceiver", {Type::BRONDEL});
        traits.notForMeText =
            ": Connection State notification not for me or it indicates disconnect.";
        return traits;
      }()) {}

// Follows the same path as post-curing, with testCase as the only value from the record that
// enters the message.
int QRNTestPrinterCommandReceiver::ActuallyExecuteCommand(void* args) {
  LogEntry();
  const QRNPrinterTestArgs record =
      args != nullptr ? *static_cast<const QRNPrinterTestArgs*>(args) : QRNPrinterTestArgs{};
  return Request(record.deviceIndex, [record](std::uint16_t) {
    std::string request;
    const int result = QRNJsonUtility::CreatePrinterTestRequestMsg(record.testCase, request);
    return Built(result, request, "QRNTestPrinterCommandReceiver", "TEST_BRONDEL_PRINTER");
  });
}

}  // namespace VarEze
