/*
 * Sorts the selected models into those that failed the printability test and those not analyzed
 * yet, and words one warning from the two lists. Models in neither list need no mention, and when
 * both lists are empty there is no warning. Failed models take precedence: they set the title and
 * opening sentence, and the advice on syncing or logging in appears only when none failed. Each
 * warning ends with the same question whether to continue.
 */
#include "app/core/shelf/PrintabilityCheck.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include "app/ports/StoreEntities.h"

namespace PrintabilityCheck {

namespace {

// Translations are looked up under the "AppWindowController" context, so entries for these texts
// have to be filed there.
QString printabilityText(const char* text) { return QCoreApplication::translate("AppWindowController", text); }

// Every group of the pattern may be empty, so it finds "korvo3" anywhere in
// the text, inside a longer word too.
const QRegularExpression& printablePattern() {
  // Built on the first call and shared by later ones, which saves compiling the pattern for each
  // model.
  static const QRegularExpression pattern(QStringLiteral("(?:^|,?)\\s*korvo3\\s*(?:,?|$)"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

// Picks the singular text for exactly one name and puts the joined names in place of %1: "cup" and
// "vase" give the plural sentence ending in "cup, vase."
QString filled(const char* one, const char* more, const QStringList& names) {
  return printabilityText(names.size() == 1 ? one : more).arg(names.join(QStringLiteral(", ")));
}

}  // namespace

bool isPrintable(const QString& supportedPrintOptions) {
  return !supportedPrintOptions.isEmpty() && printablePattern().match(supportedPrintOptions).hasMatch();
}

std::optional<Warning> warningFor(const QList<std::shared_ptr<QRNModel>>& models, bool loggedIn,
                                  const QString& cloudSiteName) {
  QStringList unprintable;
  QStringList unanalyzed;
  for (const auto& model : models) {
    if (!model) continue;
    // Tested first, so the print options of a model not yet validated are not judged and no model
    // lands in both lists.
    if (!model->modelValidationComplete) {
      unanalyzed.append(model->description());
    } else if (!isPrintable(model->supportedPrintOptions.value_or(QString()))) {
      unprintable.append(model->description());
    }
  }
  if (unprintable.isEmpty() && unanalyzed.isEmpty()) return std::nullopt;

  const QString caution = printabilityText(
      "Proceed with caution \u2013 this print may not yield the expected results. Do you want to continue "
      "printing anyway?");
  const QString newline = QStringLiteral("\n");
  const qsizetype total = models.size();
  Warning warning;
  // With one failed, one unanalyzed and one printable model, the title is "Unprintable Model" and
  // the text names both problem models on lines of their own.
  if (!unprintable.isEmpty()) {
    warning.title =
        unprintable.size() == 1 ? printabilityText("Unprintable Model") : printabilityText("Unprintable Models");
    const QString failed = filled("The following model failed print validation: %1.",
                                  "The following models failed print validation: %1.", unprintable);
    // When the whole selection failed, the text gives no names, since they would only repeat the
    // selection.
    if (unprintable.size() == total) {
      warning.informativeText =
          (total == 1 ? printabilityText("The selected model is not printable on the korvo3.")
                      : printabilityText("The selected models are not printable on the korvo3.")) +
          QLatin1Char(' ') + caution;
    } else if (unanalyzed.isEmpty()) {
      warning.informativeText = printabilityText("Not all of the selected models are printable on the korvo3.") +
                                newline + failed + newline + caution;
    } else {
      // Reached when models of both kinds are present, so each kind gets its own sentence with its
      // own singular or plural.
      warning.informativeText = printabilityText("Not all of the selected models are printable on the korvo3.") +
                                newline + failed + newline +
                                filled("The following model hasn't been analyzed: %1.",
                                       "The following models haven't been analyzed: %1.", unanalyzed) +
                                newline + caution;
    }
    return warning;
  }

  // From here on unprintable is empty and unanalyzed holds at least one model.
  warning.title = unanalyzed.size() == 1 ? printabilityText("Unanalyzed Model") : printabilityText("Unanalyzed Models");
  // The site name sits between two separately translated pieces, so a translation has to read well
  // around it. Without a login the name is not used.
  const QString advice = loggedIn
                             ? printabilityText("Please try syncing again. It may take") + QLatin1Char(' ') +
                                   cloudSiteName + QLatin1Char(' ') +
                                   printabilityText("a few minutes after a model is uploaded to complete validation.")
                             : printabilityText("Please log in to verify.");
  if (unanalyzed.size() == total) {
    warning.informativeText =
        (total == 1
             ? printabilityText("The selected model has not been analyzed to verify printability on the korvo3.")
             : printabilityText("The selected models have not been analyzed to verify printability on the korvo3.")) +
        QLatin1Char(' ') + advice + newline + caution;
  } else {
    // Part of the selection passed, so the waiting models are named after the advice.
    warning.informativeText =
        printabilityText("Not all of the selected models have been analyzed to verify printability.") +
        QLatin1Char(' ') + advice + newline +
        filled("The following model hasn't been analyzed: %1.", "The following models haven't been analyzed: %1.",
               unanalyzed) +
        newline + caution;
  }
  return warning;
}

}  // namespace PrintabilityCheck
