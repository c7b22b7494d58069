// Tests that drive the library as the application does: through the command
// manager, against simulated printers on loopback, with the announcements
// recorded by plain-function observers.
#pragma once

#include "connectivity/Source/QRNCommandManager.h"

#include "tests/connectivity/Source/dispatch_fixture.h"
#include "tests/connectivity/Source/simulator_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace command_fixture {

class CommandTest : public dispatch_fixture::DispatchTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  VarEze::QRNCommandManager& Commands() { return *commands_; }
  // Starts a simulated printer, adds it by its address and returns it with
  // its device index (-1 when it did not appear).
  printer_sim::PrinterSimulator& AddSimulated(printer_sim::SimulatorOptions options, int& index);
  // Connects the printer at `index` and waits for its 10.
  bool Connect(int index);

  // The status codes of one printer, progress codes left out.
  static std::vector<int> Codes(int index);
  // Waits until the codes of the printer (progress left out) are `codes`.
  static bool WaitForCodes(int index, const std::vector<int>& codes);
  // Waits until the printer's codes, progress left out, are one of `choices`.
  static bool WaitForCodesOneOf(int index, const std::vector<std::vector<int>>& choices);
  // Waits until the last code of the printer is `code`.
  static bool WaitForLast(int index, int code);
  // How many times the printer got `code`.
  static int Count(int index, int code);

 private:
  VarEze::QRNCommandManager* commands_ = nullptr;
  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> simulators_;
};

// A file of `size` bytes with a pattern that shows shifted or lost bytes.
std::string Pattern(std::size_t size);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

}  // namespace command_fixture
