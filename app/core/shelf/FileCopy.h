// Copies one file's bytes to a new file, as fast as the kernel can (in-kernel
// copy where the file systems allow it, else large reads and writes). The
// target must not exist yet; a failed copy leaves no partial file behind.
#pragma once

#include <QString>

#include <optional>

bool copyFileToNewPath(const QString& source, const QString& target, QString* error = nullptr);

// `path` followed by ".suffix", or by "-1.suffix", "-2.suffix", ... up to
// 9998: the first that names nothing yet (not even a dangling link); nothing
// when all do.
std::optional<QString> unusedFilePath(const QString& path, const QString& suffix);
