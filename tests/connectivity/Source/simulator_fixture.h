// A simulated printer on a loopback address of the test's own, started for
// one test and stopped with it.
#pragma once

#include "tools/printer-sim/printer_simulator.h"

#include "tests/connectivity/Source/loopback_address.h"
#include "tests/connectivity/Source/recorded.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace simulator_fixture {

inline constexpr std::chrono::seconds kPatience = recorded::kPatience;

// Options for a simulator on a fresh loopback address.
inline printer_sim::SimulatorOptions OnFreshAddress() {
  printer_sim::SimulatorOptions options;
  options.address = loopback_address::Unique();
  return options;
}

// Starts a simulator; the test fails at once when it cannot start.
inline std::unique_ptr<printer_sim::PrinterSimulator> Started(
    printer_sim::SimulatorOptions options) {
  auto simulator = std::make_unique<printer_sim::PrinterSimulator>(std::move(options));
  std::string error;
  EXPECT_TRUE(simulator->Start(error)) << error;
  return simulator;
}

}  // namespace simulator_fixture
