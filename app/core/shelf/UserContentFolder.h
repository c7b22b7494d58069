// The folders models are copied into: a signed-in user's content folder
// AS/"Users"/<user name> (AS/"Users" itself without a user name), and
// AS/"PublicModels" while nobody is signed in. The user name becomes one
// path component: separators and control characters are replaced, and a
// name of dots alone counts as none, so no name can lead outside AS/"Users".
#pragma once

#include <QString>

namespace UserContentFolder {
QString userFolderComponent(const QString& userName);
QString getCurrentUserDirectory(const QString& applicationSupport, const QString& userName);
QString publicModelsDirectory(const QString& applicationSupport);
}  // namespace UserContentFolder
