// The printers' JSON answers: every reader of the message codec, long and
// short (Korvo 2) keys, on the same text; and, from the same bytes, the
// requests that carry a text (a keep-alive request too).
#include <string>
#include <vector>

#include "connectivity/Source/QRNJsonUtility.h"
#include "fuzz/fuzz_support.h"

using namespace VarEze;

// Runs the readers one after another on the same text and ignores what they return, so a run fails
// only through a crash or a sanitizer report. The output objects are shared and not reset between
// calls: the order of the calls decides what a later reader finds in them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The length comes from size, not from a terminator, so zero bytes inside the input stay in the
  // string and an empty input gives an empty string.
  const std::string text(fuzz_support::text(data, size));
  QRNMsgErrorPayload error;
  // The braces zero the value, so it is defined even if a reader gives up before setting it.
  QRNMsgMethod method{};
  QRNJsonUtility::GetRespMsgMethod(text, method, error);
  QRNJsonUtility::GetKorvo2RespMsgMethod(text, method, error);
  QRNDeviceTypeId type{};
  QRNJsonUtility::GetDeviceType(text, type, error, 0);
  QRNCartridgeInfo cartridges;
  QRNJsonUtility::GetCartridgeInfo(text, cartridges, error);
  // Gets the same cartridges object as the call before, with whatever that call left in it.
  QRNJsonUtility::GetKorvo2CartridgeInfo(text, cartridges, error);
  QRNBrondelCartridgeInfo brondelCartridges;
  QRNJsonUtility::GetBrondelCartridgeInfo(text, brondelCartridges, error);
  QRNMsgDiscoveryPayload discovery;
  QRNJsonUtility::GetDeviceDiscoverPayload(text, discovery, error);
  QRNJsonUtility::GetKorvo2DiscoverPayload(text, discovery, error);
  std::string firmware;
  QRNJsonUtility::GetFirmwareVersionFromDeviceDiscoverPayload(text, firmware);
  QRNConnectionMode mode{};
  QRNJsonUtility::GetConnectionMode(text, mode, error);
  QRNDeviceState state{};
  QRNJsonUtility::GetDeviceState(text, state, error);
  QRNJsonUtility::GetKorvo2DeviceState(text, state, error);
  QRNBrondelDeviceState brondelState{};
  QRNJsonUtility::GetBrondelDeviceState(text, brondelState, error);
  std::string name;
  QRNJsonUtility::GetDeviceName(text, name, error);
  QRNJsonUtility::GetErrorCode(text, error);
  QRNDeviceInfo info;
  QRNJsonUtility::GetDeviceInfo(text, info, error);
  QRNJsonUtility::GetKorvo2DeviceInfo(text, info, error);
  std::vector<int> current;
  std::vector<int> target;
  QRNJsonUtility::GetExtruderTemperature(text, current, target, error);
  QRNBuildStatusInfo status;
  QRNJsonUtility::GetBuildStatus(text, status, error);
  QRNJsonUtility::GetBrondelBuildStatus(text, status, error);
  QRNJsonUtility::GetKorvo2BuildStatus(text, status, error);
  QRNFileTransferStatusPayload transfer;
  QRNJsonUtility::GetFileTransferStatus(text, transfer, error);
  QRNJsonUtility::GetKorvo2FileTransferStatus(text, transfer, error);
  std::string fileName;
  int buildId = 0;
  QRNJsonUtility::GetBuildStartResponse(text, fileName, buildId, error);

  std::string request;
  // The two keep-alive requests differ only in the last argument and take nothing from the input.
  QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::HEARTBEAT, request, 0);
  QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::HEARTBEAT, request, 1);
  // The text is passed on unfiltered, so quotes, control characters and broken UTF-8 reach the
  // code that builds the request.
  QRNJsonUtility::CreateDeviceRenameRequestMsg(text, request);
  QRNJsonUtility::CreateFileGetJsonRequest(text, request);
  return 0;
}
