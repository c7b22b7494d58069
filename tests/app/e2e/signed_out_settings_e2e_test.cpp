// The settings of a user who is not signed in, in the whole program wired
// as main.cpp wires it, driven through its widgets (the program runs once
// per process, see velmora_print_e2e_test.cpp). The web site left a cookie
// and a sign-in that was not finished left the request signer its token
// pair; the user switches the server environment in the application
// settings panel: the shared cookie store and the signer are empty. Then,
// on the Print tab, the user opens the printer information from the
// print-settings popover: "Refresh Printers" closes it, and so does
// "Enter IP", which opens the address dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QNetworkCookie>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

#include "app/adapters/cloud/CloudServices.h"
#include "app/ui/common/HoverControls.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/settings/SettingsPopover.h"
#include "tests/app/e2e/account_steps.h"
#include "tests/app/e2e/program_profile.h"
#include "tests/app/e2e/scripted_user.h"
#include "tests/connectivity/Source/loopback_address.h"

namespace signed_out_settings {

using scripted_user::mainWindow;

constexpr std::chrono::milliseconds kLookInterval{20};
// The row type of the printer information in the print-settings popover.
constexpr int kPrinterInformation = 2;

struct Seen {
  QStringList failures;
  QStringList questions;
  // The shared cookie store and the signer's token pair just before and
  // just after the environment switch.
  int cookiesBefore = -1;
  int cookiesAfter = -1;
  QString tokenBefore;
  QString tokenAfter;
  QString tokenSecretAfter;
  QString managerTokenAfter;
  // The printer information after each button, and the address dialog.
  bool closedByRefresh = false;
  bool closedByEnterIp = false;
  bool addressDialogShown = false;
};

Seen* run = nullptr;
// The program's cloud adapters, once made.
CloudServices* cloud = nullptr;

int rowOfType(SettingsPopViewController& level, int type) {
  for (int row = 0; row < level.numberOfRows(); ++row) {
    if (level.row(row) && level.row(row)->type == type) return row;
  }
  return -1;
}

// The print-settings popover's first level (the window's own), when shown.
SettingsPopover* shownRootPopover(QMainWindow& window) {
  for (SettingsPopover* popover : window.findChildren<SettingsPopover*>()) {
    if (popover->isVisible() && popover->parentWidget() == &window &&
        rowOfType(popover->contentController(), kPrinterInformation) >= 0) {
      return popover;
    }
  }
  return nullptr;
}

QPushButton* buttonIn(QWidget* in, const QString& text) {
  if (!in) return nullptr;
  for (QPushButton* button : in->findChildren<QPushButton*>()) {
    if (button->text() == text && button->isVisible()) return button;
  }
  return nullptr;
}

enum class Step { Window, SettingsPanel, PrintTab, Popover, Information, Refreshed, InformationAgain, EnterIp, Done };

class User : public scripted_user::User<Step> {
 public:
  User(Seen& run, QObject* parent)
      : scripted_user::User<Step>(Step::Window, Step::Done, kLookInterval, run.failures, run.questions, parent),
        run_(run) {}

 private:
  void look() override {
    if (passFirstUseHelps()) return;
    // The discovery run of the start, or of the refresh, finds nothing.
    if (QWidget* modal = QApplication::activeModalWidget()) {
      return answer(modal, scripted_user::printerlessAnswers(step() == Step::Done));
    }
    if (gaveUpWaiting()) return;
    QMainWindow* window = mainWindow();
    if (!window) return;
    switch (step()) {
      case Step::Window:
        return openSettingsPanel(*window);
      case Step::SettingsPanel:
        return switchEnvironment(*window);
      case Step::PrintTab:
        return openPrintSettings(*window);
      case Step::Popover:
      case Step::Refreshed:
        return openPrinterInformation(*window);
      case Step::Information:
        return press(QStringLiteral("Refresh Printers"), Step::Refreshed);
      case Step::InformationAgain:
        return press(QStringLiteral("Enter IP"), Step::EnterIp);
      case Step::EnterIp:
        return watchAddressDialog(*window);
      case Step::Done:
        return;
    }
  }

