/*
 * Checks the warning raised before a selection of models is printed: which option texts count as
 * printable, and what title and text each mix of models gives. The model helper builds rows in one
 * of three states, and the tables feed lists of them to warningFor, which returns nothing when
 * there is nothing to ask. A selection with an unprintable model is expected to get the
 * printability wording, even if another model is unanalyzed; the wording about analysis is
 * expected where none is unprintable. Titles and texts are compared whole, so a changed space or
 * line break fails here.
 */
#include "app/core/shelf/PrintabilityCheck.h"

#include <gtest/gtest.h>

#include "app/ports/StoreEntities.h"

namespace {

// The ending shared by the expected texts. It starts without a separator, so the text before it
// must supply the space or line break.
const QString kCaution = QStringLiteral(
    "Proceed with caution \u2013 this print may not yield the expected results. Do you want to continue printing "
    "anyway?");

enum class Kind { Printable, Unprintable, Unanalyzed };

// Unprintable and Unanalyzed rows both carry a null option text and differ only in
// modelValidationComplete. The check therefore has to read that flag to tell a failed validation
// from one that has not happened yet.
std::shared_ptr<QRNModel> model(const char* name, Kind kind) {
  auto m = std::make_shared<QRNModel>();
  m->modelName = QString::fromLatin1(name);
  m->modelValidationComplete = kind != Kind::Unanalyzed;
  m->supportedPrintOptions = kind == Kind::Printable ? QStringLiteral("korvo3") : QString();
  return m;
}

TEST(PrintabilityCheckTest, PatternFindsKorvo3AnywhereInAnyCase) {
  struct Case {
    const char* options;
    bool printable;
  };
  // The name may stand anywhere in the list, but its characters must be adjacent: "korvo 3" fails
  // because of the space.
  for (const Case c :
       {Case{"X, KORVO3", true}, Case{"korvo3", true}, Case{" Korvo3 ,korvopro", true},
        // The pattern's groups may all be empty, so a longer word matches too.
        Case{"korvo3pro", true}, Case{"", false}, Case{"korvo2, verdalo", false}, Case{"korvo 3", false}}) {
    EXPECT_EQ(PrintabilityCheck::isPrintable(QLatin1String(c.options)), c.printable) << c.options;
  }
}

// Being logged out with no site name must not raise a warning by itself; only the state of the
// models counts.
TEST(PrintabilityCheckTest, AllPrintableAsksNothing) {
  EXPECT_FALSE(
      PrintabilityCheck::warningFor({model("a", Kind::Printable), model("b", Kind::Printable)}, false, QString()));
}

TEST(PrintabilityCheckTest, TitlesAndTextsOfEachComposition) {
  struct Case {
    const char* label;
    QList<std::shared_ptr<QRNModel>> models;
    bool loggedIn;
    QString title;
    QString text;
  };
  // Singular or plural follows the number of affected models, not the size of the selection: one
  // unprintable of three still gives "Unprintable Model". Names are listed only when part of the
  // selection is affected. When all of it is, the sentence stands alone, ending in a space for the
  // unprintable texts and in a line break for the unanalyzed one.
  const Case cases[] = {
      {"one unprintable and one unanalyzed of three",
       {model("cube", Kind::Unprintable), model("vase", Kind::Unanalyzed), model("gear", Kind::Printable)},
       false,
       QStringLiteral("Unprintable Model"),
       QStringLiteral("Not all of the selected models are printable on the korvo3.\n"
                      "The following model failed print validation: cube.\n"
                      "The following model hasn't been analyzed: vase.\n") +
           kCaution},
      {"every model unprintable",
       {model("a", Kind::Unprintable), model("b", Kind::Unprintable)},
       false,
       QStringLiteral("Unprintable Models"),
       QStringLiteral("The selected models are not printable on the korvo3. ") + kCaution},
      {"one of one unprintable",
       {model("a", Kind::Unprintable)},
       true,
       QStringLiteral("Unprintable Model"),
       QStringLiteral("The selected model is not printable on the korvo3. ") + kCaution},
      {"some unprintable, none unanalyzed",
       {model("a", Kind::Unprintable), model("b", Kind::Unprintable), model("c", Kind::Printable)},
       false,
       QStringLiteral("Unprintable Models"),
       QStringLiteral("Not all of the selected models are printable on the korvo3.\n"
                      "The following models failed print validation: a, b.\n") +
           kCaution},
      {"two unanalyzed, logged out",
       {model("a", Kind::Unanalyzed), model("b", Kind::Unanalyzed)},
       false,
       QStringLiteral("Unanalyzed Models"),
       QStringLiteral("The selected models have not been analyzed to verify printability on the korvo3. Please log "
                      "in to verify.\n") +
           kCaution},
      {"some unanalyzed, logged in",
       {model("a", Kind::Unanalyzed), model("b", Kind::Printable)},
       true,
       QStringLiteral("Unanalyzed Model"),
       QStringLiteral("Not all of the selected models have been analyzed to verify printability. Please try syncing "
                      "again. It may take site.example a few minutes after a model is uploaded to complete "
                      "validation.\nThe following model hasn't been analyzed: a.\n") +
           kCaution},
  };
  for (const Case& c : cases) {
    // The site name is passed in each case, but only the logged-in text about missing analysis
    // contains it.
    const auto warning = PrintabilityCheck::warningFor(c.models, c.loggedIn, QStringLiteral("site.example"));
    // The checks below dereference the warning, so a missing one has to end the test here.
    ASSERT_TRUE(warning) << c.label;
    EXPECT_EQ(warning->title, c.title) << c.label;
    EXPECT_EQ(warning->informativeText, c.text) << c.label;
  }
}

}  // namespace
