/*
 * Works out folder paths from strings alone and creates nothing on disk; the user's folder is
 * built on the cleaned name.
 */
#include "app/core/shelf/UserContentFolder.h"

namespace UserContentFolder {

QString userFolderComponent(const QString& userName) {
  QString component;
  component.reserve(userName.size());
  for (const QChar c : userName) {
    const bool unsafe = c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
    component.append(unsafe ? QLatin1Char('_') : c);
  }
  // Starts true so that an empty name also gives an empty component: "a/b" becomes "a_b", while
  // ".." becomes empty and leads to the Users folder itself.
  bool onlyDots = true;
  for (const QChar c : component) onlyDots = onlyDots && c == QLatin1Char('.');
  return onlyDots ? QString() : component;
}

QString getCurrentUserDirectory(const QString& applicationSupport, const QString& userName) {
  const QString users = applicationSupport + QStringLiteral("/Users");
  const QString component = userFolderComponent(userName);
  return component.isEmpty() ? users : users + QLatin1Char('/') + component;
}

QString publicModelsDirectory(const QString& applicationSupport) {
  return applicationSupport + QStringLiteral("/PublicModels");
}

}  // namespace UserContentFolder
