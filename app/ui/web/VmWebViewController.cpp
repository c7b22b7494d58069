#include "app/ui/web/VmWebViewController.h"

#include <QCloseEvent>
#include <QFile>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "app/core/account/LoginPageRules.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/LoginCookies.h"
#include "app/ports/WebLink.h"

// The page of the login window: every navigation is put to the window first.
class LoginWebPage : public QWebEnginePage {
 public:
  LoginWebPage(QWebEngineProfile& profile, VmWebViewController& window)
      : QWebEnginePage(&profile, &window), window_(window) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    return window_.pageStarts(url, isMainFrame);
  }

 private:
  VmWebViewController& window_;
};

namespace {

QString scriptResource(const char* name) {
  QFile file(QStringLiteral(":/web/%1.js").arg(QLatin1String(name)));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

}  // namespace

VmWebViewController::VmWebViewController(QWebEngineProfile& profile, LoginCookies& cookies, WebViewSettings settings,
                                         QWidget* parent)
    : LoginWindow(parent), cookies_(cookies), settings_(std::move(settings)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  progressSpinner_ = new QProgressBar(this);
  progressSpinner_->setRange(0, 0);  // busy
  progressSpinner_->setTextVisible(false);
  progressSpinner_->hide();
  view_ = new QWebEngineView(this);
  page_ = new LoginWebPage(profile, *this);
  view_->setPage(page_);
  layout->addWidget(progressSpinner_);
  layout->addWidget(view_, 1);
  pageTimer_ = new QTimer(this);
  pageTimer_->setSingleShot(true);
  pageTimer_->setInterval(std::chrono::milliseconds(qRound64(settings_.pageTimeoutSeconds * 1000.0)));
  connect(pageTimer_, &QTimer::timeout, this, &VmWebViewController::pageTimedOut);
  connect(page_, &QWebEnginePage::loadFinished, this, &VmWebViewController::pageFinished);
  connect(page_, &QWebEnginePage::loadingChanged, this, &VmWebViewController::loadingChanged);
  connect(page_, &QWebEnginePage::loadProgress, this, &VmWebViewController::loadProgressed);
  connect(page_, &QWebEnginePage::certificateError, this, &VmWebViewController::certificateError);
  connect(page_, &QWebEnginePage::newWindowRequested, this, &VmWebViewController::newWindowRequested);
}

VmWebViewController::~VmWebViewController() {
  // The page goes before the view that shows it.
  view_->setPage(nullptr);
  delete page_;
}

void VmWebViewController::load(const QByteArray& answer) {
  hideProblem();
  cookies_.removeLoginCookies();
  addresses_ = settings_.addresses ? settings_.addresses() : LoginAddresses{};
  closeButtonEnabled_ = true;
  // The login page's server, until the page (or what fails it) is shown.
  showWaiting(QUrl(addresses_.loginPageWebViewLink));
  // Never a stored answer: the page is asked of the service. (Emptying the
  // profile's whole cache instead stalls a load that follows at once.)
  QWebEngineHttpRequest request(LoginPageRules::loginPageUrl(addresses_.loginPageWebViewLink, answer));
  request.setHeader("Cache-Control", "no-cache");
  request.setHeader("Pragma", "no-cache");
  page_->load(request);
}

void VmWebViewController::loadFailedWithError(const SignInFailure& failure) {
  // The window says so until the user closes it.
  QRNLogWarn(QStringLiteral("vmwebviewcontroller: no login page \"%1\"").arg(failure.text));
  LoginWindow::loadFailedWithError(failure);
}

void VmWebViewController::endLoginIndicator(bool showAlert) {
  // The sign-in has ended: the window may close again.
  closeButtonEnabled_ = true;
  LoginWindow::endLoginIndicator(showAlert);
}

void VmWebViewController::showloginWindowWithUrlString(const QString& url) { page_->load(QUrl(url)); }

void VmWebViewController::logoutWeb() { page_->runJavaScript(QStringLiteral("WebViewLogout()")); }

void VmWebViewController::closeEvent(QCloseEvent* event) {
  // While the user name is fetched only the main window closes the window.
  if (!closeButtonEnabled_ && event->spontaneous()) {
    event->ignore();
    return;
  }
  pageTimer_->stop();
  LoginWindow::closeEvent(event);
}

bool VmWebViewController::pageStarts(const QUrl& url, bool mainFrame) {
  if (url.isEmpty() || !mainFrame) return true;
  mainFrameUrl_ = url;
  showProgressSpinner();
  QRNLogInfo(QStringLiteral("korwebviewcontroller: webview loading \"%1\"").arg(loggableLink(url)));
  if (!LoginPageRules::isSignInSuccess(url, addresses_.webSite, mainFrame)) return true;
  stopLoad_ = true;
  pageTimer_->stop();
  hideProgressSpinner();
  if (VmWebViewControllerDelegate* d = delegate()) {
    closeButtonEnabled_ = false;
    d->didSuccessfullyLogin();
  }
  return false;
}

void VmWebViewController::pageFinished(bool ok) {
  const QUrl url = page_->url();
  if (!stopLoad_) {
    hideProgressSpinner();
    // The page is there (or the browser's own page of what went wrong).
    hideWaiting();
    if (!ok) {
      QRNLogError(QStringLiteral("vmwebviewcontroller: webview failed to load \"%1\"").arg(loggableLink(url)));
    } else if (!LoginPageRules::isSignUpOrForgottenPasswordPage(url) &&
               LoginPageRules::isServicePage(url, addresses_.serviceSites)) {
      QRNLogInfo(QStringLiteral("korwebviewcontroller: webview loaded \"%1\"").arg(loggableLink(url)));
      page_->runJavaScript(QStringLiteral("document.body.style.zoom = %1;").arg(kPageZoom));
      page_->runJavaScript(scriptResource("VmAgent"), [this, url](const QVariant&) { emit scriptsInjected(url); });
    }
  }
  stopLoad_ = false;
  webViewLoaded_ = true;
}

void VmWebViewController::loadingChanged(const QWebEngineLoadingInfo& info) {
  const QUrl url = info.url();
  const bool servicePage = LoginPageRules::isServicePage(url, addresses_.serviceSites);
  if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
    // Only the service's own pages are waited for: the sign-in needs them.
    if (servicePage) {
      pageWaitedFor_ = url;
      pageTimer_->start();
    } else {
      pageTimer_->stop();
    }
    return;
  }
  pageTimer_->stop();
  if (stopLoad_ || !servicePage || info.status() != QWebEngineLoadingInfo::LoadFailedStatus ||
      info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain) {
    return;
  }
  // The service answered its page with an error status: whatever the page
  // holds, the sign-in cannot go on there.
  QRNLogError(QStringLiteral("vmwebviewcontroller: \"%1\" answered with status %2")
                  .arg(loggableLink(url))
                  .arg(info.errorCode()));
  showProblem(failureText({url, SignInFailure::Kind::ErrorStatus, info.errorCode(), info.errorString()}));
}

