#include "app/stubs/PageStubs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>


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

std::unique_ptr<WebPageView> PageFactoryStub::makeDesignPage() {
  return std::make_unique<WebPageStub>(pageText("The Design page"));
}

std::unique_ptr<WebPageView> PageFactoryStub::makeShopPage() {
  return std::make_unique<WebPageStub>(pageText("The Shop page"));
}
