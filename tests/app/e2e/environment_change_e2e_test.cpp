// A signed-in user switches the server environment, in the whole program
// wired as main.cpp wires it, driven through its widgets (the program runs
// once per process, see velmora_print_e2e_test.cpp). Each environment has a
// fake cloud of its own on a loopback address, with the same account. The
// user signs in to the first and its shelf syncs; then the user switches the
// environment in the application settings panel: the user is signed out
// (the account menu offers "Login", the shelf no Resync, the account's
// synced models are gone), the web site's cookies stay, and signing in to
// the second environment syncs from there. The second environment's server
// never receives the first one's token.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QNetworkCookie>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <chrono>
#include <memory>
#include <string>

#include "app/adapters/cloud/CookiesManager.h"
#include "app/ui/common/LoginWindow.h"
#include "app/ui/common/OptionView.h"
#include "tests/app/cloud_sim_support.h"
#include "tests/app/e2e/account_steps.h"
#include "tests/app/e2e/program_profile.h"
#include "tests/app/e2e/scripted_user.h"
#include "tests/connectivity/Source/loopback_address.h"

namespace environment_change {

using account_steps::shelfNames;
using scripted_user::mainWindow;

constexpr std::chrono::milliseconds kLookInterval{50};
// The cookie the web site sets at a sign-in.
constexpr const char* kSiteCookie = "VelmoraAccessToken";

struct Seen {
  // The servers of the first and of the second sign-in ("address:port").
  QString firstServer;
  QString secondServer;
  QStringList steps;
  QStringList failures;
  QStringList questions;
  // Signed in, the shelf offered to sync again.
  bool resyncSignedIn = false;
  // Around the switch: the web site's cookie in the shared cookie store.
  bool cookieBefore = false;
  bool cookieAfter = false;
};

Seen* run = nullptr;

bool hasSiteCookie() {
  for (const QNetworkCookie& cookie : SharedCookieStore::shared().cookies()) {
    if (cookie.name() == kSiteCookie) return true;
  }
  return false;
}

// The shelf's Resync button or the toolbar's reload.
bool offersResync(QMainWindow& window) {
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("Resync") && button->isVisible()) return true;
  }
  auto* toolbar = window.findChild<OptionView*>();
  return toolbar && toolbar->isControlShown(toolbar->shelfReloadButton());
}

bool listsTheAccountsModels(QMainWindow& window) {
  const QStringList names = shelfNames(window);
  return names.contains(QStringLiteral("Model 1")) || names.contains(QStringLiteral("Model 2"));
}

enum class Step {
  AccountButton,
  Login,
  SignIn,
  Sync,
  SettingsPanel,
  Switch,
  SignedOut,
  LoginAgain,
  SignInAgain,
  SyncAgain,
  Quitting
};

class User : public scripted_user::User<Step> {
 public:
  User(Seen& run, QObject* parent)
      : scripted_user::User<Step>(Step::AccountButton, Step::Quitting, kLookInterval, run.failures, run.questions,
                                  parent),
        run_(run) {}

