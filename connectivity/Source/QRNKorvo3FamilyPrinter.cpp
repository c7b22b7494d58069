/*
 * Parses the printer's answers and keeps the results in fields that are read through getters
 * returning copies. Parsing runs outside PropertyLock() and storing into these fields happens
 * under it; the printer state goes through SetPrinterState instead. Some fields have two sources,
 * and the latest write wins: current temperatures come from device info and from temperature
 * answers, the build id from build status and from the build start response. The lock is a plain
 * std::mutex, so a method that takes it must not be called while it is held.
 */
#include "connectivity/Source/QRNKorvo3FamilyPrinter.h"

#include "connectivity/Source/QRNJsonUtility.h"

#include <vector>

namespace VarEze {

namespace {
// A list of two is left and right; a list of one names the left extruder
// alone; a longer list is not a pair, and only its first value is sure.
void StorePair(const std::vector<int>& values, int& left, int& right) {
  // An empty list changes nothing and must return here, before values[0] is read. {200, 180} sets
  // both sides, {200} keeps the old right value, and {200, 180, 90} also sets only the left. The
  // references point at guarded fields, so the caller holds PropertyLock().
  if (values.empty()) return;
  left = values[0];
  if (values.size() == 2) right = values[1];
}
}  // namespace

QRNKorvo3FamilyPrinter::QRNKorvo3FamilyPrinter(const QRNPrinterTraits& traits,
                                               const char* buildStartFailureText)
    : QRNPrinter(traits), buildStartFailureText_(buildStartFailureText) {}

// Puts the class name from the traits in front, so shared code logs under the concrete printer's
// name. The text has to bring its own leading space, as in " device state not set.".
std::string QRNKorvo3FamilyPrinter::ClassText(const char* what) const {
  return std::string(Traits().className) + what;
}

// Only reads: info is filled and nothing in the printer changes until it is passed to
// StoreDeviceInfo, which SetDeviceInfo does only after a 0.
int QRNKorvo3FamilyPrinter::ReadKorvoDeviceInfo(const std::string& answer, QRNDeviceInfo& info,
                                                QRNMsgErrorPayload& error) {
  return ReadDeviceInfo(answer, info, error, ClassText(" devuce info not set."));
}

// The identity is stored before the lock is taken, so a reader may briefly see it beside the old
// fan and temperature values. Target temperatures are not touched here.
void QRNKorvo3FamilyPrinter::StoreDeviceInfo(const QRNDeviceInfo& info) {
  StoreDeviceInfoIdentity(info);
  const std::lock_guard<std::mutex> guard(PropertyLock());
  printerFanOn_ = info.isPrinterFanOn;
  partsFanOn_ = info.isPartsFanOn;
  leftCurrentTemp_ = info.leftCurrentPrintJetTemp;
  rightCurrentTemp_ = info.rightCurrentPrintJetTemp;
  bluetoothOn_ = info.isBtleOn;
}

int QRNKorvo3FamilyPrinter::SetDeviceInfo(const std::string& answer, QRNMsgErrorPayload& error) {
  QRNDeviceInfo info;
  if (ReadKorvoDeviceInfo(answer, info, error) != 0) return 1;
  StoreDeviceInfo(info);
  return 0;
}

// The old state stays when the answer cannot be read, and the result is 1 whether or not a line is
// logged. Pass a fresh error: a code left in it from an earlier call could silence the log line.
int QRNKorvo3FamilyPrinter::SetDeviceState(const std::string& answer, QRNMsgErrorPayload& error) {
  QRNDeviceState state = 0;
  if (QRNJsonUtility::GetDeviceState(answer, state, error) != 0) {
    // A printer's error response is reported by the dispatcher.
    if (error.errorCode == 0) LogError(ClassText(" device state not set."));
    return 1;
  }
  SetPrinterState(state);
  return 0;
}

// Cartridges and state are read independently from one answer, and each is stored if readable; 0
// means both were. Unlike SetDeviceState, a failed state read is logged here whatever the error
// code.
int QRNKorvo3FamilyPrinter::SetAllDeviceProperties(const std::string& answer,
                                                   QRNMsgErrorPayload& error) {
  int result = 0;
  QRNCartridgeInfo cartridges;
  if (QRNJsonUtility::GetCartridgeInfo(answer, cartridges, error) == 0) {
    SetKorvoCartridge(cartridges);
  } else {
    LogError(ClassText(" cartridge info not set."));
    result = 1;
  }
  QRNDeviceState state = 0;
  if (QRNJsonUtility::GetDeviceState(answer, state, error) == 0) {
    SetPrinterState(state);
  } else {
    LogError(ClassText(" device state not set."));
    result = 1;
  }
  return result;
}

int QRNKorvo3FamilyPrinter::SetBuildStatus(const std::string& answer, QRNMsgErrorPayload& error) {
  QRNBuildStatusInfo status;
  if (QRNJsonUtility::GetBuildStatus(answer, status, error) != 0) {
    LogError(ClassText(" build status not set."));
    return 1;
  }
  // The status is replaced whole, and its build id is copied to the separate job id under the same
  // hold, so that GetBuildJobID does not lag behind: a status with build id 42 makes it return 42.
  const std::lock_guard<std::mutex> guard(PropertyLock());
  buildStatus_ = status;
  buildJobId_ = static_cast<int>(status.buildId);
  return 0;
}

int QRNKorvo3FamilyPrinter::SetExtruderTemperatures(const std::string& answer,
                                                    QRNMsgErrorPayload& error) {
  std::vector<int> current;
  std::vector<int> target;
  if (QRNJsonUtility::GetExtruderTemperature(answer, current, target, error) != 0) {
    LogError(ClassText(" extruder temperatures not set."));
    return 1;
  }
  // One hold covers both pairs, so no reader sees new current temperatures with targets from the
  // previous answer. A side that its list does not name keeps its old value.
  const std::lock_guard<std::mutex> guard(PropertyLock());
  StorePair(current, leftCurrentTemp_, rightCurrentTemp_);
  StorePair(target, leftTargetTemp_, rightTargetTemp_);
  return 0;
}

// Only BUILD_START carries something to store; for other methods this returns 0 without looking at
// the answer or touching error.
int QRNKorvo3FamilyPrinter::ProcessCommandResponse(QRNMsgMethod method, const std::string& answer,
                                                   QRNMsgErrorPayload& error) {
  if (method != QRNMsgMethod::BUILD_START) return 0;
  std::string fileName;
  int buildId = -1;
  const int result = QRNJsonUtility::GetBuildStartResponse(answer, fileName, buildId, error);
  {
    // Stored before the result is checked, so a failed start also replaces the previous job:
    // whatever the parser did not fill in becomes an empty name and id -1. The block ends the hold
    // before anything is logged.
    const std::lock_guard<std::mutex> guard(PropertyLock());
    buildFileName_ = fileName;
    buildJobId_ = buildId;
  }
  if (result != 0) {
    LogError(buildStartFailureText_);
    return 1;
  }
  return 0;
}

void QRNKorvo3FamilyPrinter::SetKorvoCartridge(const QRNCartridgeInfo& cartridges) {
  const std::lock_guard<std::mutex> guard(PropertyLock());
  cartridges_ = cartridges;
}

QRNCartridgeInfo QRNKorvo3FamilyPrinter::GetKorvoCartridge() {
  const std::lock_guard<std::mutex> guard(PropertyLock());
  return cartridges_;
}

// Defines one locked setter and getter per field: the name IsPartsFanOn yields SetIsPartsFanOn and
// GetIsPartsFanOn. The return value is copied before the guard is released. Each use expands to
// complete function definitions, so it takes no semicolon.
#define QRN_GUARDED_ACCESSORS(Type, Name, field)             \
  void QRNKorvo3FamilyPrinter::Set##Name(Type value) {       \
    const std::lock_guard<std::mutex> guard(PropertyLock()); \
    field = value;                                           \
  }                                                          \
  Type QRNKorvo3FamilyPrinter::Get##Name() {                 \
    const std::lock_guard<std::mutex> guard(PropertyLock()); \
    return field;                                            \
  }

