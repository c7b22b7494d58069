#include "connectivity/Source/QRNFileTransferEvents.h"

#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNDeviceManager.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"

namespace VarEze {

void RaiseTransferEvent(QRNVitalParameterCode code, const std::string& address) {
  const int index = QRNDeviceManager::GetInstance()->GetDeviceIndexLocation(address);
  QRNConnectivityManager::GetInstance()->RaiseVitalParameter(code, index);
}

void CloseDataConnection(const std::string& address, std::uint16_t port) {
  QRNNetworkConnectivity::GetInstance(QRNAPILibrary::BOOST_ASIO)->DisconnectConnection(address, port);
}

std::string FileLengthHeader(std::uint64_t length) {
  std::string bytes(8, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  }
  return bytes;
}

std::uint64_t ReadFileLengthHeader(const std::string& bytes) {
  std::uint64_t length = 0;
  for (std::size_t i = 0; i < 8 && i < bytes.size(); ++i) {
    length |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return length;
}

}  // namespace VarEze