 private:
  void look() override {
    if (passFirstUseHelps()) return;
    // The login window may be modal: the user works in it.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !qobject_cast<LoginWindow*>(modal)) {
      return answer(modal, scripted_user::printerlessAnswers(step() == Step::Quitting));
    }
    if (gaveUpWaiting([this] { return QStringLiteral(" after: ") + run_.steps.join(QStringLiteral(", ")); })) return;
    QMainWindow* window = mainWindow();
    if (!window) return;
    switch (step()) {
      case Step::AccountButton:
      case Step::SignedOut:
        return pressAccountButton(*window);
      case Step::Login:
      case Step::LoginAgain:
        return chooseLogin(*window);
      case Step::SignIn:
      case Step::SignInAgain:
        return signIn();
      case Step::Sync:
      case Step::SyncAgain:
        return watchSync(*window);
      case Step::SettingsPanel:
        return openSettingsPanel(*window);
      case Step::Switch:
        return switchEnvironment(*window);
      case Step::Quitting:
        return;
    }
  }

  void next(Step step, const QString& done) {
    run_.steps.append(done);
    scripted_user::User<Step>::next(step);
  }

  // The toolbar's account button; after the switch, once the panel has
  // closed, the user first looks at the shelf.
  void pressAccountButton(QMainWindow& window) {
    QAbstractButton* account = account_steps::accountButton(window);
    if (!account) return;
    if (step() == Step::SignedOut) {
      if (account_steps::environmentSwitch(window)) return;
      if (offersResync(window)) run_.failures.append(QStringLiteral("the shelf still offers Resync"));
      if (listsTheAccountsModels(window)) {
        run_.failures.append(QStringLiteral("the shelf still lists ") + shelfNames(window).join(QStringLiteral(", ")));
      }
    }
    next(step() == Step::SignedOut ? Step::LoginAgain : Step::Login, QStringLiteral("account button pressed"));
    click(account);
  }

  // The account menu offers "Login" (and, after the switch, no logout).
  void chooseLogin(QMainWindow& window) {
    // Either title of the login (its secrets kept or not: the run has no
    // secret service) means the user was not signed out.
    for (const QString& logout :
         {QStringLiteral("sim-user-Logout"), QStringLiteral("sim-user-Logout (signed in for this session)")}) {
      if (account_steps::menuEntry(window, logout)) return giveUp(QStringLiteral("the account menu offers ") + logout);
    }
    const std::optional<account_steps::MenuEntry> login = account_steps::menuEntry(window, QStringLiteral("Login"));
    if (!login) return;
    next(step() == Step::Login ? Step::SignIn : Step::SignInAgain, QStringLiteral("Login chosen"));
    click(login->viewport, login->centre);
  }

  void signIn() {
    QWebEngineView* page = account_steps::loginPage();
    // The login window shows the page it showed last until the new one
    // has come.
    const QString server = step() == Step::SignIn ? run_.firstServer : run_.secondServer;
    if (scriptRunning_ || !page || page->url().authority() != server) return;
    scriptRunning_ = true;
    QPointer<User> self(this);
    page->page()->runJavaScript(account_steps::signInScript(), [self](const QVariant& result) {
      if (!self) return;
      self->scriptRunning_ = false;
      if (result.toString() != QStringLiteral("sent")) return;
      self->next(self->step() == Step::SignIn ? Step::Sync : Step::SyncAgain, QStringLiteral("signed in"));
    });
  }

  // The account's models on the shelf and their files in its folder, and
  // (the first time) the web site's cookie.
  void watchSync(QMainWindow& window) {
    if (account_steps::loginPage()) return;
    const QStringList names = shelfNames(window);
    if (!names.contains(QStringLiteral("Model 1")) || !names.contains(QStringLiteral("Model 2"))) return;
    const QDir files(QString::fromLocal8Bit(qgetenv("VELMORA_SUPPORT_DIR")) + QStringLiteral("/Users/sim-user"));
    if (files.entryList(QDir::Files).size() < 2) return;
    if (step() == Step::SyncAgain) {
      next(Step::Quitting, QStringLiteral("synced again"));
      return later([] {
        if (QMainWindow* shown = mainWindow()) shown->close();
      });
    }
    if (!hasSiteCookie()) return;
    run_.resyncSignedIn = offersResync(window);
    next(Step::SettingsPanel, QStringLiteral("synced"));
  }

  void openSettingsPanel(QMainWindow& window) {
    QAction* settings = account_steps::settingsAction(window);
    if (!settings) return;
    next(Step::Switch, QStringLiteral("settings opened"));
    later([settings = QPointer<QAction>(settings)] {
      if (settings) settings->trigger();
    });
  }

  // Another environment than the one in use; the panel is closed by a
  // click beside it.
  void switchEnvironment(QMainWindow& window) {
    const std::optional<account_steps::EnvironmentSwitch> shown = account_steps::environmentSwitch(window);
    if (!shown) return;
    next(Step::SignedOut, QStringLiteral("environment switched"));
    later([this, shown = *shown] {
      if (!shown.segments || !shown.panel) return;
      run_.cookieBefore = hasSiteCookie();
      QTest::mouseClick(shown.segments, Qt::LeftButton, {}, shown.segments->tabRect(shown.other()).center());
      run_.cookieAfter = hasSiteCookie();
      QTest::mouseClick(shown.panel, Qt::LeftButton, {}, QPoint(2, 2));
    });
  }

  Seen& run_;
  bool scriptRunning_ = false;
};

}  // namespace environment_change

