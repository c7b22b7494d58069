// Test support: the application object of the 3D view tests, set up as the
// program sets it up (shared OpenGL contexts), with the viewer library
// initialised once and the print bed taken from the sources.
#include <QApplication>

#include "app/adapters/viewer/QRNOpenGLWrapper.h"
#include "app/adapters/viewer/SharedContext.h"
#include "tests/app/qt_environment.h"

namespace {

class PrintGuiEnvironment : public QtEnvironment<QApplication> {
 public:
  PrintGuiEnvironment() : QtEnvironment<QApplication>("app_print_gui_tests") {}
  void SetUp() override {
    SharedContext::prepareApplication();
    QtEnvironment<QApplication>::SetUp();
    QRNOpenGLWrapper::setPlatformFilePath(QStringLiteral(NIMRA_RESOURCE_DIR "/korvoplatform.3dm"));
    QRNOpenGLWrapper().appInit();
  }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new PrintGuiEnvironment);

}  // namespace
