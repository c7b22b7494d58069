// Test support: one QCoreApplication for the whole test program, for the
// tests that need Qt's event loop or host look-ups but no display.
#include <QCoreApplication>

#include "tests/app/qt_environment.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment<QCoreApplication>("app_tests"));

}  // namespace
