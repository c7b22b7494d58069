/*
 * Turns one printer answer into changes on the printer object and notifications to the
 * application. Handle picks the reaction by the answer's method; most reactions store the message
 * in the printer first and then either report the answer's error or raise a vital parameter code.
 * File answers go further: a put or get answer sets up a session and its data connection, and a
 * later transfer status ends the transfer and closes that connection. Notifications and the start
 * and end of transfers go through the effects object, so the order of calls on it is the order in
 * which they are requested.
 */
#include "connectivity/Source/QRNAnswerHandlers.h"

#include "connectivity/Source/QRNBrondelPrinter.h"
#include "connectivity/Source/QRNBuildStatusInfo.h"
#include "connectivity/Source/QRNJsonUtility.h"
#include "connectivity/Source/QRNKorvo3Printer.h"
#include "connectivity/Source/QRNKorvoProPrinter.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNVerdaloPrinter.h"

namespace VarEze {

namespace {

using Code = QRNVitalParameterCode;

void AnswerLog(LogLevel level, const std::string& text) {
  QRNLogger::LogToConsole(level, QRNAnswerHandlers::LOG_TAG, text);
}

// The printer of the Korvo 3's design, when the answer's printer is one.
std::shared_ptr<QRNKorvo3FamilyPrinter> KorvoFamily(const QRNControlAnswer& answer) {
  // The device type decides which class the device is cast to. Any other type, the Brondel
  // included, gives null, which callers take as having no printer of this design to update.
  switch (answer.deviceType) {
    case QRNDeviceTypeId::KORVO_3:
      return ExactDeviceCast<QRNKorvo3Printer>(answer.device);
    case QRNDeviceTypeId::KORVO_PRO:
      return ExactDeviceCast<QRNKorvoProPrinter>(answer.device);
    case QRNDeviceTypeId::VERDALO:
      return ExactDeviceCast<QRNVerdaloPrinter>(answer.device);
    default:
      return nullptr;
  }
}

std::shared_ptr<QRNBrondelPrinter> Brondel(const QRNControlAnswer& answer) {
  // Null for other types, so a caller may ask without testing the type first, as HandleBuildStatus
  // does.
  if (answer.deviceType != QRNDeviceTypeId::BRONDEL) return nullptr;
  return ExactDeviceCast<QRNBrondelPrinter>(answer.device);
}

void Raise(const QRNControlAnswer& answer, QRNDispatchEffects& effects, Code code) {
  effects.RaiseVitalParameter(code, answer.deviceIndex);
}

void ReportError(const QRNControlAnswer& answer, QRNDispatchEffects& effects) {
  // The method goes along so that the receiver can tell which request the error belongs to.
  effects.RaiseErrorNotification(answer.method, answer.deviceIndex, answer.error);
}

// The check of set-then-check: an error response is reported, anything else
// announced, whatever the setter made of it.
void Check(const QRNControlAnswer& answer, QRNDispatchEffects& effects, Code code) {
  // Read only after the setter has run, because the setters and parsers are handed the same
  // answer.error. Exactly one of the two notifications goes out.
  if (answer.error.errorCode != 0) {
    ReportError(answer, effects);
  } else {
    Raise(answer, effects, code);
  }
}

// Set-then-check with a setter of the Korvo 3's design, for printers that
// have it.
template <class Setter>
void SetThenCheck(const QRNControlAnswer& answer, QRNDispatchEffects& effects, Code code,
                  Setter setter) {
  // Without a printer of this design the setter is skipped but the check still runs, so the answer
  // of a Brondel, for example, is still announced or reported.
  if (std::shared_ptr<QRNKorvo3FamilyPrinter> printer = KorvoFamily(answer)) setter(*printer);
  Check(answer, effects, code);
}

// The callers here drop the result: Check goes by the answer's error code alone.
int SetState(QRNKorvo3FamilyPrinter& printer, const QRNControlAnswer& answer) {
  return printer.SetDeviceState(answer.message, answer.error);
}

void HandleBuildStart(const QRNControlAnswer& answer, QRNDispatchEffects& effects) {
  SetThenCheck(answer, effects, Code::BUILD_START, [&](QRNKorvo3FamilyPrinter& printer) {
    // The KorvoPro answers a build start with its new state.
    if (answer.deviceType == QRNDeviceTypeId::KORVO_PRO) {
      SetState(printer, answer);
    } else {
      printer.ProcessCommandResponse(answer.method, answer.message, answer.error);
    }
  });
}

// Parses before it touches the printer, unlike set-then-check: cartridges that cannot be read are
// reported as an error, the printer keeps what it had and CARTRIDGE_INFO is not raised. The
// Brondel has its own cartridge type and parser, hence the two branches.
void HandleCartridges(const QRNControlAnswer& answer, QRNDispatchEffects& effects) {
  if (answer.deviceType == QRNDeviceTypeId::BRONDEL) {
    QRNBrondelCartridgeInfo cartridges;
    if (QRNJsonUtility::GetBrondelCartridgeInfo(answer.message, cartridges, answer.error) != 0) {
      ReportError(answer, effects);
      return;
    }
    if (std::shared_ptr<QRNBrondelPrinter> printer = Brondel(answer)) {
      printer->SetCartridgeInfo(cartridges);
    }
    Raise(answer, effects, Code::CARTRIDGE_INFO);
    return;
  }
  QRNCartridgeInfo cartridges;
  if (QRNJsonUtility::GetCartridgeInfo(answer.message, cartridges, answer.error) != 0) {
    ReportError(answer, effects);
    return;
  }
  if (std::shared_ptr<QRNKorvo3FamilyPrinter> printer = KorvoFamily(answer)) {
    printer->SetKorvoCartridge(cartridges);
  }
  Raise(answer, effects, Code::CARTRIDGE_INFO);
}

void HandleBuildStatus(const QRNControlAnswer& answer, QRNDispatchEffects& effects) {
  // For a Brondel this stores the status, and the setter below is then skipped because KorvoFamily
  // gives null. The check inside SetThenCheck therefore serves both designs, and the code is
  // raised once.
  if (std::shared_ptr<QRNBrondelPrinter> printer = Brondel(answer)) {
    printer->SetBuildStatus(answer.message, answer.error);
  }
  SetThenCheck(answer, effects, Code::BUILD_STATUS, [&](QRNKorvo3FamilyPrinter& printer) {
    printer.SetBuildStatus(answer.message, answer.error);
  });
}

void HandleDeviceState(const QRNControlAnswer& answer, QRNDispatchEffects& effects) {
  if (answer.deviceType != QRNDeviceTypeId::BRONDEL) {
    SetThenCheck(answer, effects, Code::DEVICE_STATE,
                 [&](QRNKorvo3FamilyPrinter& printer) { SetState(printer, answer); });
    return;
  }
  // The Brondel's state has its own type and parser. Here the parser's result decides, not the
  // error code: a state that cannot be read is reported and DEVICE_STATE is not raised.
  QRNBrondelDeviceState state = 0;
  if (QRNJsonUtility::GetBrondelDeviceState(answer.message, state, answer.error) != 0) {
    ReportError(answer, effects);
    return;
  }
  if (std::shared_ptr<QRNBrondelPrinter> printer = Brondel(answer)) printer->SetPrinterState(state);
  Raise(answer, effects, Code::DEVICE_STATE);
}

void HandleRename(const QRNControlAnswer& answer, QRNDispatchEffects& effects) {
  SetThenCheck(answer, effects, Code::DEVICE_RENAME, [&](QRNKorvo3FamilyPrinter& printer) {
    std::string name;
    // The printer takes the name only when it could be read. Whether DEVICE_RENAME is raised still
    // depends on the error code alone, which Check looks at afterwards.
    if (QRNJsonUtility::GetDeviceName(answer.message, name, answer.error) == 0) {
      printer.SetDeviceName(name);
    }
  });
}

// The same three types that KorvoFamily casts; a new printer of this design has to be added to
// both.
bool IsKorvo3Design(QRNDeviceTypeId type) {
  return type == QRNDeviceTypeId::KORVO_3 || type == QRNDeviceTypeId::KORVO_PRO ||
         type == QRNDeviceTypeId::VERDALO;
}

// The printer's word on how a transfer ended. Every transfer ends with a
// code the application sees, once: a state the library does not know, or a
// message it cannot read, counts as a failure; a word on a transfer that has
// already ended (or never ran) announces nothing.
void HandleTransferStatus(const QRNControlAnswer& answer, QRNDispatchEffects& effects) {
  QRNFileTransferStatusPayload status;
  // Failure is preset, so only success and cancellation change it. File state 0 ends as
  // FILE_TRANSFER_SUCCEEDED and 3 as FILE_TRANSFER_ABORTED, while 1, 2, an unknown 9 or an
  // unreadable message all end as FILE_TRANSFER_FAILED.
  Code code = Code::FILE_TRANSFER_FAILED;
  if (QRNJsonUtility::GetFileTransferStatus(answer.message, status, answer.error) == 0) {
    const std::string errorCode = std::to_string(status.errorPayload.errorCode);
    switch (status.fileState) {
      case 0:
        AnswerLog(LogLevel::Verbose, "File Transfer Success Notification received.");
        code = Code::FILE_TRANSFER_SUCCEEDED;
        break;
      case 1:
        AnswerLog(LogLevel::Verbose,
                  (IsKorvo3Design(answer.deviceType) ? "File Transfer Failed with error code: "
                                                     : "File Transfer Failed with error code") +
                      errorCode);
        break;
      case 2:
        AnswerLog(LogLevel::Verbose, "File Transfer timed out with error code: " + errorCode);
        break;
      case 3:
        AnswerLog(LogLevel::Verbose,
                  "File Transfer Cancelled on the firmware with error code: " + errorCode);
        code = Code::FILE_TRANSFER_ABORTED;
        break;
      default:
        AnswerLog(LogLevel::Error,
                  "File Transfer ended in an unknown state: " + std::to_string(status.fileState));
        break;
    }
  } else {
    // An unreadable message gives the error notification here as well as the failure code passed
    // to EndTransfer below.
    ReportError(answer, effects);
  }
  // The data connection to close is the one the session used; without a
  // session, the one the printer named last.
  std::uint16_t port = answer.printer->GetFileTransferSessionPort();
  if (port == 0)
    port = answer.printer->GetConnectionPort(QRNConnectionPurpose::DATA, kQRNTcpConnection);
  // The port was copied before this call, so whatever ending the transfer does to the session
  // cannot change which connection is closed.
  effects.EndTransfer(answer.printer, code, answer.deviceIndex);
  // Port 0 means that neither the session nor the printer named one, so there is nothing to
  // disconnect.
  if (port != 0) effects.DisconnectConnection(answer.peerAddress, port);
}

// A put or get answer names the data port. The session is prepared first,
// then the data connection is asked for; the transfer starts when that
// connection is up, at once when it already is. A transfer that cannot get
// that far ends with its failure code.
void HandleFileAnswer(const QRNControlAnswer& answer, QRNDispatchEffects& effects) {
  // Handle sends only PUT_FILE and GET_FILE here, so anything that is not a put is a get.
  const bool put = answer.method == QRNMsgMethod::PUT_FILE;
  const Code failed = put ? Code::FILE_TRANSFER_FAILED : Code::FILE_FETCH_FAILED;
  QRNConnectionMode mode;
  if (QRNJsonUtility::GetConnectionMode(answer.message, mode, answer.error) != 0) {
    // A mode can be unreadable without an error code. The failure code is raised either way, but
    // the error notification goes out first, and only when there is an error to show.
    if (answer.error.errorCode != 0) {
      if (put) AnswerLog(LogLevel::Error, "File Transfer initiation failed.");
      ReportError(answer, effects);
    }
    Raise(answer, effects, failed);
    return;
  }
  QRNPrinter& printer = *answer.printer;
  // Recorded on the printer as a data connection, which is where HandleTransferStatus looks for a
  // port when there is no session.
  printer.AddConnectionMode(mode, QRNConnectionPurpose::DATA);
  const QRNFileTransferOperation operation =
      put ? QRNFileTransferOperation::FILE_PUT : QRNFileTransferOperation::FILE_GET;
  if (printer.SetupFileTransferSession(answer.peerAddress, mode.port, operation) != 0) {
    AnswerLog(LogLevel::Error, "The file transfer could not be prepared.");
    // The session is destroyed after a failed setup too, before the failure is announced, so that
    // a half-prepared one does not stay with the printer.
    effects.DestroyFileTransferSession(answer.printer);
    Raise(answer, effects, failed);
    return;
  }
  IQRNConnectivity* network = QRNNetworkConnectivity::GetInstance(QRNAPILibrary::BOOST_ASIO);
  // Nonzero means connected. Otherwise a connection is requested, and 0 from that request means it
  // could not be made. When the request succeeds nothing is raised here, as the transfer has not
  // started yet.
  if (network->GetIsConnected(answer.peerAddress, mode.port) != 0) {
    // Announced before the transfer's thread can announce its end.
    Raise(answer, effects, Code::FILE_TRANSFER_STARTED);
    effects.StartTransfer(answer.printer, answer.deviceIndex);
  } else if (network->GetConnectionInstance(mode.type, QRNConnectionPurpose::DATA,
                                            answer.peerAddress, mode.port) == 0) {
    AnswerLog(LogLevel::Error, "The data connection could not be opened.");
    effects.DestroyFileTransferSession(answer.printer);
    Raise(answer, effects, failed);
  }
}

void HandleShutdown(const QRNControlAnswer& answer, QRNDispatchEffects& effects) {
  if (answer.deviceType == QRNDeviceTypeId::BRONDEL) {
    // The Brondel's error code has to be taken from the message first; for other printers
    // answer.error is used as it came.
    QRNJsonUtility::GetErrorCode(answer.message, answer.error);
  }
  // A refusal has its own code here, so no error notification is sent: error code 0 gives
  // SHUTDOWN_DONE, any other SHUTDOWN_FAILED.
  Raise(answer, effects, answer.error.errorCode != 0 ? Code::SHUTDOWN_FAILED : Code::SHUTDOWN_DONE);
}

}  // namespace

// For PUT_FILE, GET_FILE and FILE_TRANSFER_STATUS, answer.printer must be set, as their handlers
// dereference it without a check.
void QRNAnswerHandlers::Handle(const QRNControlAnswer& answer, QRNDispatchEffects& effects) {
  using Method = QRNMsgMethod;
  switch (answer.method) {
    case Method::BUILD_START:
      HandleBuildStart(answer, effects);
      break;
    // Pause, resume and abort answers are read as a device state, just like a GET_DEVICE_STATE
    // answer, so the stored state follows the command without another request.
    case Method::BUILD_PAUSE:
      SetThenCheck(answer, effects, Code::BUILD_PAUSE,
                   [&](QRNKorvo3FamilyPrinter& printer) { SetState(printer, answer); });
      break;
    case Method::BUILD_RESUME:
      SetThenCheck(answer, effects, Code::BUILD_RESUME,
                   [&](QRNKorvo3FamilyPrinter& printer) { SetState(printer, answer); });
      break;
    case Method::BUILD_ABORT:
      SetThenCheck(answer, effects, Code::BUILD_ABORT,
                   [&](QRNKorvo3FamilyPrinter& printer) { SetState(printer, answer); });
      break;
    case Method::GET_DEVICE_INFO:
      SetThenCheck(answer, effects, Code::DEVICE_INFO, [&](QRNKorvo3FamilyPrinter& printer) {
        printer.SetDeviceInfo(answer.message, answer.error);
      });
      break;
    case Method::GET_CARTRIDGE_INFO:
      HandleCartridges(answer, effects);
      break;
    case Method::GET_BUILD_STATUS:
      HandleBuildStatus(answer, effects);
      break;
    case Method::GET_DEVICE_STATE:
      HandleDeviceState(answer, effects);
      break;
    case Method::GET_ALL_PROPERTIES:
      SetThenCheck(answer, effects, Code::ALL_PROPERTIES, [&](QRNKorvo3FamilyPrinter& printer) {
        printer.SetAllDeviceProperties(answer.message, answer.error);
      });
      break;
    case Method::TOGGLE_LIGHT:
      // Raised without looking at answer.error, as are PRINTER_NOTICE and POST_CURING below; no
      // printer object is updated for these.
      Raise(answer, effects, Code::TOGGLE_LIGHT);
      break;
    case Method::GET_ALL_EXTRUDER_TEMP:
      SetThenCheck(answer, effects, Code::EXTRUDER_TEMPERATURE,
                   [&](QRNKorvo3FamilyPrinter& printer) {
                     printer.SetExtruderTemperatures(answer.message, answer.error);
                   });
      break;
    case Method::DEVICE_RENAME:
      HandleRename(answer, effects);
      break;
    case Method::FILE_TRANSFER_STATUS:
      HandleTransferStatus(answer, effects);
      break;
    case Method::PRINTER_NOTICE:
      Raise(answer, effects, Code::PRINTER_NOTICE);
      break;
    case Method::GET_FILE:
    case Method::PUT_FILE:
      HandleFileAnswer(answer, effects);
      break;
    case Method::BRONDEL_PRINTER_SHUTDOWN:
      HandleShutdown(answer, effects);
      break;
    // A refused test or acknowledgement is a refusal, not an answer.
    case Method::TEST_BRONDEL_PRINTER:
      Check(answer, effects, Code::PRINTER_TEST);
      break;
    case Method::BUILD_COMPLETE_ACK:
      Check(answer, effects, Code::BUILD_COMPLETE_ACK);
      break;
    case Method::START_POST_CURING:
      Raise(answer, effects, Code::POST_CURING);
      break;
    // A method without a case is dropped silently, with neither a code nor an error notification.
    // A new method needs a case here before the application hears of its answers.
    default:
      break;
  }
}

}  // namespace VarEze
