/*
 * Answers the shelf's requests for files or a folder with modal Qt file dialogs, where a cancelled
 * dialog gives an empty result.
 */
#include "app/ui/shelf/ShelfFileDialogs.h"

#include <QFileDialog>

#include "app/core/base/LocalizedString.h"

// Lists each extension in both cases for file systems that tell them apart: "stl" adds "*.stl" and
// "*.STL". Extensions come without a dot.
QStringList ShelfFileDialogs::chooseModelFiles(const QStringList& extensions) {
  QStringList patterns;
  for (const QString& extension : extensions) {
    patterns.append(QStringLiteral("*.") + extension);
    patterns.append(QStringLiteral("*.") + extension.toUpper());
  }
  const QString filter = localizedString("Models and print files") + QStringLiteral(" (") +
                         patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  return QFileDialog::getOpenFileNames(parent_, localizedString("Add"), QString(), filter);
}

QString ShelfFileDialogs::chooseExportFolder() {
  QFileDialog dialog(parent_, localizedString("Save"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setLabelText(QFileDialog::Accept, localizedString("Save"));
  // Callers must take an empty string as no folder chosen.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}
