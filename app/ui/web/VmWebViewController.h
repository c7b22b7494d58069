// The web login window: the service's login page for the request token in
// an embedded browser. The window watches the addresses the browser starts
// to load in its main frame; when the service sends the browser to the web
// site after the sign-in, it stops that load and tells its delegate (the
// login service). It injects its zoom and script into the service's own
// pages, opens links meant for new windows in the user's browser (http and
// https only), trusts only the system's certificates and those configured
// (a refused certificate of the page is said in place of the page), and
// removes stale account cookies before each login page. Until the login
// page has loaded it says that it is connecting to the service; a page of
// the service that answers an error status, or gives no sign of life for
// the time allowed, is said in place of the page too. Main thread only.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <functional>

#include "app/ui/common/LoginWindow.h"

class LoginCookies;
class QProgressBar;
class QTimer;
class QWebEngineCertificateError;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QWebEngineProfile;
class QWebEngineView;
class LoginWebPage;

// Where the service lives, read anew at every sign-in (the environment can
// change while the application runs).
struct LoginAddresses {
  QString loginPageWebViewLink;  // the login page, without a query
  QUrl webSite;                  // the web site the service returns to
  QList<QUrl> serviceSites;      // the sites whose pages get the scripts
};

struct WebViewSettings {
  std::function<LoginAddresses()> addresses;
  QList<QSslCertificate> trustedCertificates;  // besides the system's
  std::function<void(const QUrl&)> openInBrowser;
  // How long a page of the service may load without a sign of life (its
  // progress moving) before the window says it did not answer in time.
  double pageTimeoutSeconds = 30.0;
};

class VmWebViewController : public LoginWindow {
  Q_OBJECT
 public:
  static constexpr double kPageZoom = 0.73;

  VmWebViewController(QWebEngineProfile& profile, LoginCookies& cookies, WebViewSettings settings,
                      QWidget* parent = nullptr);
  ~VmWebViewController() override;

  void load(const QByteArray& answer) override;
  void loadFailedWithError(const SignInFailure& failure) override;
  void endLoginIndicator(bool showAlert) override;

  // Loads the address in the browser's main frame.
  void showloginWindowWithUrlString(const QString& url);
  // Asks the page to sign the user out of the web site.
  void logoutWeb();

  QWebEngineView* webView() const { return view_; }
  bool stopLoad() const { return stopLoad_; }
  bool webViewLoaded() const { return webViewLoaded_; }
  bool closeButtonEnabled() const { return closeButtonEnabled_; }

 signals:
  // A page of the service finished loading and got the window's scripts.
  void scriptsInjected(const QUrl& url);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showProblem(const QString& text) override;
  void contentCovered(bool covered) override;

 private:
  friend class LoginWebPage;
  // Whether the browser may go on loading the address.
  bool pageStarts(const QUrl& url, bool mainFrame);
  void pageFinished(bool ok);
  // A main-frame load started, progressed or ended.
  void loadingChanged(const QWebEngineLoadingInfo& info);
  void loadProgressed();
  void pageTimedOut();
  void certificateError(const QWebEngineCertificateError& error);
  void newWindowRequested(QWebEngineNewWindowRequest& request);
  void showProgressSpinner();
  void hideProgressSpinner();

  LoginCookies& cookies_;
  WebViewSettings settings_;
  LoginAddresses addresses_;
  // The address the main frame loads last.
  QUrl mainFrameUrl_;
  LoginWebPage* page_ = nullptr;
  QWebEngineView* view_ = nullptr;
  QProgressBar* progressSpinner_ = nullptr;
  // Runs while a page of the service loads; restarted at each sign of life.
  QTimer* pageTimer_ = nullptr;
  QUrl pageWaitedFor_;
  bool stopLoad_ = false;
  bool webViewLoaded_ = false;
  bool closeButtonEnabled_ = true;
};
