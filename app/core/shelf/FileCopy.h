// Copies one file's bytes to a new file, as fast as the kernel can (in-kernel
// copy where the file systems allow it, else large reads and writes). The
// target must not exist yet; a failed copy leaves no partial file behind.
#pragma once

#include <QString>

bool copyFileToNewPath(const QString& source, const QString& target, QString* error = nullptr);