  // The web site's cookie and the signer's pair are there; the
  // application menu's Settings opens the panel.
  void openSettingsPanel(QMainWindow& window) {
    if (!cloud) return giveUp(QStringLiteral("the program made no cloud adapters"));
    QAction* settings = account_steps::settingsAction(window);
    if (!settings) return;
    QNetworkCookie cookie("session", "signed-out");
    cookie.setDomain(QStringLiteral("127.0.0.1"));
    cookie.setPath(QStringLiteral("/"));
    SharedCookieStore::shared().insertCookie(cookie);
    VmVelmoraOAuth& signer = cloud->tokens().getOAuth();
    signer.setToken(QStringLiteral("request-token"));
    signer.setTokenSecret(QStringLiteral("request-secret"));
    next(Step::SettingsPanel);
    later([settings = QPointer<QAction>(settings)] {
      if (settings) settings->trigger();
    });
  }

  // Another environment than the one in use; the panel is closed by a
  // click beside it.
  void switchEnvironment(QMainWindow& window) {
    const std::optional<account_steps::EnvironmentSwitch> shown = account_steps::environmentSwitch(window);
    if (!shown) return;
    next(Step::PrintTab);
    later([this, segments = shown->segments, panel = shown->panel, other = shown->other()] {
      if (!segments || !panel || !cloud) return;
      run_.cookiesBefore = static_cast<int>(SharedCookieStore::shared().cookies().size());
      run_.tokenBefore = cloud->tokens().getOAuth().OAuthToken;
      QTest::mouseClick(segments, Qt::LeftButton, {}, segments->tabRect(other).center());
      run_.cookiesAfter = static_cast<int>(SharedCookieStore::shared().cookies().size());
      run_.tokenAfter = cloud->tokens().getOAuth().OAuthToken;
      run_.tokenSecretAfter = cloud->tokens().getOAuth().OAuthTokenSecret;
      run_.managerTokenAfter = cloud->tokens().getToken();
      QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(2, 2));
    });
  }

  // The Print tab, and the toolbar's settings button.
  void openPrintSettings(QMainWindow& window) {
    auto* panel = window.findChild<QWidget*>(QStringLiteral("appSettingsView"));
    if (panel && panel->isVisible()) return;
    auto* printers = window.findChild<QWidget*>(QStringLiteral("printerList"));
    if (!printers || !printers->isVisible()) {
      auto* printTab = window.findChild<QPushButton*>(QStringLiteral("printTab"));
      if (printTab && printTab->isVisible() && !printTabClicked_) {
        printTabClicked_ = true;
        click(printTab);
      }
      return;
    }
    auto* toolbar = window.findChild<OptionView*>();
    QWidget* settings = toolbar ? toolbar->settingsButton() : nullptr;
    if (!settings || !settings->isVisible()) return;
    next(Step::Popover);
    click(settings);
  }

  // The information row of the popover's first level (again, once the
  // information closed).
  void openPrinterInformation(QMainWindow& window) {
    SettingsPopover* root = shownRootPopover(window);
    if (!root) return;
    SettingsPopover* information = root->popover(SettingsPopViewController::Popover::KorvoInfo);
    const bool open = information && information->isVisible();
    if (step() == Step::Refreshed) {
      if (open) return;
      run_.closedByRefresh = true;
    } else if (open) {
      return;
    }
    QWidget* row = root->cell(rowOfType(root->contentController(), kPrinterInformation));
    if (!row) return;
    next(step() == Step::Refreshed ? Step::InformationAgain : Step::Information);
    click(row);
  }

