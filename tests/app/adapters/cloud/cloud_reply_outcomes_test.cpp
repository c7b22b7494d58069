// What the app service's replies mean to the shelf sync: the download-link
// answer and the creation-list answer, for every kind of reply (a fault,
// success with and without its data, failure with and without errors, a
// wrapper without a result or with one of an unknown type, no deciding
// part, a transport error, an answer while signed out); and a creation's
// metadata carried whole from the reply into a stored shelf row.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/adapters/cloud/QRNVelmoraAccountCreationDetails.h"
#include "app/adapters/cloud/VPGetDownloadUrlOperation.h"
#include "app/core/shelf/QRNParsedModel.h"
#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"
#include "app/webservices/runtime/SoapXml.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tools/cloud-sim/app_service.h"

namespace {

using cloud_sim::AppServiceArea;
using cloud_sim::SoapServiceArea;

const std::string kNamespace = AppServiceArea::kNamespace;

// The reply's body parts as the binding reads them.
SoapResponse responseOfEnvelope(const std::string& envelope, const char* responseElement,
                                const SoapRecordType& wrapper) {
  VelmoraAppWS::registerNamespaces();
  SoapResponse response;
  const SoapXml::Document document = SoapXml::parse(envelope);
  // A function that returns a value can only use the non-fatal check, so the condition below skips
  // a document that did not parse and the response stays without body parts.
  EXPECT_TRUE(document) << envelope;
  if (document) response.bodyParts = SoapReply::bodyParts(document.get(), responseElement, wrapper);
  return response;
}

// Takes the content of the body and puts the envelope around it; text that already has an envelope
// goes to responseOfEnvelope().
SoapResponse responseOf(const std::string& bodyContent, const char* responseElement, const SoapRecordType& wrapper) {
  return responseOfEnvelope(SoapServiceArea::envelope(bodyContent), responseElement, wrapper);
}

std::string fault(const char* text) { return SoapServiceArea::faultElement({}, "s:Server", text); }
std::string errors(const std::string& items) { return "<ErrorList>" + items + "</ErrorList>"; }
// Code and message go in as they are, so a text with "<" or "&" would break the envelope.
std::string error(const char* code, const char* message) {
  return std::string("<Error><ErrorCode>") + code + "</ErrorCode><ErrorMessage>" + message + "</ErrorMessage></Error>";
}

// linkOutcomeOf() gives a pair: a link that is set on success, and a failure text that is empty
// then. The replies run through the binding as XML instead of being built as response objects, so
// the reading of the XML is covered too.
TEST(CloudReplyOutcomesTest, DownloadLinkAnswers) {
  const auto wrapped = [](const std::string& content) {
    return SoapServiceArea::resultElement(kNamespace, "VelmoraUtilityAppDownloadFile", content);
  };
  // The result claims the type Nothing. Its content alone would be a success with a link, so the
  // case shows that such a result is not read as if it had the declared type.
  const std::string unknownType = "<VelmoraUtilityAppDownloadFileResponse xmlns=\"" + kNamespace +
                                  "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:t=\"" + kNamespace +
                                  "\"><VelmoraUtilityAppDownloadFileResult i:type=\"t:Nothing\"><Success>true"
                                  "</Success><DownloadLink>https://h/f</DownloadLink>"
                                  "</VelmoraUtilityAppDownloadFileResult></VelmoraUtilityAppDownloadFileResponse>";
  // The heading stands alone when the reply gives no errors to list, so several cases expect just
  // this text.
  const QString failed = QStringLiteral("Errors in downloading:\n");
  struct Case {
    const char* what;
    std::string body;
    // Unset means failure. A link that is set but empty is a success without a link, and the
    // comparison keeps the two apart.
    std::optional<QString> link;
    QString failure;
  };
  // The parts are judged in order, so a fault in front of a good answer decides. Errors are joined
  // without a separator: codes 10 and 20 give "10 : x20 : y".
  const Case cases[] = {
      {"a fault", fault("No such file"), std::nullopt, QStringLiteral("No such file")},
      {"a fault before the answer", fault("Busy") + wrapped("<Success>true</Success><DownloadLink>x</DownloadLink>"),
       std::nullopt, QStringLiteral("Busy")},
      {"the link",
       wrapped("<Success>true</Success><FileName>a.stl</FileName><DownloadLink>https://h/f?s=a+b"
               "</DownloadLink>"),
       QStringLiteral("https://h/f?s=a+b"), QString()},
      // Handed on as a link that cannot be fetched: asked for again.
      {"success without a link", wrapped("<Success>true</Success>"), QString(), QString()},
      {"failure with two errors", wrapped("<Success>false</Success>" + errors(error("10", "x") + error("20", "y"))),
       std::nullopt, failed + QStringLiteral("10 : x20 : y")},
      {"failure without errors", wrapped("<Success>false</Success><ErrorList/>"), std::nullopt, failed},
      {"no success", wrapped("<DownloadLink>https://h/f</DownloadLink>"), std::nullopt, failed},
      {"a success that is no boolean", wrapped("<Success>1</Success><DownloadLink>https://h/f</DownloadLink>"),
       std::nullopt, failed},
      {"a wrapper without a result", "<VelmoraUtilityAppDownloadFileResponse xmlns=\"" + kNamespace + "\"/>",
       std::nullopt, failed},
      {"a result of an unknown type", unknownType, std::nullopt, failed},
      {"no deciding part", "<Unrelated xmlns=\"" + kNamespace + "\"/>", std::nullopt,
       QStringLiteral("Invalid response")},
  };
  for (const Case& c : cases) {
    const SoapResponse response = responseOf(c.body, "VelmoraUtilityAppDownloadFileResponse",
                                             tns1app_VelmoraUtilityAppDownloadFileResponse::staticType());
    const auto [link, failure] = VPGetDownloadUrlOperation::linkOutcomeOf(response);
    EXPECT_EQ(link, c.link) << c.what;
    EXPECT_EQ(failure, c.failure) << c.what;
  }

  // With a transport error there are no body parts to judge; its own text is handed on without the
  // heading.
  SoapResponse broken;
  broken.error = SoapError{QStringLiteral("transport"), 99, QStringLiteral("Connection refused")};
  EXPECT_EQ(VPGetDownloadUrlOperation::linkOutcomeOf(broken).second, QStringLiteral("Connection refused"));
}

// outcomeOf() yields either a list or a failure text. Whether the user is signed in is a second
// input, because an otherwise good answer is refused when the user is signed out.
TEST(CloudReplyOutcomesTest, CreationListAnswers) {
  const auto wrapped = [](const std::string& content) {
    return SoapServiceArea::resultElement(kNamespace, "VelmoraAccountCreationDetailsGet", content);
  };
  const std::string oneCreation =
      "<Creations><VelmoraResponseAccountCreationDetails><Reference>c-1</Reference></"
      "VelmoraResponseAccountCreationDetails>"
      "</Creations>";
  // The heading ends in a line break and an indent of two spaces, and each further error starts on
  // a new line with the same indent, so the second one reads "  20: y".
  const QString failed = QStringLiteral("Shelf sync failed.\nErrors:\n  ");
  struct Case {
    const char* what;
    std::string body;
    bool loggedIn;
    int creations;  // -1: a failure
    QString failure;
  };
  // In the second case the fault comes after the answer, which has already decided: one creation
  // and no failure.
  const Case cases[] = {
      {"a fault", fault("Not signed"), true, -1, QStringLiteral("Not signed")},
      {"a fault after the answer", wrapped("<Success>true</Success>" + oneCreation) + fault("Late"), true, 1,
       QString()},
      {"a creation", wrapped("<Success>true</Success>" + oneCreation), true, 1, QString()},
      {"no creations", wrapped("<Success>true</Success>"), true, 0, QString()},
      {"failure with two errors", wrapped("<Success>false</Success>" + errors(error("10", "x") + error("20", "y"))),
       true, -1, failed + QStringLiteral("10: x\n  20: y")},
      {"failure without errors", wrapped("<Success>false</Success><ErrorList/>"), true, -1, failed},
      {"no success", wrapped(oneCreation), true, -1, failed},
      {"a wrapper without a result", "<VelmoraAccountCreationDetailsGetResponse xmlns=\"" + kNamespace + "\"/>", true,
       -1, failed},
      {"an answer while signed out", wrapped("<Success>true</Success>" + oneCreation), false, -1,
       QStringLiteral("Invalid response.")},
      {"no deciding part", "<Unrelated xmlns=\"" + kNamespace + "\"/>", true, -1, QStringLiteral("Invalid response.")},
  };
  for (const Case& c : cases) {
    const SoapResponse response = responseOf(c.body, "VelmoraAccountCreationDetailsGetResponse",
                                             tns1app_VelmoraAccountCreationDetailsGetResponse::staticType());
    const auto outcome = QRNVelmoraAccountCreationDetails::outcomeOf(response, c.loggedIn);
    // An absent list is mapped to -1 so that it differs from a list without creations, which
    // counts 0 and is a success.
    EXPECT_EQ(outcome.list ? static_cast<int>(outcome.list->creations.size()) : -1, c.creations) << c.what;
    EXPECT_EQ(outcome.failure, c.failure) << c.what;
  }

  SoapResponse broken;
  broken.error = SoapError{QStringLiteral("transport"), 99, QStringLiteral("Connection refused")};
  EXPECT_EQ(QRNVelmoraAccountCreationDetails::outcomeOf(broken, true).failure, QStringLiteral("Connection refused"));
}

// Every value of a cloud model's metadata, in declaration order. It binds
// only while the metadata has exactly these values: one added to it must be
// added here, and the round trip below then covers it.
auto metadataValues(const CloudModelMetadata& m) {
  // The names are only labels for positions. The compiler checks how many there are, not their
  // order, so a member moved in the struct needs the same move here and in the tuple below, and
  // new numbers where a test expects positions.
  const auto& [dateCreated, dateModified, modelName, modelPath, modelThumbnailPath, volume, modelReference,
               geometryExtentsX, geometryExtentsY, geometryExtentsZ, geometrySurfaceArea, geometryVolume, geometryUnits,
               modelSubCategoryId, modelCategoryId, modelCurrencyID, modelDescriptionLong, modelDescriptionShort,
               modelStatusId, modelTags, modelURLTiny, modelURLMedium, modelURLSmall, modelURLLarge, modelCreator,
               modelCreationDate, modelWebLink, modelFileName, modelFileReference, modelFileSize, fileType,
               supportedPrintOptions, modelValidationComplete, modelMetaInfoType, material1, material2] = m;
  // The tuple holds references into m, so m must outlive it.
  return std::tie(dateCreated, dateModified, modelName, modelPath, modelThumbnailPath, volume, modelReference,
                  geometryExtentsX, geometryExtentsY, geometryExtentsZ, geometrySurfaceArea, geometryVolume,
                  geometryUnits, modelSubCategoryId, modelCategoryId, modelCurrencyID, modelDescriptionLong,
                  modelDescriptionShort, modelStatusId, modelTags, modelURLTiny, modelURLMedium, modelURLSmall,
                  modelURLLarge, modelCreator, modelCreationDate, modelWebLink, modelFileName, modelFileReference,
                  modelFileSize, fileType, supportedPrintOptions, modelValidationComplete, modelMetaInfoType, material1,
                  material2);
}

// The positions (from 1, in declaration order) of the values that are
// unset (a truth value: NO).
std::vector<int> unsetValues(const CloudModelMetadata& m) {
  std::vector<int> unset;
  std::apply(
      [&](const auto&... value) {
        int at = 0;
        const auto check = [&](const auto& v) {
          // Counted up before the check, and for set values too, so a position is the value's
          // place in the declaration, starting at 1.
          ++at;
          bool set = false;
          // A plain truth value has no unset state, so false stands for it. The others are asked
          // whether they hold a value, so a 0 or an empty text still counts as set.
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, bool>)
            set = v;
          else
            set = v.has_value();
          if (!set) unset.push_back(at);
        };
        (check(value), ...);
      },
      metadataValues(m));
  return unset;
}

