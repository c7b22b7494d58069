// The three printer classes of the Korvo 3's design.
#include "connectivity/Source/QRNKorvo3Printer.h"
#include "connectivity/Source/QRNKorvoProPrinter.h"
#include "connectivity/Source/QRNVerdaloPrinter.h"

namespace VarEze {

namespace {
// Logged when a Korvo 3 or Verdalo build-start answer cannot be read; KorvoPro passes its own text
// instead.
constexpr char kBuildStartFailure[] =
    "Build Start Command failed, would be a genuine error or build id/filename is missing.";
constexpr char kHandOverLabel[] = "Complete message taken while a later one is still arriving: ";

// The three printers differ here in class name and type id alone, so changing one of the other
// values changes all of them.
constexpr QRNPrinterTraits Korvo3Family(const char* className, QRNDeviceTypeId type) {
  return {className, type, 0, true, false, kHandOverLabel, false};
}
}  // namespace

QRNKorvo3Printer::QRNKorvo3Printer()
    : QRNKorvo3FamilyPrinter(Korvo3Family(LOG_TAG, QRNDeviceTypeId::KORVO_3), kBuildStartFailure) {}

// Delegating to the default constructor completes the base with its traits before the answer is
// read into it.
QRNKorvo3Printer::QRNKorvo3Printer(const std::string& discoveryAnswer, QRNMsgErrorPayload& error)
    : QRNKorvo3Printer() {
  SetDiscoveryPayload(discoveryAnswer, error);
}

QRNKorvoProPrinter::QRNKorvoProPrinter()
    : QRNKorvo3FamilyPrinter(Korvo3Family(LOG_TAG, QRNDeviceTypeId::KORVO_PRO), ".") {}

QRNKorvoProPrinter::QRNKorvoProPrinter(const std::string& discoveryAnswer,
                                       QRNMsgErrorPayload& error)
    : QRNKorvoProPrinter() {
  SetDiscoveryPayload(discoveryAnswer, error);
}

QRNVerdaloPrinter::QRNVerdaloPrinter()
    : QRNKorvo3FamilyPrinter(Korvo3Family(LOG_TAG, QRNDeviceTypeId::VERDALO), kBuildStartFailure) {}

QRNVerdaloPrinter::QRNVerdaloPrinter(const std::string& discoveryAnswer, QRNMsgErrorPayload& error)
    : QRNVerdaloPrinter() {
  SetDiscoveryPayload(discoveryAnswer, error);
}

int QRNVerdaloPrinter::SetDeviceInfo(const std::string& answer, QRNMsgErrorPayload& error) {
  QRNDeviceInfo info;
  // The codec fills the count only when the answer has one.
  info.totalRecycledBottles = GetTotalRecycledBottles();
  // Returning before any store keeps the earlier values, the bottle count included, when the
  // answer cannot be read.
  if (ReadKorvoDeviceInfo(answer, info, error) != 0) return 1;
  StoreDeviceInfo(info);
  // With 12 stored and an answer without a count, info still holds the 12 put in above, so 12 is
  // written back.
  SetTotalRecycledBottles(info.totalRecycledBottles);
  return 0;
}

// Takes the base's property lock, a plain std::mutex, so a caller must not already hold it.
void QRNVerdaloPrinter::SetTotalRecycledBottles(int count) {
  const std::lock_guard<std::mutex> guard(PropertyLock());
  totalRecycledBottles_ = count;
}

int QRNVerdaloPrinter::GetTotalRecycledBottles() {
  const std::lock_guard<std::mutex> guard(PropertyLock());
  return totalRecycledBottles_;
}

}  // namespace VarEze