// Each accessor locks for itself, so reading left and then right can mix values from two answers.
// Describe takes one hold to get a matching set.
QRN_GUARDED_ACCESSORS(QRNBOOL, IsPrinterFanOn, printerFanOn_)
QRN_GUARDED_ACCESSORS(QRNBOOL, IsPartsFanOn, partsFanOn_)
QRN_GUARDED_ACCESSORS(QRNBOOL, IsBluetoothOn, bluetoothOn_)
QRN_GUARDED_ACCESSORS(int, LeftCurrentPrintJetTemp, leftCurrentTemp_)
QRN_GUARDED_ACCESSORS(int, RightCurrentPrintJetTemp, rightCurrentTemp_)
QRN_GUARDED_ACCESSORS(int, LeftTargetPrintJetTemp, leftTargetTemp_)
QRN_GUARDED_ACCESSORS(int, RightTargetPrintJetTemp, rightTargetTemp_)
QRN_GUARDED_ACCESSORS(int, BuildJobID, buildJobId_)

#undef QRN_GUARDED_ACCESSORS

void QRNKorvo3FamilyPrinter::SetBuildFileName(const std::string& name) {
  const std::lock_guard<std::mutex> guard(PropertyLock());
  buildFileName_ = name;
}

// Returns a copy, because a reference would be read after the lock is gone, while a setter might
// be changing the string.
std::string QRNKorvo3FamilyPrinter::GetBuildFileName() {
  const std::lock_guard<std::mutex> guard(PropertyLock());
  return buildFileName_;
}

QRNBuildStatusInfo QRNKorvo3FamilyPrinter::GetBuildStatus() {
  const std::lock_guard<std::mutex> guard(PropertyLock());
  return buildStatus_;
}

// Fans and temperatures are turned into text under one hold and so belong to the same moment. The
// lock is released before the other Describe functions run, since any of them that took it would
// deadlock; their parts may therefore be slightly newer.
std::string QRNKorvo3FamilyPrinter::Describe() {
  std::string fans;
  std::string temperatures;
  {
    const std::lock_guard<std::mutex> guard(PropertyLock());
    fans = ", isPrinterFanOn:" + std::to_string(printerFanOn_) +
           ", isPartsFanOn:" + std::to_string(partsFanOn_);
    temperatures = ", Left Current Print Jet Temp:" + std::to_string(leftCurrentTemp_) +
                   ", Right Current Print Jet Temp:" + std::to_string(rightCurrentTemp_) +
                   ", Left Target Print Jet Temp:" + std::to_string(leftTargetTemp_) +
                   ", Right Target Print Jet Temp:" + std::to_string(rightTargetTemp_);
  }
  return DescribeIdentity() + fans + DescribeLinks() + temperatures + DescribeCounts();
}

}  // namespace VarEze
