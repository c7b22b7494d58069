// Test support: one QApplication for the widget tests, on the display that
// xvfb-run gives them.
#include <QApplication>

#include "tests/app/qt_environment.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment<QApplication>("app_gui_tests"));

}  // namespace
