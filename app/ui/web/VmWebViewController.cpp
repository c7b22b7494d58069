#include "app/ui/web/VmWebViewController.h"

#include <QCloseEvent>
#include <QFile>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineHttpRequest>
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
  connect(page_, &QWebEnginePage::loadFinished, this, &VmWebViewController::pageFinished);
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
  // Never a stored answer: the page is asked of the service. (Emptying the
  // profile's whole cache instead stalls a load that follows at once.)
  QWebEngineHttpRequest request(LoginPageRules::loginPageUrl(addresses_.loginPageWebViewLink, answer));
  request.setHeader("Cache-Control", "no-cache");
  request.setHeader("Pragma", "no-cache");
  page_->load(request);
}

void VmWebViewController::loadFailedWithError(const QString& failure) {
  // The window stays as it is; the user closes it.
  QRNLogWarn(QStringLiteral("vmwebviewcontroller: no login page \"%1\"").arg(failure));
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
  LoginWindow::closeEvent(event);
}

bool VmWebViewController::pageStarts(const QUrl& url, bool mainFrame) {
  if (url.isEmpty() || !mainFrame) return true;
  mainFrameUrl_ = url;
  showProgressSpinner();
  QRNLogInfo(QStringLiteral("korwebviewcontroller: webview loading \"%1\"").arg(loggableLink(url)));
  if (!LoginPageRules::isSignInSuccess(url, addresses_.webSite, mainFrame)) return true;
  stopLoad_ = true;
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
  hideProgressSpinner();
  view_->hide();
  LoginWindow::showProblem(text);
}

void VmWebViewController::hideProblem() {
  LoginWindow::hideProblem();
  view_->show();
}

void VmWebViewController::showProgressSpinner() { progressSpinner_->show(); }

void VmWebViewController::hideProgressSpinner() { progressSpinner_->hide(); }
