// The library as the application uses it: initialised through its facade,
// a simulated printer discovered, connected, asked and disconnected, on
// loopback only.
#include "connectivity/Source/QRNVarEzeManager.h"

#include "connectivity/Source/QRNCommunicationManagerUsingBoost.h"
#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNDeviceManager.h"
#include "connectivity/Source/QRNJsonUtility.h"
#include "connectivity/Source/QRNKorvo3Printer.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNTransportSettings.h"

#include "tests/connectivity/Source/dispatch_fixture.h"
#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/loopback_address.h"
#include "tests/connectivity/Source/scoped_environment.h"
#include "tests/connectivity/Source/simulator_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qrn_var_eze_manager_test {

namespace {

using namespace VarEze;
using dispatch_fixture::Announced;
using dispatch_fixture::DispatchTest;

// How many threads of this process carry that name.
int ThreadsNamed(const std::string& name) {
  // Linux lists one folder per thread under /proc/self/task, and its comm file holds the thread's
  // name. The kernel keeps at most 15 bytes of a name, so a longer one passed in here would never
  // match.
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string text;
    // getline drops the newline that ends comm, which lets the plain comparison work. A thread
    // that ends during the walk leaves nothing to read and is not counted.
    if (std::getline(comm, text) && text == name) ++count;
  }
  return count;
}

// Two threads race to initialise, and both must get the same facade. Counting threads by name
// checks what the pointers cannot show: that the race did not leave a second pool or keep-alive
// thread running.
TEST(QRNVarEzeManagerTest, ConcurrentInitialisationsMakeOneLibrary) {
  // Both slots exist before the threads start and each thread writes only its own, so no lock is
  // needed. The joins below make the writes visible to the checks.
  std::vector<QRNVarEzeManager*> seen(2, nullptr);
  std::thread first(
      [&] { seen[0] = QRNVarEzeManager::InitializeVarEzeArchitecture(LogLevel::Info); });
  std::thread second(
      [&] { seen[1] = QRNVarEzeManager::InitializeVarEzeArchitecture(LogLevel::Info); });
  first.join();
  second.join();
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(ThreadsNamed(kQRNPoolThreadName), 1);
  EXPECT_EQ(ThreadsNamed(kQRNKeepAliveThreadName), 1);
  EXPECT_EQ(seen[0]->GetConnectivityManagerInstance(), QRNConnectivityManager::GetInstance());
  EXPECT_EQ(seen[0]->GetDeviceManager(), QRNDeviceManager::GetInstance());
}

TEST(QRNVarEzeManagerTest, LaterInitialisationsChangeNothing) {
  // The log level belongs to the whole process, so it is saved here and put back at the end for
  // the tests that follow.
  const LogLevel before = QRNLogger::GetLogLevel();
  QRNVarEzeManager* facade = QRNVarEzeManager::InitializeVarEzeArchitecture(LogLevel::Warning);
  // Set explicitly, because the call above may itself be a later initialisation whose Warning was
  // ignored. Error is then a known value that the Verbose of the next call must not replace.
  QRNLogger::SetLogLevel(LogLevel::Error);
  EXPECT_EQ(QRNVarEzeManager::InitializeVarEzeArchitecture(LogLevel::Verbose), facade);
  EXPECT_EQ(QRNLogger::GetLogLevel(), LogLevel::Error);

  // The list keeps duplicates and order: after three adds it is KORVO_3, VERDALO, KORVO_3.
  // Removing KORVO_3 takes out only the first one, and removing BRONDEL, which was not added here,
  // does nothing. The comparison needs a list that was empty on entry.
  facade->AddSupportedDevices(QRNDeviceTypeId::KORVO_3);
  facade->AddSupportedDevices(QRNDeviceTypeId::VERDALO);
  facade->AddSupportedDevices(QRNDeviceTypeId::KORVO_3);
  facade->RemoveSupportedDevices(QRNDeviceTypeId::KORVO_3);
  facade->RemoveSupportedDevices(QRNDeviceTypeId::BRONDEL);
  EXPECT_EQ(facade->GetSupportedDevices(),
            (std::vector<QRNDeviceTypeId>{QRNDeviceTypeId::VERDALO, QRNDeviceTypeId::KORVO_3}));

  // A new facade over the same managers: no second pool.
  QRNConnectivityManager* manager = facade->GetConnectivityManagerInstance();
  // Destroy ends the facade but not the managers behind it. The next initialisation counts as a
  // first one again, so its Debug level is applied and its device list starts empty.
  QRNVarEzeManager::Destroy();
  QRNVarEzeManager* again = QRNVarEzeManager::InitializeVarEzeArchitecture(LogLevel::Debug);
  EXPECT_EQ(again->GetTotalSupportedDevices(), 0);
  EXPECT_EQ(QRNLogger::GetLogLevel(), LogLevel::Debug);
  EXPECT_EQ(again->GetConnectivityManagerInstance(), manager);
  EXPECT_EQ(ThreadsNamed(kQRNPoolThreadName), 1);
  QRNLogger::SetLogLevel(before);
}

class QRNLibraryTest : public DispatchTest {
 protected:
  // Empties the device table after each test, so that rows left by one printer are not met by the
  // next test.
  void TearDown() override { Table().ClearDeviceTable(); }

