#include "app/stubs/PageStubs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/shelf/ModelLoadFlow.h"
#include "app/core/shelf/ShelfModel.h"
#include "app/core/shell/AppDelegate.h"

namespace {

QString pageText(const char* text) { return QCoreApplication::translate("PageStubs", text); }

// A page that only says it is not available yet.
QWidget* notAvailablePage(const QString& title) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* label = new QLabel(pageText("%1 is not available in this version.").arg(title), page);
  label->setAlignment(Qt::AlignCenter);
  label->setTextFormat(Qt::PlainText);
  layout->addWidget(label);
  return page;
}

// A widget not put into a window still belongs to its page.
void releaseUnparented(const QPointer<QWidget>& view) {
  if (view && !view->parent()) delete view.data();
}

}  // namespace

WebPageStub::~WebPageStub() { releaseUnparented(view_); }

QWidget* WebPageStub::view() {
  if (!view_) view_ = notAvailablePage(title_);
  return view_;
}

ShelfPageStub::~ShelfPageStub() { releaseUnparented(view_); }

QWidget* ShelfPageStub::view() {
  if (view_) return view_;
  view_ = new QWidget;
  auto* layout = new QVBoxLayout(view_);
  // Two set lines: a wrapped label would be measured again at every width
  // the window's layout tries.
  auto* note = new QLabel(pageText("The files you open are listed here for this session.\nThumbnails, search, sorting, "
                                   "details and the cloud shelf are not available in this version."),
                          view_);
  note->setTextFormat(Qt::PlainText);
  layout->addWidget(note);
  list_ = new QListView(view_);
  list_->setObjectName(QStringLiteral("shelfList"));
  list_->setModel(&delegate_.shelf());
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setFrameShape(QFrame::NoFrame);
  layout->addWidget(list_, 1);
  auto* print = new QPushButton(pageText("Print"), view_);
  print->setObjectName(QStringLiteral("shelfPrintButton"));
  print->setToolTip(pageText("Open the chosen file in the Print tab"));
  layout->addWidget(print);
  QObject::connect(print, &QPushButton::clicked, this, [this] { printSelection(); });
  return view_;
}

void ShelfPageStub::reloadShelf() { delegate_.shelf().reload(); }

void ShelfPageStub::printSelection() {
  if (!list_) return;
  const std::shared_ptr<QRNModel> chosen = delegate_.shelf().at(list_->currentIndex().row());
  if (!chosen) return;
  delegate_.shelf().shelfSelectedModels = {chosen};
  delegate_.shelf().selectedModels = {chosen};
  setIsKorvoFileSelected(chosen->isKorvoFile);
  if (!promptForReplaceExistingModels()) return;
  delegate_.modelLoading().load3DPrintPreviewView();
}

PrintStatusPageStub::~PrintStatusPageStub() { releaseUnparented(view_); }

QWidget* PrintStatusPageStub::view() {
  if (!view_) view_ = notAvailablePage(pageText("The print status view"));
  return view_;
}

PrinterSettingsPageStub::~PrinterSettingsPageStub() { releaseUnparented(view_); }

QWidget* PrinterSettingsPageStub::view() {
  if (!view_) view_ = notAvailablePage(pageText("The printer settings page"));
  return view_;
}

std::unique_ptr<WebPageView> PageFactoryStub::makeDesignPage() {
  return std::make_unique<WebPageStub>(pageText("The Design page"));
}

std::unique_ptr<WebPageView> PageFactoryStub::makeShopPage() {
  return std::make_unique<WebPageStub>(pageText("The Shop page"));
}

std::unique_ptr<ShelfPageView> PageFactoryStub::makeShelfPage(AppDelegate& delegate) {
  return std::make_unique<ShelfPageStub>(delegate);
}

std::unique_ptr<PrintStatusPageView> PageFactoryStub::makePrintStatusPage(AppDelegate&) {
  return std::make_unique<PrintStatusPageStub>();
}

std::unique_ptr<PrinterSettingsPageView> PageFactoryStub::makePrinterSettingsPage(AppDelegate&) {
  return std::make_unique<PrinterSettingsPageStub>();
}
