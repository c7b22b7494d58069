// Test support: model files as the user hands them over, written to a
// folder or dropped as links.
#pragma once

#include <QFile>
#include <QList>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

// A small STL model (one triangle) written at path; the path.
inline QString writeModelFile(const QString& path) {
  QFile out(path);
  out.open(QIODevice::WriteOnly);
  out.write(
      "solid x\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 10 0 0\n   vertex 0 10 0\n"
      "  endloop\n endfacet\nendsolid x\n");
  return path;
}

// What a drop of these files carries.
inline std::unique_ptr<QMimeData> droppedFiles(const QStringList& paths) {
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
  data->setUrls(urls);
  return data;
}
