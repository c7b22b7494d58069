#include "app/core/shell/JavaScriptInterFace.h"

#include <QMetaObject>
#include <QUrl>

#include "app/core/shell/StoreLinks.h"
#include "app/logging/ConsoleOutput.h"

namespace {
constexpr const char* kSwitchOn = "ON";
constexpr const char* kLinkData = "&type=nimra&data=";
}  // namespace

JavaScriptInterFace::JavaScriptInterFace(const StoreLinks& links, QObject* parent) : QObject(parent), links_(links) {}

QStringList JavaScriptInterFace::selectedIDs(const QStringList& states, const QStringList& allOptionIDs) {
  QStringList selected;
  const qsizetype count = std::min(states.size(), allOptionIDs.size());
  for (qsizetype i = 0; i < count; ++i) {
    if (states.at(i) == QLatin1String(kSwitchOn)) selected.append(allOptionIDs.at(i));
  }
  return selected;
}

void JavaScriptInterFace::leftMenuFileterOptionsSelected(const QStringList& states, const QStringList& allOptionIDs) {
  selectedFilterOptionIDs_ = selectedIDs(states, allOptionIDs);
  QRNConsoleLine("selected Filters = " + selectedFilterOptionIDs_.join(QStringLiteral(", ")).toStdString());
  buildAndHandOn();
}

void JavaScriptInterFace::leftMenuCategoriesOptionsSelected(const QStringList& states,
                                                            const QStringList& allOptionIDs) {
  selectedCategoriesOptionIDs_ = selectedIDs(states, allOptionIDs);
  QRNConsoleLine("selected Categories = " + selectedCategoriesOptionIDs_.join(QStringLiteral(", ")).toStdString());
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
  // Built from the lists as they are now, and handed on after the choice's
  // call returned, in the order the choices were made; a link still queued
  // when this object goes is dropped.
  const QString link =
      buildLeftMenuURL(links_.designFeedLink(), selectedFilterOptionIDs_, selectedCategoriesOptionIDs_);
  QRNConsoleLine("final URl = " + link.toStdString());
  QMetaObject::invokeMethod(
      this, [this, link] { hitLink(link); }, Qt::QueuedConnection);
}

void JavaScriptInterFace::hitLink(const QString& link) {
  if (delegate_) delegate_->reloadLink(link);
}
