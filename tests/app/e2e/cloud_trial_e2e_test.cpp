// The README's "Trying the cloud with cloud-sim", followed word for word:
// its shell steps run as written (the two cloud-sims started in the
// background, the settings file written); the first step run again while
// the pair serves says that a server did not start and leaves the pair's
// logs and pid files as they were; the program starts, and a user signs in
// through the account button, waits for the shelf's sync, opens the Design
// and Shop tabs and quits; then the README's stop command ends the pair.
// Before signing in, the user presses the quit key in the login window,
// with the focus in the page's field and while the window says a
// certificate was refused: each time the exit question is asked (the user
// stays), and the refusal's Close ends that sign-in.
// The README's two addresses are replaced by two of the test's own, so that
// a trial a user runs beside it, or another test run, holds no address it
// wants. The cloud-sims it starts hold the test's lifeline: they stop when
// the test ends, however it ends.
// The program runs once per process (see velmora_print_e2e_test.cpp).
#include <gtest/gtest.h>

#include <signal.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <chrono>
#include <optional>
#include <string>

#include "app/ui/common/LoginWindow.h"
#include "platform/lifeline/peer_lifeline.h"
#include "tests/app/e2e/account_steps.h"
#include "tests/app/e2e/program_profile.h"
#include "tests/app/e2e/scripted_user.h"
#include "tests/connectivity/Source/loopback_address.h"

namespace cloud_trial {

constexpr std::chrono::milliseconds kLookInterval{50};

// The README's section, as a user reads it.
struct Section {
  QStringList shellBlocks;  // the ```sh blocks, in order, unindented
  QString startCommand;     // "Start the application: `…`"
  QString stopCommand;      // "Stop both: `…`"
};

std::optional<Section> readmeSection(const QString& path, const QString& heading) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  const qsizetype start = lines.indexOf(heading);
  if (start < 0) return std::nullopt;
  Section section;
  QString text;
  QStringList block;
  qsizetype fence = -1;  // the open block's indentation
  for (qsizetype at = start + 1; at < lines.size(); ++at) {
    const QString& line = lines[at];
    if (fence < 0 && line.startsWith(QLatin1Char('#'))) break;
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QStringLiteral("```"))) {
      if (fence < 0 && trimmed == QStringLiteral("```sh")) {
        fence = line.indexOf(QLatin1Char('`'));
        block.clear();
      } else if (fence >= 0) {
        section.shellBlocks.append(block.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        fence = -1;
      }
      continue;
    }
    if (fence >= 0) {
      block.append(line.mid(std::min(fence, line.size())));
    } else {
      text += line + QLatin1Char(' ');
    }
  }
  const auto command = [&text](const char* lead) {
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::escape(QLatin1String(lead)) + QStringLiteral("\\s*`([^`]+)`"))
            .match(text);
    return match.hasMatch() ? match.captured(1) : QString();
  };
  section.startCommand = command("Start the application:");
  section.stopCommand = command("Stop both:");
  return section;
}

struct Trial {
  QString home;
  QString siteAddress;  // the web site's cloud-sim
  QStringList steps;    // what the user got done
  QStringList failures;
  QStringList questions;  // the program's questions answered
};

Trial* trial = nullptr;

QMainWindow* mainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<QMainWindow*>(widget);
    if (window && window->isVisible() && window->findChild<QAbstractButton*>(QStringLiteral("shelfTab"))) return window;
  }
  return nullptr;
}

enum class Step { Window, AccountMenu, LoginPage, Sync, Design, Shop, Quitting };

// A user at the program: looks at the screen now and then and does the
// next step once what it waits for is there.
class User : public scripted_user::User<Step> {
 public:
  User(Trial& trial, QObject* parent)
      : scripted_user::User<Step>(Step::Window, Step::Quitting, kLookInterval, trial.failures, trial.questions, parent),
        trial_(trial) {}

