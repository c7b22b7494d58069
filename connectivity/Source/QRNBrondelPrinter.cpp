/*
 * Turns a Brondel printer's answers into stored state under the base class's property lock.
 * Discovery and all-properties answers both go through SetDiscoveryPayload, while device info and
 * build status are first read into a local value and stored only when that read succeeds. Build
 * status and cartridge records go in and out as whole copies.
 */
#include "connectivity/Source/QRNBrondelPrinter.h"

#include "connectivity/Source/QRNJsonUtility.h"

namespace VarEze {

namespace {
constexpr QRNPrinterTraits kBrondel{QRNBrondelPrinter::LOG_TAG,
                                    QRNDeviceTypeId::BRONDEL,
                                    1,
                                    false,
                                    true,
                                    "Message being proceesed: ",
                                    true};
}  // namespace

QRNBrondelPrinter::QRNBrondelPrinter() : QRNPrinter(kBrondel) {}

// Delegates to the default constructor, so the Brondel traits are in place before the answer is
// read; the outcome of the read comes back through error.
QRNBrondelPrinter::QRNBrondelPrinter(const std::string& discoveryAnswer, QRNMsgErrorPayload& error)
    : QRNBrondelPrinter() {
  SetDiscoveryPayload(discoveryAnswer, error);
}

int QRNBrondelPrinter::SetAllDeviceProperties(const std::string& answer,
                                              QRNMsgErrorPayload& error) {
  SetDiscoveryPayload(answer, error);
  return 0;
}

int QRNBrondelPrinter::SetDeviceInfo(const std::string& answer, QRNMsgErrorPayload& error) {
  QRNDeviceInfo info;
  if (ReadDeviceInfo(answer, info, error, "QRNBrondelPrinter device info not set.") != 0) return 1;
  StoreDeviceInfoIdentity(info);
  return 0;
}

int QRNBrondelPrinter::SetBuildStatus(const std::string& answer, QRNMsgErrorPayload& error) {
  QRNBuildStatusInfo status;
  if (QRNJsonUtility::GetBrondelBuildStatus(answer, status, error) != 0) {
    LogError("QRNBrondelPrinter build status not set.");
    return 1;
  }
  // Locked only after parsing, so readers do not wait for the JSON work; a failed parse has
  // already returned 1 and the previous status stays.
  const std::lock_guard<std::mutex> guard(PropertyLock());
  buildStatus_ = status;
  return 0;
}

QRNBuildStatusInfo QRNBrondelPrinter::GetBuildStatus() {
  const std::lock_guard<std::mutex> guard(PropertyLock());
  return buildStatus_;
}

void QRNBrondelPrinter::SetCartridgeInfo(const QRNBrondelCartridgeInfo& cartridges) {
  const std::lock_guard<std::mutex> guard(PropertyLock());
  cartridges_ = cartridges;
}

QRNBrondelCartridgeInfo QRNBrondelPrinter::GetCartridgeInfo() {
  const std::lock_guard<std::mutex> guard(PropertyLock());
  return cartridges_;
}

}  // namespace VarEze