// The positions of the values that differ between the two.
std::vector<int> differingValues(const CloudModelMetadata& a, const CloudModelMetadata& b) {
  std::vector<int> differing;
  const auto left = metadataValues(a);
  const auto right = metadataValues(b);
  // The index sequence runs the comparison once for each place in the tuple, and I + 1 turns the
  // index into the same counting as in unsetValues(). Both tuples have the same type, so the size
  // of one serves for both.
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((std::get<I>(left) == std::get<I>(right) ? void() : differing.push_back(static_cast<int>(I) + 1)), ...);
  }
  (std::make_index_sequence<std::tuple_size_v<decltype(left)>>());
  return differing;
}

TEST(CloudReplyOutcomesTest, ACreationsMetadataReachesTheStoredRowWhole) {
  // The creation as the fake cloud lists it, every value of the reply set.
  const SoapResponse response =
      responseOfEnvelope(AppServiceArea::creationList(1), "VelmoraAccountCreationDetailsGetResponse",
                         tns1app_VelmoraAccountCreationDetailsGetResponse::staticType());
  const auto outcome = QRNVelmoraAccountCreationDetails::outcomeOf(response, true);
  ASSERT_TRUE(outcome.list.has_value()) << outcome.failure.toStdString();
  ASSERT_EQ(outcome.list->creations.size(), 1);
  // A copy, because the values the reply lacks are filled in below before it is stored.
  CloudCreationRecord record = outcome.list->creations.first();
  // The reply names every value but the row's own file, picture, volume,
  // kind and materials.
  EXPECT_EQ(unsetValues(record), (std::vector<int>{4, 5, 6, 31, 35, 36}));
  EXPECT_EQ(record.modelFileSize, QStringLiteral("1001"));  // a whole number, kept as its text
  EXPECT_EQ(record.dateCreated, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC));
  EXPECT_EQ(record.geometryUnits, QStringLiteral("Millimeters"));
  EXPECT_EQ(record.modelMetaInfoType, QStringLiteral("Owned"));
  EXPECT_TRUE(record.modelValidationComplete);
  // These six fill positions 4, 5, 6, 31, 35 and 36. A fileType of 0 counts as set, since it holds
  // a value.
  record.modelPath = QStringLiteral("/models/model-1.stl");
  record.modelThumbnailPath = QStringLiteral("/models/model-1.png");
  record.volume = 3300.5;
  record.fileType = 0;
  record.material1 = QStringLiteral("White");
  record.material2 = QStringLiteral("Black");
  // A value unset on both sides would compare equal even if the store lost it, so the round trip
  // proves something only when all of them are set.
  ASSERT_EQ(unsetValues(record), std::vector<int>{});

  // Into a new shelf row, saved, and read back by a new session.
  ShelfStoreFixture store;
  ASSERT_TRUE(store.opened);
  store.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("token"), QStringLiteral("secret"));
  store.storage->storeModelsToDatabase({QRNParsedModel(record)});
  // Reading through a new session makes sure the row comes from what was saved, not from objects
  // still in memory.
  store.reopen();
  std::shared_ptr<QRNModel> row;
  // Finds the row by its reference instead of relying on its place in the list; without a match
  // row stays null and the check below ends the test.
  for (const auto& stored : store.storage->retrieveModelsFromDatabase()) {
    if (stored->modelReference == record.modelReference) row = stored;
  }
  ASSERT_TRUE(row);
  // Bound to the metadata part, so the comparison leaves out whatever else the stored row has.
  const CloudModelMetadata& back = *row;
  // The positions tell which value was lost or changed; the check after it also covers the
  // metadata's own equality operator.
  EXPECT_EQ(differingValues(back, record), std::vector<int>{});
  EXPECT_TRUE(back == record);
}

}  // namespace