  static IQRNConnectivity* Network() {
    return QRNNetworkConnectivity::GetInstance(QRNAPILibrary::BOOST_ASIO);
  }
  // The whole list of codes must match, so a missing, extra or reordered code fails the wait. That
  // is why each later wait repeats the earlier codes: {10}, then {10, 2003}, then {10, 2003, 12}.
  static bool WaitForCodes(int index, const std::vector<int>& codes) {
    return dispatch_fixture::WaitFor([&](const Announced& a) { return a.CodesOf(index) == codes; });
  }
  // Unlike the codes, a subject may stand anywhere among those announced; neither its position nor
  // its repeats matter.
  static bool WaitForSubject(const std::string& subject, int index) {
    return dispatch_fixture::WaitFor([&](const Announced& a) {
      for (const auto& seen : a.connectionSubjects) {
        if (seen == std::make_pair(subject, index)) return true;
      }
      return false;
    });
  }
};

TEST_F(QRNLibraryTest, DiscoveredPrinterConnectsAnswersAndDisconnects) {
  auto simulator = simulator_fixture::Started(simulator_fixture::OnFreshAddress());
  const std::string address = simulator->Options().address;
  // Points discovery at the simulator's loopback address. It has to be set before StartDiscovery
  // and stay in scope while the search runs.
  scoped_environment::ScopedEnvironment target(kQRNDiscoveryTargetVariable, address);

  Manager().GetConnectivityHandle()->StartDiscovery(address);
  // A run that found nothing announces -1; the printer's row is announced
  // with its index.
  int index = -1;
  // The predicate also carries the result out: it stores the last non-negative index it sees, and
  // the wait ends once there is one.
  ASSERT_TRUE(dispatch_fixture::WaitFor([&](const Announced& a) {
    for (int updated : a.updated) {
      if (updated >= 0) index = updated;
    }
    return index >= 0;
  }));
  Manager().GetConnectivityHandle()->StopDiscovery();
  auto korvo = Table().GetDevice<QRNKorvo3Printer>(index);
  ASSERT_NE(korvo, nullptr);
  EXPECT_EQ(korvo->GetHwId(), printer_sim::DefaultHardwareId(address));
  EXPECT_EQ(korvo->GetIpAddress(), address);

  QRNTCPConnectionHandle control;
  // A return of 1 means the handle was filled in. The port used for the connection below comes
  // from this handle, not straight from the simulator.
  ASSERT_EQ(
      korvo->GetTCPConnectionHandle(control, QRNConnectionPurpose::CONTROL, kQRNTcpConnection), 1);
  EXPECT_EQ(control.port, simulator->ControlPort());
  Network()->GetConnectionInstance(kQRNTcpConnection, QRNConnectionPurpose::CONTROL, address,
                                   control.port);
  ASSERT_TRUE(WaitForCodes(index, {10}));
  EXPECT_TRUE(WaitForSubject("connect", index));
  EXPECT_EQ(Table().GetIsConnected(index), 1);

  std::string request;
  QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::GET_DEVICE_INFO, request, 0);
  Network()->SendDataThruConnection(QRNConnectionPurpose::CONTROL, address, control.port, request);
  // The reply arrives asynchronously, so the firmware version and name are compared only after
  // code 2003 has been announced.
  ASSERT_TRUE(WaitForCodes(index, {10, 2003}));
  EXPECT_EQ(korvo->GetFirmwareVersion(), "1.4.2");
  EXPECT_EQ(korvo->GetDeviceName(), printer_sim::DefaultDeviceName(address));

  // The simulator closes its side, so the library has to notice the loss by itself; nothing here
  // asks it to disconnect.
  simulator->CloseControlConnections();
  ASSERT_TRUE(WaitForCodes(index, {10, 2003, 12}));
  EXPECT_TRUE(WaitForSubject("disconnected", index));
  EXPECT_EQ(Table().GetIsConnected(index), 0);
}

TEST_F(QRNLibraryTest, ConnectionThatCannotBeMadeIsReported) {
  const std::string nobody = loopback_address::Unique();
  // The row is added by hand, as nothing at this address could be discovered. Without a row there
  // would be no index to wait on.
  const int index = AddPrinter(QRNDeviceTypeId::BRONDEL, nobody);
  Network()->GetConnectionInstance(kQRNTcpConnection, QRNConnectionPurpose::CONTROL, nobody,
                                   kQRNKeepAliveControlPort);
  ASSERT_TRUE(WaitForCodes(index, {11}));
  EXPECT_TRUE(WaitForSubject("connect failed", index));
  EXPECT_TRUE(
      dispatch_fixture::Snapshot().HasConnectionChange(nobody, kQRNKeepAliveControlPort, 0));
}

TEST_F(QRNLibraryTest, PrinterThatNeverEndsAMessageIsDisconnected) {
  log_capture::LogCapture log;
  auto simulator = simulator_fixture::Started(simulator_fixture::OnFreshAddress());
  const std::string address = simulator->Options().address;
  const int index = AddPrinter(QRNDeviceTypeId::KORVO_3, address);
  Network()->GetConnectionInstance(kQRNTcpConnection, QRNConnectionPurpose::CONTROL, address,
                                   simulator->ControlPort());
  ASSERT_TRUE(WaitForCodes(index, {10}));

  // A block of one repeated letter holds no message end, so the received data can only pile up.
  const std::string block(64 * 1024, 'x');
  // The loop runs 17 times: 16 blocks of 64 KiB make exactly 1 MiB and the last one goes past it.
  // The blocks are handed straight to the manager, as if they had come from the connected printer.
  for (int i = 0; i <= 16; ++i) {
    Manager().HandleReceivedData(QRNConnectionPurpose::CONTROL, block, address,
                                 simulator->ControlPort());
  }
  EXPECT_TRUE(WaitForCodes(index, {10, 12}));
  EXPECT_TRUE(log.Contains("arrived without a message end"));
}

}  // namespace

}  // namespace qrn_var_eze_manager_test
