#include "app/core/shell/JavaScriptInterFace.h"

#include <QMetaObject>
#include <QUrl>

#include "app/Source/Common/Logging/QRNConsole.h"
#include "app/core/shell/StoreLinks.h"

namespace {
constexpr const char* kSwitchOn = "ON";
constexpr const char* kLinkData = "&type=nimra&data=";
}  // namespace

JavaScriptInterFace::JavaScriptInterFace(const StoreLinks& links, QObject* parent)
    : QObject(parent), links_(links) {
  // One thread: links are built in the order the choices were made.
  pool_.setMaxThreadCount(1);
}

JavaScriptInterFace::~JavaScriptInterFace() { pool_.waitForDone(); }

QStringList JavaScriptInterFace::selectedIDs(const QStringList& states, const QStringList& allOptionIDs) {
  QStringList selected;
  const qsizetype count = std::min(states.size(), allOptionIDs.size());
  for (qsizetype i = 0; i < count; ++i) {
    if (states.at(i) == QLatin1String(kSwitchOn)) selected.append(allOptionIDs.at(i));
  }
  return selected;
}

void JavaScriptInterFace::leftMenuFileterOptionsSelected(const QStringList& states,
                                                         const QStringList& allOptionIDs) {
  selectedFilterOptionIDs_ = selectedIDs(states, allOptionIDs);
  QRNConsoleLine("selected Filters = " + selectedFilterOptionIDs_.join(QStringLiteral(", ")).toStdString());
  buildAndHandOn();
}

void JavaScriptInterFace::leftMenuCategoriesOptionsSelected(const QStringList& states,
                                                            const QStringList& allOptionIDs) {
  selectedCategoriesOptionIDs_ = selectedIDs(states, allOptionIDs);
  QRNConsoleLine("selected Categories = " +
                 selectedCategoriesOptionIDs_.join(QStringLiteral(", ")).toStdString());
  buildAndHandOn();
}

QString JavaScriptInterFace::buildLeftMenuURL(const QString& designFeedLink, const QStringList& filterIDs,
                                              const QStringList& categoryIDs) {
  const QStringList combined = filterIDs + categoryIDs;
  if (combined.isEmpty()) return designFeedLink;
  QStringList encoded;
  encoded.reserve(combined.size());
  // Each ID is escaped on its own, so a "," or "&" inside one cannot split
  // the list or start another query item.
  for (const QString& id : combined) encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(id)));
  return designFeedLink + QLatin1String(kLinkData) + encoded.join(QLatin1Char(','));
}

void JavaScriptInterFace::buildAndHandOn() {
  // Copies for the pool thread: later choices on this thread change only
  // this object's lists.
  const QString feed = links_.designFeedLink();
  const QStringList filters = selectedFilterOptionIDs_;
  const QStringList categories = selectedCategoriesOptionIDs_;
  pool_.start([this, feed, filters, categories] {
    const QString link = buildLeftMenuURL(feed, filters, categories);
    QRNConsoleLine("final URl = " + link.toStdString());
    // The destructor waits for this task, so the object is still there to
    // take the queued call; a call still queued when it goes is dropped.
    QMetaObject::invokeMethod(this, [this, link] { hitLink(link); }, Qt::QueuedConnection);
  });
}

void JavaScriptInterFace::hitLink(const QString& link) {
  if (delegate_) delegate_->reloadLink(link);
}

void JavaScriptInterFace::waitForBuilds() { pool_.waitForDone(); }
