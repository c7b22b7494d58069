// The bridge driven as the application drives it, against simulated
// printers on loopback: the application's observers attached to every kind
// of event, printers added and connected through the bridge.
#pragma once

#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

#include "connectivity/Source/QRNTransportSettings.h"

#include "tests/connectivity/Source/command_fixture.h"
#include "tests/connectivity/Source/scoped_environment.h"
#include "tests/connectivity/Source/simulator_fixture.h"
#include "tests/connectivity/bridge/bridge_recorder.h"

#include <memory>
#include <string>
#include <vector>

namespace bridge_fixture {

using bridge_recorder::Received;
using bridge_recorder::Recorder;

// Every status event heard, as "code@index".
inline std::string HeardCodes(const Received& received) {
  std::string text;
  for (const auto& [code, index] : received.vital)
    text += std::to_string(code) + "@" + std::to_string(index) + " ";
  return text;
}

class BridgeTest : public command_fixture::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    QRNBridgeState::Get().Reset();
    bridge_ = QRNBridgeVarEzeWrapper::sharedWrapper();
    bridge_->AttachDeviceDiscoveryObserver(&app_);
    bridge_->AttachVitalParametersObserver(&app_);
    bridge_->AttachDeviceConnectionStatusObserver(&app_);
    bridge_->AttachErrorNotificationObserver(&app_);
  }
  void TearDown() override {
    CommandTest::TearDown();
    for (auto& simulator : simulators_) simulator->Stop();
    // Detached, not only forgotten: a library thread may still be calling
    // the recorder, which goes with the test.
    bridge_->DetachDeviceDiscoveryObserver(&app_);
    bridge_->DetachVitalParametersObserver(&app_);
    bridge_->DetachDeviceConnectionStatusObserver(&app_);
    bridge_->DetachErrorNotificationObserver(&app_);
    QRNBridgeState::Get().Reset();
  }

  QRNBridgeVarEzeWrapper& Bridge() { return *bridge_; }

  // Starts a simulated printer and adds it through the bridge; its device
  // index as the discovery observer heard it, -1 when it was not heard.
  printer_sim::PrinterSimulator& Add(printer_sim::SimulatorOptions options, int& index) {
    simulators_.push_back(simulator_fixture::Started(std::move(options)));
    printer_sim::PrinterSimulator& simulator = *simulators_.back();
    const std::string address = simulator.Options().address;
    const std::size_t heard = app_.Snapshot().discovered.size();
    {
      scoped_environment::ScopedEnvironment target(VarEze::kQRNDiscoveryTargetVariable, address);
      Bridge().ExecuteManuallyAddDeviceCmd(address);
      app_.WaitFor([&](const Received& r) { return r.discovered.size() > heard; });
    }
    // The run would otherwise go on listening for its full time.
    Commands().ExecuteStopDeviceDiscoveryCommand(nullptr);
    const Received got = app_.Snapshot();
    index = got.discovered.size() > heard ? got.discovered[heard] : -1;
    return simulator;
  }

  bool WaitForVital(int code, int index) {
    return app_.WaitFor([&](const Received& r) { return r.HasVital(code, index); });
  }

  // The simulator once connected; null when it could not be.
  printer_sim::PrinterSimulator* AddAndConnect(printer_sim::SimulatorOptions options, int& index) {
    printer_sim::PrinterSimulator& simulator = Add(std::move(options), index);
    if (index < 0) return nullptr;
    Bridge().ExecuteDeviceConnectCmd(index);
    return WaitForVital(10, index) ? &simulator : nullptr;
  }

  Recorder app_;

 private:
  QRNBridgeVarEzeWrapper* bridge_ = nullptr;
  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> simulators_;
};

}  // namespace bridge_fixture
