/*
 * Runs one of the web tabs, design or shop, as an embedded browser page with an overlay for lost
 * connections. The widgets and the page are built on the first call of view(), which ends by
 * loading the start page; until then refresh and load do nothing. Requests going out pass through
 * the interceptor to the router, which shares the parser with this class, and the parser's latest
 * result later fills the window's navigation bar. Failed loads and an unreachable service lead to
 * the overlay, whose button starts again from refresh. Links, account, cookies and print-at-home
 * come from the settings and may be absent.
 */
#include "app/ui/web/WebTabViewController.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "app/core/shell/LoginAccountCheck.h"
#include "app/core/shell/NavigationBarState.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Account.h"
#include "app/ports/LoginCookies.h"
#include "app/ui/common/CustomControls.h"
#include "app/ui/common/LeftMenuView.h"
#include "app/ui/common/WindowFrame.h"

// Reads every request of the tab's page before it goes out; it changes none.
class WebTabRequestInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  explicit WebTabRequestInterceptor(WebTabViewController& tab) : tab_(tab) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    // The router gets the first-party address beside the request's own, so it can tell which page
    // a request belongs to.
    tab_.router_.requestWillBeSent(info.requestUrl(), info.firstPartyUrl());
  }

 private:
  // The tab owns its interceptor, so the reference stays valid for the interceptor's whole life.
  WebTabViewController& tab_;
};

namespace web_tab {

// The page's print-at-home getters, read in this order.
const char* const kPrintAtHomeGetters[] = {"getPrintAtHomeName()", "getPrintAtHomeAction()", "getPrintAtHomeUrl()",
                                           "getPrintAtHomeExt()"};
// Chromium's code for a load that a newer one replaced.
constexpr int kAbortedLoad = -3;

// Every kind other than Design logs under the shop name.
QString tabLogName(WebTabKind kind) {
  return kind == WebTabKind::Design ? QStringLiteral("designtabviewcontroller")
                                    : QStringLiteral("shoptabviewcontroller");
}

}  // namespace web_tab

// The router's delayed work runs on a timer bound to this object, so work still pending when the
// tab is destroyed is dropped instead of running on a dead tab.
WebTabViewController::WebTabViewController(WebTabKind kind, QWebEngineProfile& profile, WebTabSettings settings,
                                           QObject* parent)
    : QObject(parent),
      kind_(kind),
      profile_(profile),
      settings_(std::move(settings)),
      parser_(this),
      router_(kind, parser_, *this, *this,
              [this](int ms, std::function<void()> work) { QTimer::singleShot(ms, this, std::move(work)); }),
      storeLinks_(*this),
      interceptor_(std::make_unique<WebTabRequestInterceptor>(*this)) {}

WebTabLinks WebTabViewController::webTabLinks() const { return settings_.links ? settings_.links() : WebTabLinks{}; }

void WebTabViewController::showLoginWindow(bool fromStartup) {
  if (WindowFrame* window = frame()) window->showLoginWindow(fromStartup);
}

void WebTabViewController::logoutAccountSeen() {
  if (settings_.cookies) settings_.cookies->archiveCookies();
}

void WebTabViewController::loginAccountSeen() {
  // Not inside the parse: the check may ask the user.
  QTimer::singleShot(0, this, [this] {
    // The settings are read when the timer fires, not when the account was seen. Only the account
    // is required; the cookies and alerts are passed on as they are.
    if (settings_.account) checkLoginAccount(*settings_.account, settings_.cookies, settings_.alerts);
  });
}

// The page has to go here, in the body: it is a child of this object, and children are deleted
// only after the members, by which time the interceptor it uses would be gone. The view is
// detached first so that it does not keep a deleted page.
WebTabViewController::~WebTabViewController() {
  if (webView_) webView_->setPage(nullptr);
  delete page_;
  // A view that was put into a window belongs to its parent; only one that was never placed, or
  // was taken out again, is deleted here.
  if (view_ && !view_->parent()) delete view_.data();
}