namespace {

void environmentChangeUserSitsDown() { scripted_user::sitDown<environment_change::User>(environment_change::run); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(environmentChangeUserSitsDown)

namespace environment_change {
namespace {

// Every request the server received, as one text each.
QStringList requestTexts(cloud_test::CloudSim& sim) {
  QStringList texts;
  for (const cloud_sim::RecordedRequest& request : sim.server().requests().all()) {
    std::string text = request.method + ' ' + request.path + '\n';
    for (const auto& [name, value] : request.headers) text += name + ": " + value + '\n';
    texts.append(QString::fromStdString(text + request.body));
  }
  return texts;
}

// The account of both environments: two models with their files.
void holdTheAccount(cloud_test::CloudSim& sim) {
  sim.app().setCreationCount(2);
  sim.files().setAccountModels(2);
  sim.app().setDownloadLink("https://" + sim.host().toStdString() + "/files/{file}?Signature=sim");
}

void pointAt(QSettings& defaults, const char* environment, const cloud_test::CloudSim& sim) {
  const QString group = QStringLiteral("com.velmora.servers/%1/").arg(QLatin1String(environment));
  defaults.setValue(group + QStringLiteral("scheme"), QStringLiteral("https"));
  defaults.setValue(group + QStringLiteral("oauthHost"), sim.host());
  defaults.setValue(group + QStringLiteral("apiHost"), sim.host());
  defaults.setValue(group + QStringLiteral("webHost"), sim.webHost());
}

class SignedInEnvironmentChangeTest : public testing::Test {
 protected:
  void TearDown() override { run = nullptr; }

  QTemporaryDir home_;
  // The environment in use at start (production) and the others.
  cloud_test::CloudSim first_;
  cloud_test::CloudSim second_;
};

TEST_F(SignedInEnvironmentChangeTest, TheUserIsSignedOutTheCookiesStayAndTheOldTokenNeverReachesTheNewServers) {
  ASSERT_TRUE(home_.isValid());
  ASSERT_TRUE(first_.started());
  ASSERT_TRUE(second_.started());
  const std::unique_ptr<QSettings> defaults = program_profile::make(home_.path());
  ASSERT_TRUE(defaults);
  // No printer answers there.
  program_profile::setVariable("VELMORA_DISCOVERY_TARGET", QString::fromStdString(loopback_address::Unique()));
  pointAt(*defaults, "production", first_);
  pointAt(*defaults, "staging", second_);
  pointAt(*defaults, "preproduction", second_);
  const QString trusted = home_.path() + QStringLiteral("/config/cloud-sims.pem");
  QFile pem(trusted);
  ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
  for (const cloud_test::CloudSim* sim : {&first_, &second_}) {
    for (const QSslCertificate& certificate : sim->certificates()) pem.write(certificate.toPem());
  }
  pem.close();
  defaults->setValue(QStringLiteral("com.velmora.servers/trustedCertificates"), trusted);
  defaults->sync();
  holdTheAccount(first_);
  holdTheAccount(second_);
  first_.oauth().setNextToken("first-environment-token", "first-environment-secret");
  second_.oauth().setNextToken("second-environment-token", "second-environment-secret");

  Seen user;
  user.firstServer = first_.host();
  user.secondServer = second_.host();
  run = &user;
  const int status = scripted_user::runProgram();

  EXPECT_TRUE(user.failures.isEmpty()) << user.failures.join(QLatin1Char('\n')).toStdString()
                                       << "\nsteps: " << user.steps.join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(first_.oauth().lastToken(), "first-environment-token");
  EXPECT_EQ(second_.oauth().lastToken(), "second-environment-token");
  EXPECT_TRUE(user.resyncSignedIn);
  // Signed in, the cookies stay.
  EXPECT_TRUE(user.cookieBefore);
  EXPECT_TRUE(user.cookieAfter);
  // The second environment's server saw its own token, never the first's.
  bool ownToken = false;
  for (const QString& request : requestTexts(second_)) {
    EXPECT_FALSE(request.contains(QStringLiteral("first-environment-token"))) << request.toStdString();
    ownToken = ownToken || request.contains(QStringLiteral("second-environment-token"));
  }
  EXPECT_TRUE(ownToken);
}

}  // namespace
}  // namespace environment_change
