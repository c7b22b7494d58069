/*
 * Sets up three printer models that differ in class name and device type and fills them from the
 * JSON answers a device sends. The model constructors pass their traits down to the base class,
 * and the shared methods take the class name from those traits for their log lines. State and
 * device info are stored after a successful read, so a failed call keeps the earlier values of
 * both.
 */
#include "connectivity/Source/QRNZanthorFamilyPrinter.h"

#include "connectivity/Source/QRNJsonUtility.h"

namespace VarEze {

namespace {
// The values fixed here hold for the whole family; a trait that should differ between models has
// to become a parameter.
constexpr QRNPrinterTraits ZanthorFamily(const char* className, QRNDeviceTypeId type) {
  return {className, type, 0, false, false, "Message being proceesed: ", true};
}
}  // namespace

int QRNZanthorFamilyPrinter::SetAllDeviceProperties(const std::string& answer,
                                                    QRNMsgErrorPayload& error) {
  // The discovery part is applied before the state is read, so it has already run when the method
  // returns 1.
  SetDiscoveryPayload(answer, error);
  QRNDeviceState state = 0;
  if (QRNJsonUtility::GetDeviceState(answer, state, error) != 0) {
    LogError(std::string(Traits().className) + " device state not set.");
    return 1;
  }
  SetPrinterState(state);
  return 0;
}

int QRNZanthorFamilyPrinter::SetDeviceInfo(const std::string& answer, QRNMsgErrorPayload& error) {
  QRNDeviceInfo info;
  if (ReadDeviceInfo(answer, info, error,
                     std::string(Traits().className) + " device info not set.") != 0) {
    return 1;
  }
  StoreDeviceInfoIdentity(info);
  return 0;
}

void QRNZanthorFamilyPrinter::AbortFileTransfer() {
  // Aborting waits for the transfer's thread: no lock may be held meanwhile.
  if (std::shared_ptr<IQRNFileTransferSession> session = GetQRNFileTransferSession()) {
    // The local shared_ptr keeps the session alive until the abort returns, even if the printer
    // lets go of it meanwhile.
    session->AbortTransfer();
  }
}

QRNZanthorPrinter::QRNZanthorPrinter()
    : QRNZanthorFamilyPrinter(ZanthorFamily(LOG_TAG, QRNDeviceTypeId::ZANTHOR)) {}

// Delegating first means the traits are in place before the answer is read. A constructor has no
// return value, so error is the channel for problems.
QRNZanthorPrinter::QRNZanthorPrinter(const std::string& discoveryAnswer, QRNMsgErrorPayload& error)
    : QRNZanthorPrinter() {
  SetDiscoveryPayload(discoveryAnswer, error);
}

QRNGraltPrinter::QRNGraltPrinter()
    : QRNZanthorFamilyPrinter(ZanthorFamily(LOG_TAG, QRNDeviceTypeId::GRALT)) {}

QRNGraltPrinter::QRNGraltPrinter(const std::string& discoveryAnswer, QRNMsgErrorPayload& error)
    : QRNGraltPrinter() {
  SetDiscoveryPayload(discoveryAnswer, error);
}

QRNMarvex6KPrinter::QRNMarvex6KPrinter()
    : QRNZanthorFamilyPrinter(ZanthorFamily(LOG_TAG, QRNDeviceTypeId::MARVEX_6000)) {}

QRNMarvex6KPrinter::QRNMarvex6KPrinter(const std::string& discoveryAnswer,
                                       QRNMsgErrorPayload& error)
    : QRNMarvex6KPrinter() {
  SetDiscoveryPayload(discoveryAnswer, error);
}

}  // namespace VarEze