// Builds the tab's widgets once and returns the same container afterwards. The container starts
// without a parent, and whoever places it in a layout takes it over.
QWidget* WebTabViewController::view() {
  if (view_) return view_;
  auto* container = new QWidget;
  container->setObjectName(kind_ == WebTabKind::Design ? QStringLiteral("DesignWebView")
                                                       : QStringLiteral("ShopWebView"));
  auto* layout = new QGridLayout(container);
  layout->setContentsMargins(0, 0, 0, 0);
  webView_ = new QWebEngineView(container);
  page_ = new QWebEnginePage(&profile_, this);
  // Set before the first load, so that the router sees the start page's own requests too.
  page_->setUrlRequestInterceptor(interceptor_.get());
  connect(page_, &QWebEnginePage::certificateError, this, &WebTabViewController::certificateError);
  connect(page_, &QWebEnginePage::newWindowRequested, this, &WebTabViewController::newWindowRequested);
  connect(page_, &QWebEnginePage::loadingChanged, this, &WebTabViewController::loadingChanged);
  webView_->setPage(page_);
  layout->addWidget(webView_, 0, 0);

  disconnectOverlay_ = new CustomDisconnectView(container);
  QPalette dim = disconnectOverlay_->palette();
  dim.setColor(QPalette::WindowText, Qt::white);
  disconnectOverlay_->setPalette(dim);
  auto* overlayLayout = new QVBoxLayout(disconnectOverlay_);
  overlayLayout->addStretch();
  auto* message =
      new QLabel(tr("The page cannot be shown: there is no connection to the service."), disconnectOverlay_);
  message->setTextFormat(Qt::PlainText);
  message->setAlignment(Qt::AlignCenter);
  overlayLayout->addWidget(message);
  connectButton_ = new QPushButton(tr("Connect again"), disconnectOverlay_);
  // White on dark teal: it reads on the overlay and on its own.
  connectButton_->setObjectName(QStringLiteral("connectAgainButton"));
  connectButton_->setStyleSheet(QStringLiteral(
      "QPushButton { color: white; background: #2f6f64; border: none; border-radius: 4px; padding: 8px 20px; }"
      "QPushButton:hover { background: #3b8377; }"));
  overlayLayout->addWidget(connectButton_, 0, Qt::AlignHCenter);
  overlayLayout->addStretch();
  connect(connectButton_, &QPushButton::clicked, this, [this] { hideDisconnect(); });
  // The overlay shares cell 0, 0 with the web view, so it covers the page instead of taking space
  // beside it.
  layout->addWidget(disconnectOverlay_, 0, 0);
  disconnectOverlay_->hide();

  view_ = container;
  if (kind_ == WebTabKind::Store) container->installEventFilter(this);
  // Comes last because refresh needs the page to load into, and the overlay to show if the service
  // cannot be reached.
  refresh();
  return view_;
}

