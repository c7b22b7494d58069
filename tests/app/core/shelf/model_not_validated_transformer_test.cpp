/*
 * Feeds shelf rows wrapped in a QVariant to the transformer and reads back whether they count as
 * not validated. The answer is false when the row's validation is complete and its options name
 * korvo3; other rows give true, and other values give an invalid QVariant.
 */
#include "app/core/shelf/ModelNotValidatedTransformer.h"

#include <gtest/gtest.h>

#include "app/core/shelf/ShelfListModel.h"

namespace {

TEST(ModelNotValidatedTransformerTest, OnlyAValidatedRowNamingKorvo3IsValidated) {
  struct Case {
    bool validated;
    std::optional<QString> options;
    bool notValidated;
  };
  // The first case finds korvo3 between other entries, despite its capitals and the spaces around
  // it.
  const Case cases[] = {
      {true, QStringLiteral("ultimaker, KORVO3 ,other"), false},
      {true, QStringLiteral("korvo3"), false},
      {true, QStringLiteral("verdalo"), true},
      {true, std::nullopt, true},
      {false, QStringLiteral("korvo3"), true},
  };
  const ModelNotValidatedTransformer transformer;
  for (const Case& c : cases) {
    auto row = std::make_shared<QRNModel>();
    row->modelValidationComplete = c.validated;
    if (c.options) row->supportedPrintOptions = *c.options;
    const QVariant answer = transformer.transformedValue(QVariant::fromValue(row));
    // An invalid QVariant also converts to false, which would pass for a validated row, so
    // validity is checked first.
    ASSERT_TRUE(answer.isValid());
    EXPECT_EQ(answer.toBool(), c.notValidated) << c.options.value_or(QStringLiteral("(none)")).toStdString();
  }
  // Anything that is not a shelf row gives nothing.
  EXPECT_FALSE(transformer.transformedValue(QVariant(QStringLiteral("korvo3"))).isValid());
  EXPECT_FALSE(transformer.transformedValue(QVariant()).isValid());
}

}  // namespace