  void press(const QString& button, Step then) {
    QMainWindow* window = mainWindow();
    SettingsPopover* root = window ? shownRootPopover(*window) : nullptr;
    SettingsPopover* information = root ? root->popover(SettingsPopViewController::Popover::KorvoInfo) : nullptr;
    if (!information || !information->isVisible()) return;
    QPushButton* pressed = buttonIn(information, button);
    if (!pressed) return;
    next(then);
    click(pressed);
  }

  // "Enter IP" closed the information and opened the address dialog.
  void watchAddressDialog(QMainWindow& window) {
    SettingsPopover* root = shownRootPopover(window);
    SettingsPopover* information = root ? root->popover(SettingsPopViewController::Popover::KorvoInfo) : nullptr;
    QWidget* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible() && widget->windowTitle() == QStringLiteral("Add a printer")) dialog = widget;
    }
    if (!dialog || (information && information->isVisible())) return;
    run_.closedByEnterIp = true;
    run_.addressDialogShown = true;
    next(Step::Done);
    later([dialog = QPointer<QWidget>(dialog), root = QPointer<QWidget>(root)] {
      if (dialog) dialog->close();
      if (root) root->hide();
      if (QMainWindow* shown = mainWindow()) shown->close();
    });
  }

  Seen& run_;
  bool printTabClicked_ = false;
};

}  // namespace signed_out_settings

// The program shows the test its cloud adapters (main.cpp).
void velmora_print_cloud_made(CloudServices& cloud) {
  if (signed_out_settings::run) signed_out_settings::cloud = &cloud;
}

namespace {

void signedOutUserSitsDown() { scripted_user::sitDown<signed_out_settings::User>(signed_out_settings::run); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(signedOutUserSitsDown)

namespace signed_out_settings {
namespace {

class SignedOutSettingsTest : public testing::Test {
 protected:
  void TearDown() override {
    run = nullptr;
    cloud = nullptr;
  }

  QTemporaryDir home_;
};

TEST_F(SignedOutSettingsTest, EnvironmentSwitchEmptiesCookiesAndSignerAndInformationButtonsCloseThePopover) {
  ASSERT_TRUE(home_.isValid());
  const std::unique_ptr<QSettings> defaults = program_profile::make(home_.path());
  ASSERT_TRUE(defaults);
  // No printer answers there.
  program_profile::setVariable("VELMORA_DISCOVERY_TARGET", QString::fromStdString(loopback_address::Unique()));
  // Every server of every environment on a loopback port where nothing
  // listens.
  for (const char* environment : {"production", "staging", "preproduction"}) {
    const QString group = QStringLiteral("com.velmora.servers/%1/").arg(QLatin1String(environment));
    defaults->setValue(group + QStringLiteral("scheme"), QStringLiteral("http"));
    for (const char* host : {"oauthHost", "webHost", "apiHost"}) {
      defaults->setValue(group + QLatin1String(host), QStringLiteral("127.0.0.1:9"));
    }
  }
  defaults->sync();

  Seen user;
  run = &user;
  const int status = scripted_user::runProgram();

  EXPECT_TRUE(user.failures.isEmpty()) << user.failures.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(status, 0);
  // Nobody signed in: the environment switch forgets the cookies and the
  // signer's pair.
  EXPECT_EQ(user.cookiesBefore, 1);
  EXPECT_EQ(user.tokenBefore, QStringLiteral("request-token"));
  EXPECT_EQ(user.cookiesAfter, 0);
  EXPECT_TRUE(user.tokenAfter.isEmpty()) << user.tokenAfter.toStdString();
  EXPECT_TRUE(user.tokenSecretAfter.isEmpty()) << user.tokenSecretAfter.toStdString();
  EXPECT_TRUE(user.managerTokenAfter.isEmpty());
  // Each button closed the printer information.
  EXPECT_TRUE(user.closedByRefresh);
  EXPECT_TRUE(user.closedByEnterIp);
  EXPECT_TRUE(user.addressDialogShown);
}

}  // namespace
}  // namespace signed_out_settings