 private:
  void look() override {
    if (passFirstUseHelps()) return;
    // The sign-in window may be modal: the user works in it.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !qobject_cast<LoginWindow*>(modal)) {
      std::vector<scripted_user::Answer> known = scripted_user::printerlessAnswers(step() == Step::Quitting);
      if (stayOnQuit_) known.push_back({QStringLiteral("Are you sure you want to exit"), QStringLiteral("No")});
      return answer(modal, known);
    }
    if (gaveUpWaiting([this] { return QStringLiteral(" after: ") + trial_.steps.join(QStringLiteral(", ")); })) return;
    QMainWindow* window = mainWindow();
    if (!window) return;
    switch (step()) {
      case Step::Window:
        return pressAccountButton(*window);
      case Step::AccountMenu:
        return chooseLogin(*window);
      case Step::LoginPage:
        return signIn();
      case Step::Sync:
        return watchSync(*window);
      case Step::Design:
        return openWebTab(*window, "designTab", QStringLiteral("Designs"), Step::Shop);
      case Step::Shop:
        return openWebTab(*window, "shopTab", QStringLiteral("Shop"), Step::Quitting);
      case Step::Quitting:
        return;
    }
  }

  void next(Step step, const QString& done) {
    trial_.steps.append(done);
    scripted_user::User<Step>::next(step);
    if (step == Step::Quitting) {
      later([] {
        if (QMainWindow* window = mainWindow()) window->close();
      });
    }
  }

  // 4. "the toolbar's account button (at the right), "Login""
  void pressAccountButton(QMainWindow& window) {
    QAbstractButton* account = account_steps::accountButton(window);
    if (!account) return;
    if (!account->isEnabled()) return giveUp(QStringLiteral("the account button is disabled"));
    next(Step::AccountMenu, QStringLiteral("account button pressed"));
    click(account);
  }

  void chooseLogin(QMainWindow& window) {
    const std::optional<account_steps::MenuEntry> login = account_steps::menuEntry(window, QStringLiteral("Login"));
    if (!login) return;
    next(Step::LoginPage, QStringLiteral("Login chosen"));
    click(login->viewport, login->centre);
  }

  // "enter the user name `sim-user` and the password `sim-password` and
  // press "Sign in""
  void signIn() {
    QWebEngineView* page = account_steps::loginPage();
    if (scriptRunning_ || !page || stayOnQuit_) return;
    if (!quitKeyPressed_) return pressQuitKey(*page);
    // The login page of this sign-in, not the one closed before it.
    if (page->url() == closedLoginPage_) return;
    scriptRunning_ = true;
    QPointer<User> self(this);
    page->page()->runJavaScript(account_steps::signInScript(), [self](const QVariant& result) {
      if (!self) return;
      self->scriptRunning_ = false;
      if (result.toString() == QStringLiteral("sent")) self->next(Step::Sync, QStringLiteral("signed in"));
    });
  }

  // Once the page's user field has the focus: the quit key there, and
  // while the window says a certificate was refused.
  void pressQuitKey(QWebEngineView& page) {
    if (scriptRunning_) return;
    scriptRunning_ = true;
    page.setFocus();
    QPointer<User> self(this);
    QPointer<QWebEngineView> view(&page);
    page.page()->runJavaScript(QStringLiteral("(function() { var user = document.getElementById('user');"
                                              "  if (!user) return 'waiting';"
                                              "  user.focus();"
                                              "  return document.activeElement === user ? 'focused' : 'waiting'; })()"),
                               [self, view](const QVariant& result) {
                                 if (!self) return;
                                 self->scriptRunning_ = false;
                                 if (!view || result.toString() != QStringLiteral("focused")) return;
                                 self->quitKeyPressed_ = true;
                                 self->stayOnQuit_ = true;
                                 self->later([self, view] {
                                   auto* login = view ? qobject_cast<LoginWindow*>(view->window()) : nullptr;
                                   if (self && login) self->quitKeyInLoginWindow(*login);
                                 });
                               });
  }

  void quitKeyInLoginWindow(LoginWindow& login) {
    const auto pressQuit = [this, &login](const QString& where) {
      login.activateWindow();
      if (!QTest::qWaitForWindowActive(&login)) return trial_.failures.append(QStringLiteral("login window inactive"));
      const qsizetype asked = trial_.questions.size();
      // As the window system hands the key to the window.
      QTest::keyClick(login.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
      if (trial_.questions.size() == asked) return trial_.failures.append(QStringLiteral("quit key unasked ") + where);
      trial_.steps.append(QStringLiteral("quit key asked ") + where);
    };
    pressQuit(QStringLiteral("in the page's field"));
    login.certificateRefused(QUrl(QStringLiteral("https://%1/").arg(trial_.siteAddress)));
    pressQuit(QStringLiteral("with the refusal said"));
    stayOnQuit_ = false;
    // The refusal's way out; then Login again.
    auto* close = login.findChild<QAbstractButton*>(QStringLiteral("loginProblemClose"));
    if (!close) return giveUp(QStringLiteral("the refusal has no Close"));
    if (auto* page = login.findChild<QWebEngineView*>()) closedLoginPage_ = page->url();
    next(Step::Window, QStringLiteral("login window closed"));
    click(close);
  }

  // 5. The account's models on the Shelf tab, their files in Users/sim-user.
  void watchSync(QMainWindow& window) {
    if (account_steps::loginPage()) return;
    const QStringList names = account_steps::shelfNames(window);
    for (const char* model : {"Model 1", "Model 2"}) {
      if (!names.contains(QLatin1String(model))) return;
    }
    const QDir files(trial_.home + QStringLiteral("/.local/share/com.dralvik.Velmora/Users/sim-user"));
    if (files.entryList(QDir::Files).size() < 2) return;
    next(Step::Design, QStringLiteral("synced: ") + names.join(QStringLiteral(", ")));
  }

  // 6. The tab's page is cloud-sim's.
  void openWebTab(QMainWindow& window, const char* tabButton, const QString& title, Step then) {
    auto* button = window.findChild<QAbstractButton*>(QLatin1String(tabButton));
    if (!button) return;
    for (QWebEngineView* view : window.findChildren<QWebEngineView*>()) {
      if (!view->isVisible()) continue;
      if (view->page()->title() == title && view->url().host() == trial_.siteAddress) {
        return next(then, QStringLiteral("%1 page shown (%2)").arg(title, view->url().toString()));
      }
    }
    if (!clicked_.contains(QLatin1String(tabButton))) {
      clicked_.append(QLatin1String(tabButton));
      click(button);
    }
  }

  Trial& trial_;
  bool scriptRunning_ = false;
  bool quitKeyPressed_ = false;
  // The exit question is answered "No" meanwhile, and the user does not
  // sign in.
  bool stayOnQuit_ = false;
  QUrl closedLoginPage_;
  QStringList clicked_;
};

}  // namespace cloud_trial

