// The application's alerts as the user sees them, in real message boxes:
// the title "Velmora Print" whole in the title bar however short the
// message, and a print file saved to a drive told with the information
// icon (a failure with the warning icon).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

#include <functional>

#include "app/adapters/system/MessageBoxAlerts.h"
#include "app/adapters/system/MessageBoxIAlerts.h"
#include "app/core/print/DriveSavePanel.h"
#include "app/core/print/SaveToDriveFlow.h"
#include "app/ui/common/InterfaceExtensions.h"
#include "tests/app/temp_folder.h"

namespace {

struct Shown {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int width = 0;
};

// Runs `show`, which opens a message box and waits for it; notes the box
// as it is shown and answers it with its first button.
std::optional<Shown> answered(const std::function<void()>& show) {
  std::optional<Shown> seen;
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen = Shown{box->windowTitle(), box->text(), box->icon(), box->width()};
    box->buttons().constFirst()->click();
  });
  show();
  return seen;
}

bool titleWhole(const Shown& box) {
  return QFontMetrics(titleBarFont()).elidedText(box.title, Qt::ElideMiddle, box.width - kTitleBarControlsWidth) ==
         box.title;
}

TEST(MessageBoxAlertsGuiTest, TheTitleIsWholeHoweverShortTheMessage) {
  MessageBoxIAlerts questions(wholeTitleWidth);
  MessageBoxAlerts errors(wholeTitleWidth);
  for (const char* message : {"File Transfer Aborted!", "OK", ""}) {
    SCOPED_TRACE(message);
    AlertRequest request;
    request.message = QLatin1String(message);
    request.buttons = {QStringLiteral("OK")};
    const std::optional<Shown> question = answered([&] { questions.runModal(request); });
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(question->title, QStringLiteral("Velmora Print"));
    EXPECT_TRUE(titleWhole(*question)) << question->width;

    const std::optional<Shown> error = answered([&] {
      errors.presentError({QStringLiteral("Velmora"), 1, QLatin1String(message), {}});
    });
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(titleWhole(*error)) << error->width;
  }
}

struct FolderPanel : DriveSavePanel {
  QString choosePath(const QString&, const QString& name) override { return folder + QLatin1Char('/') + name; }
  QString folder;
};

TEST(MessageBoxAlertsGuiTest, ASavedPrintFileIsToldWithTheInformationIconAFailureWithTheWarningOne) {
  TempFolder temp;
  const QString printFile = temp.file(QStringLiteral("cube.korvo3"));
  QFile file(printFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("print file");
  file.close();
  MessageBoxIAlerts alerts(wholeTitleWidth);
  FolderPanel panel;
  SaveToDriveFlow flow({nullptr, &alerts, &panel, temp.path()});
  struct Case {
    QString folder;
    const char* told;
    QMessageBox::Icon icon;
  };
  for (const Case& c : {Case{temp.path(), "File Exported successfully", QMessageBox::Information},
                        Case{temp.file(QStringLiteral("missing")), "Error exporting file", QMessageBox::Warning}}) {
    SCOPED_TRACE(c.told);
    panel.folder = c.folder;
    const std::optional<Shown> box = answered([&] { flow.saveZPBFileToUsb(printFile); });
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, QLatin1String(c.told));
    EXPECT_EQ(box->icon, c.icon);
  }
}

}  // namespace