// Only the Store kind installs this filter. It ends wheel events that arrive at the container
// itself, so they do not travel on to the widgets around the tab.
bool WebTabViewController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::Wheel) {
    QRNLogInfo(QStringLiteral("Scrolling "));
    event->accept();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

// Without a reachability check in the settings the service counts as reachable, and loads are
// simply tried.
bool WebTabViewController::reachable() const { return !settings_.internetReachable || settings_.internetReachable(); }

// Asks isHidden rather than isVisible: a widget in a tab that is not showing is never visible, yet
// its overlay may still be up.
bool WebTabViewController::isDisconnectShown() const { return disconnectOverlay_ && !disconnectOverlay_->isHidden(); }

// Loads the tab's start page, not the page last seen, so whatever the user had open is left.
void WebTabViewController::refresh() {
  if (!page_) return;  // loaded when the tab is first shown
  if (!reachable()) {
    showDisconnect();
    return;
  }
  // The service knows the application by the suffix, which stands once.
  const QString agent = profile_.httpUserAgent();
  // The agent string belongs to the profile and outlives this call. The first refresh turns "X"
  // into "X" plus the suffix; the next one finds the suffix at the end and leaves it, so it does
  // not pile up.
  if (!agent.endsWith(QLatin1String(kUserAgentSuffix))) {
    profile_.setHttpUserAgent(agent + QLatin1String(kUserAgentSuffix));
  }
  const WebTabLinks links = settings_.links ? settings_.links() : WebTabLinks();
  const QString start = kind_ == WebTabKind::Design ? links.designFeedLink : links.shopLink;
  // An empty link, as when the settings give no links, leaves the current page in place.
  if (!start.isEmpty()) load(QUrl(start));
}

void WebTabViewController::load(const QUrl& url) {
  if (page_ && url.isValid()) page_->load(url);
}

void WebTabViewController::showDisconnect() {
  if (!disconnectOverlay_) return;
  disconnectOverlay_->show();
  // The web view occupies the same cell, so the overlay is brought to the top of the stacking
  // order.
  disconnectOverlay_->raise();
}

// Retries by way of refresh, so the overlay comes straight back if the service is still
// unreachable.
void WebTabViewController::hideDisconnect() {
  if (disconnectOverlay_) disconnectOverlay_->hide();
  refresh();
}

// Takes either one of two known names or an address. "cart_link" becomes the table's cart link,
// while any text that is not a known name is used as the address itself. A known name whose table
// entry is empty ends up empty and loads nothing.
void WebTabViewController::linkToRefresh(const QString& given) {
  // The window names pages of the URL table by their names.
  const WebTabLinks links = settings_.links ? settings_.links() : WebTabLinks();
  QString link = given;
  if (given == QLatin1String("cart_link")) link = links.cartLink;
  if (given == QLatin1String("ordercatridgesLink")) link = links.orderCartridgesLink;
  if (link.isEmpty()) return;
  if (!reachable()) {
    showDisconnect();
    return;
  }
  const QUrl url(link);
  // Loads from the event loop, after the caller has finished, with its own copy of the address.
  // The timer is bound to this object, so nothing loads once the tab is gone.
  QTimer::singleShot(0, this, [this, url] { load(url); });
}

// The search address is built from the design feed's search link for either kind of tab, then goes
// through linkToRefresh and so gets the same reachability check.
void WebTabViewController::loadSearchPage(const QString& text) {
  const WebTabLinks links = settings_.links ? settings_.links() : WebTabLinks();
  if (links.designFeedSearchLink.isEmpty()) return;
  linkToRefresh(performSearchWithText(links.designFeedSearchLink, text));
}

void WebTabViewController::backButtonPressed() {
  // Going back is left to the page's own script function rather than the browser's history.
  if (page_) page_->runJavaScript(QStringLiteral("navigateBack()"));
}

// Loads nothing from the network: it fills the navigation bar again from what was last parsed, and
// does nothing before the first parse.
void WebTabViewController::reloadPage() {
  if (parser_.hasParsed()) populateNavigationBarWithLatestXML();
}

void WebTabViewController::setParentWindowController(WindowFrame* window) {
  window_ = window;
  // The cast gives null for a null window, and also for a window class that is not a QObject.
  windowAlive_ = dynamic_cast<QObject*>(window);
  if (!window) return;
  LeftMenuView* panel = kind_ == WebTabKind::Design ? window->leftMenuPanelView() : window->leftMenuShopPanelView();
  // Each kind listens to its own left panel, so the design tab and the shop tab do not take each
  // other's delegate place.
  if (panel) panel->setDelegate(this);
}

void WebTabViewController::mouseDownLeftMenuView() {
  if (WindowFrame* window = frame()) window->hideLeftMenu(true);
}

// Combines the parser's latest result with the window's current tab and the stored user. Without
// an account the user name is empty and the session-only flag false. The signal follows only when
// a window was there to be filled.
void WebTabViewController::populateNavigationBarWithLatestXML() {
  WindowFrame* window = frame();
  if (!window) return;
  const QString user = settings_.account ? settings_.account->userName() : QString();
  const bool forThisSessionOnly = settings_.account && settings_.account->isLoginForThisSessionOnly();
  populateNavigationBar(*window, navigationBarState(kind_, parser_, window->getCurrentTab(), user, forThisSessionOnly));
  emit navigationBarUpdated();
}

// Asks the page four questions in a chain, since runJavaScript answers later. The number of
// answers so far picks the next getter: with 0 answers it asks for the name, with 3 for the
// extension, and with 4 it combines them and hands over the request. Each call has its own answer
// list, so overlapping calls do not mix.
void WebTabViewController::readPrintAtHome() {
  if (!page_) return;
  auto answers = std::make_shared<QStringList>();
  QPointer<WebTabViewController> self(this);
  // Each getter is read after the one before it answered.
  auto readNext = std::make_shared<std::function<void()>>();
  // The pending getter's answer holds the reader; nothing else does.
  std::weak_ptr<std::function<void()>> weakNext = readNext;
  *readNext = [self, answers, weakNext] {
    const std::shared_ptr<std::function<void()>> next = weakNext.lock();
    // The tab or its page may have gone while an answer was pending; the chain then ends without a
    // print request.
    if (!next || !self || !self->page_) return;
    // This count has to match the length of kPrintAtHomeGetters, which is indexed by the same
    // number below.
    if (answers->size() == 4) {
      const PrintAtHomeRequest request =
          combinePrintAtHome(answers->at(0), answers->at(1), answers->at(2), answers->at(3));
      QRNLogInfo(QStringLiteral("%1: print at home \"%2\" (%3)")
                     .arg(web_tab::tabLogName(self->kind_), request.name, request.action));
      if (self->settings_.printAtHome) {
        self->settings_.printAtHome->printAtHome(request);
      } else {
        QRNLogWarn(QStringLiteral("%1: print at home is not available").arg(web_tab::tabLogName(self->kind_)));
      }
      return;
    }
    const char* getter = web_tab::kPrintAtHomeGetters[answers->size()];
    // The strong pointer captured here carries the reader over to the answer, after
    // readPrintAtHome has returned. A getter that yields nothing still adds an empty string, so
    // the count moves on and the answers keep their order.
    self->page_->runJavaScript(QLatin1String(getter), [answers, next](const QVariant& result) {
      answers->append(result.toString());
      (*next)();
    });
  };
  (*readNext)();
}

void WebTabViewController::certificateError(const QWebEngineCertificateError& error) {
  const QList<QSslCertificate> chain = error.certificateChain();
  // Only the first certificate of the chain, the server's own, is compared with the configured
  // ones; listing an issuer there does not accept the servers it signed.
  if (!chain.isEmpty() && settings_.trustedCertificates.contains(chain.first())) {
    QWebEngineCertificateError accepted = error;
    accepted.acceptCertificate();
    return;
  }
  QRNLogError(
      QStringLiteral("%1: refused the certificate of \"%2\": %3")
          .arg(web_tab::tabLogName(kind_), WebPageRequestRouter::withoutQuery(error.url()), error.description()));
}

void WebTabViewController::newWindowRequested(QWebEngineNewWindowRequest& request) {
  // Nothing opens a window inside the application; web links go to the
  // user's browser.
  const QUrl url = request.requestedUrl();
  if (!WebPageRequestRouter::opensInBrowser(url)) {
    QRNLogWarn(QStringLiteral("%1: a link to \"%2\" was not opened")
                   .arg(web_tab::tabLogName(kind_), WebPageRequestRouter::withoutQuery(url)));
    return;
  }
  // No new page is created for the request, so without a browser callback the link goes nowhere.
  if (settings_.openInBrowser) settings_.openInBrowser(url);
}

void WebTabViewController::loadingChanged(const QWebEngineLoadingInfo& info) {
  if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return;
  // A load replaced by a newer one is no failure.
  if (info.errorCode() == web_tab::kAbortedLoad) return;
  QRNLogWarn(QStringLiteral("%1: \"%2\" did not load: %3")
                 .arg(web_tab::tabLogName(kind_), WebPageRequestRouter::withoutQuery(info.url()), info.errorString()));
  // The button on this overlay leads back to the start page, not to the address that failed.
  showDisconnect();
}