namespace {

// The user of the trial sits down when the program's application object
// exists.
void cloudTrialUserSitsDown() { scripted_user::sitDown<cloud_trial::User>(cloud_trial::trial); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(cloudTrialUserSitsDown)

namespace cloud_trial {
namespace {

// Runs a README step in the trial's folder as a user's shell would.
int runShell(const QString& folder, const QString& script, QString* output) {
  QProcess shell;
  shell.setWorkingDirectory(folder);
  shell.setStandardInputFile(QProcess::nullDevice());
  // Files, not pipes: a program the step leaves running in the background
  // holds nothing of this process.
  shell.setStandardOutputFile(folder + QStringLiteral("/shell.out"), QIODevice::Append);
  shell.setStandardErrorFile(folder + QStringLiteral("/shell.out"), QIODevice::Append);
  shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-e"), QStringLiteral("-c"), script});
  if (!shell.waitForFinished(60000)) return -1;
  QFile log(folder + QStringLiteral("/shell.out"));
  if (output && log.open(QIODevice::ReadOnly)) *output = QString::fromUtf8(log.readAll());
  return shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
}

// Alive and not merely waiting to be reaped.
bool running(qint64 pid) {
  if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0) return false;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  const qsizetype end = line.lastIndexOf(')');
  return end < 0 || line.mid(end + 2, 1) != "Z";
}

QList<qint64> pidsIn(const QString& file) {
  QFile pids(file);
  QList<qint64> found;
  if (!pids.open(QIODevice::ReadOnly)) return found;
  for (const QString& line : QString::fromLatin1(pids.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    found.append(line.trimmed().toLongLong());
  }
  return found;
}

// The pair's logs and pid files, as the README's first step names them.
const QStringList kPairFiles{QStringLiteral("cloud-sim.log"), QStringLiteral("cloud-site.log"),
                             QStringLiteral("cloud-sim.pid"), QStringLiteral("cloud-site.pid")};

QList<qint64> cloudSimPids(const QString& folder) {
  return pidsIn(folder + QStringLiteral("/cloud-sim.pid")) + pidsIn(folder + QStringLiteral("/cloud-site.pid"));
}

// The pair's files, each with its text (a name alone when there is none).
std::string pairFiles(const QString& folder) {
  QString texts;
  for (const QString& name : kPairFiles) {
    QFile file(folder + QLatin1Char('/') + name);
    texts += name + QLatin1Char('\n');
    if (file.open(QIODevice::ReadOnly)) texts += QString::fromUtf8(file.readAll());
  }
  return texts.toStdString();
}

bool anyRunning(const QList<qint64>& pids) {
  for (const qint64 pid : pids) {
    if (running(pid)) return true;
  }
  return false;
}

bool allRunning(const QList<qint64>& pids) {
  for (const qint64 pid : pids) {
    if (!running(pid)) return false;
  }
  return !pids.isEmpty();
}

class CloudTrialTest : public testing::Test {
 protected:
  void TearDown() override {
    trial = nullptr;
    // Whatever happened, no cloud-sim outlives the test.
    for (const qint64 pid : cloudSimPids(folder_.path())) {
      if (running(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
  }

  QTemporaryDir folder_;
};

TEST_F(CloudTrialTest, TheReadmesStepsSignInSyncAndOpenBothWebTabs) {
  ASSERT_TRUE(folder_.isValid());
  const std::optional<Section> section =
      readmeSection(QStringLiteral(VELMORA_README), QStringLiteral("### Trying the cloud with cloud-sim"));
  ASSERT_TRUE(section.has_value()) << "no section in " << VELMORA_README;
  ASSERT_EQ(section->shellBlocks.size(), 2) << section->shellBlocks.join(QStringLiteral("----")).toStdString();
  ASSERT_EQ(section->startCommand, QStringLiteral("build/app/velmora-print"));
  ASSERT_FALSE(section->stopCommand.isEmpty());
  ASSERT_TRUE(peer_lifeline::holdForChildren());

  // The service's and the web site's address, as the README gives them and
  // as this test has them.
  const QString service = QString::fromStdString(loopback_address::Unique());
  const QString site = QString::fromStdString(loopback_address::Unique());
  QStringList blocks = section->shellBlocks;
  for (const char* readmeAddress : {"127.0.0.50", "127.0.0.51"}) {
    ASSERT_TRUE(blocks.join(QString()).contains(QLatin1String(readmeAddress))) << readmeAddress;
  }
  for (QString& block : blocks) {
    block.replace(QStringLiteral("127.0.0.50"), service).replace(QStringLiteral("127.0.0.51"), site);
  }

  // A new user's home, and the repository's "build" folder beside it.
  const QString work = folder_.path();
  const QString home = work + QStringLiteral("/home");
  ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/runtime")));
  QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(QFile::link(QStringLiteral(VELMORA_BUILD_DIR), work + QStringLiteral("/build")));
  program_profile::setVariable("HOME", home);
  for (const char* inherited :
       {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "VELMORA_SUPPORT_DIR", "DBUS_SESSION_BUS_ADDRESS"}) {
    unsetenv(inherited);
  }
  program_profile::setVariable("XDG_RUNTIME_DIR", home + QStringLiteral("/runtime"));

  // 1. and 2., as written.
  QString output;
  for (const QString& block : blocks) {
    ASSERT_EQ(runShell(work, block, &output), 0) << block.toStdString() << output.toStdString();
  }
  const QList<qint64> cloudSims = cloudSimPids(work);
  // Started in the background, without a terminal or an input, they stay up.
  ASSERT_EQ(cloudSims.size(), 2);
  ASSERT_TRUE(allRunning(cloudSims));
  for (const char* name : {"/cloud-sim.log", "/cloud-site.log"}) {
    QFile log(work + QLatin1String(name));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << name;
    // Else the shell's output says why ("address in use").
    ASSERT_TRUE(log.readAll().contains("\nready\n")) << name << "\n" << output.toStdString();
  }

  // 1. again while the pair serves: the shell says that a server did not
  // start, and the pair's files stay as they are.
  const std::string files = pairFiles(work);
  const qsizetype said = output.size();
  EXPECT_NE(runShell(work, blocks.first(), &output), 0);
  EXPECT_TRUE(output.mid(said).contains(QStringLiteral("did not start"))) << output.mid(said).toStdString();
  EXPECT_EQ(pairFiles(work), files);
  EXPECT_TRUE(allRunning(cloudSims));

  // 3. to 6. in the program.
  Trial run;
  run.home = home;
  run.siteAddress = site;
  trial = &run;
  const int status = scripted_user::runProgram();
  EXPECT_TRUE(run.failures.isEmpty()) << run.failures.join(QLatin1Char('\n')).toStdString()
                                      << "\nsteps: " << run.steps.join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(run.steps.size(), 11) << run.steps.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(allRunning(cloudSims));

  // 7. The README's stop command ends them, the first pair.
  ASSERT_EQ(runShell(work, section->stopCommand, nullptr), 0);
  QDeadlineTimer stopping(std::chrono::seconds(30));
  while (anyRunning(cloudSims) && !stopping.hasExpired()) QThread::msleep(20);
  EXPECT_FALSE(anyRunning(cloudSims));
  EXPECT_TRUE(cloudSimPids(work).isEmpty()) << "a pid file outlived its server";
}

}  // namespace
}  // namespace cloud_trial