void VmWebViewController::loadProgressed() {
  if (pageTimer_->isActive()) pageTimer_->start();
}

void VmWebViewController::pageTimedOut() {
  QRNLogError(QStringLiteral("vmwebviewcontroller: \"%1\" did not answer in time").arg(loggableLink(pageWaitedFor_)));
  page_->triggerAction(QWebEnginePage::Stop);
  showProblem(failureText({pageWaitedFor_, SignInFailure::Kind::NoAnswerInTime, 0, QString()}));
}

void VmWebViewController::certificateError(const QWebEngineCertificateError& error) {
  const QList<QSslCertificate> chain = error.certificateChain();
  if (!chain.isEmpty() && settings_.trustedCertificates.contains(chain.first())) {
    QWebEngineCertificateError accepted = error;
    accepted.acceptCertificate();
    return;
  }
  QWebEngineCertificateError refused = error;
  refused.rejectCertificate();
  QRNLogError(QStringLiteral("vmwebviewcontroller: refused the certificate of \"%1\": %2")
                  .arg(loggableLink(error.url()), error.description()));
  // The page's own server: the window says so instead of the browser's
  // error page.
  if (error.url().host() == mainFrameUrl_.host()) certificateRefused(error.url());
}

void VmWebViewController::newWindowRequested(QWebEngineNewWindowRequest& request) {
  // Nothing opens inside the application; the browser gets web links only.
  const QUrl url = request.requestedUrl();
  if (LoginPageRules::opensInBrowser(url) && settings_.openInBrowser) {
    settings_.openInBrowser(url);
  } else {
    QRNLogWarn(QStringLiteral("vmwebviewcontroller: not opening a link of scheme \"%1\"").arg(url.scheme()));
  }
}

void VmWebViewController::showProblem(const QString& text) {
  // Said once: no time-out follows.
  pageTimer_->stop();
  hideProgressSpinner();
  LoginWindow::showProblem(text);
}

void VmWebViewController::contentCovered(bool covered) { view_->setVisible(!covered); }

void VmWebViewController::showProgressSpinner() { progressSpinner_->show(); }

void VmWebViewController::hideProgressSpinner() { progressSpinner_->hide(); }
