// What the app service's replies mean to the shelf sync: the download-link
// answer and the creation-list answer, for every kind of reply (a fault,
// success with and without its data, failure with and without errors, a
// wrapper without a result or with one of an unknown type, no deciding
// part, a transport error, an answer while signed out).
#include <gtest/gtest.h>

#include <string>

#include "app/adapters/cloud/QRNVelmoraAccountCreationDetails.h"
#include "app/adapters/cloud/VPGetDownloadUrlOperation.h"
#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"
#include "app/webservices/runtime/SoapXml.h"
#include "tools/cloud-sim/app_service.h"

namespace {

using cloud_sim::AppServiceArea;
using cloud_sim::SoapServiceArea;

const std::string kNamespace = AppServiceArea::kNamespace;

// The reply's body parts as the binding reads them, or the given error.
SoapResponse responseOf(const std::string& bodyContent, const char* responseElement, const SoapRecordType& wrapper) {
  VelmoraAppWS::registerNamespaces();
  SoapResponse response;
  const SoapXml::Document document = SoapXml::parse(SoapServiceArea::envelope(bodyContent));
  EXPECT_TRUE(document) << bodyContent;
  if (document) response.bodyParts = SoapReply::bodyParts(document.get(), responseElement, wrapper);
  return response;
}

std::string fault(const char* text) { return SoapServiceArea::faultElement({}, "s:Server", text); }
std::string errors(const std::string& items) { return "<ErrorList>" + items + "</ErrorList>"; }
std::string error(const char* code, const char* message) {
  return std::string("<Error><ErrorCode>") + code + "</ErrorCode><ErrorMessage>" + message + "</ErrorMessage></Error>";
}

TEST(CloudReplyOutcomesTest, DownloadLinkAnswers) {
  const auto wrapped = [](const std::string& content) {
    return SoapServiceArea::resultElement(kNamespace, "VelmoraUtilityAppDownloadFile", content);
  };
  const std::string unknownType = "<VelmoraUtilityAppDownloadFileResponse xmlns=\"" + kNamespace +
                                  "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:t=\"" + kNamespace +
                                  "\"><VelmoraUtilityAppDownloadFileResult i:type=\"t:Nothing\"><Success>true"
                                  "</Success><DownloadLink>https://h/f</DownloadLink>"
                                  "</VelmoraUtilityAppDownloadFileResult></VelmoraUtilityAppDownloadFileResponse>";
  const QString failed = QStringLiteral("Errors in downloading:\n");
  struct Case {
    const char* what;
    std::string body;
    std::optional<QString> link;
    QString failure;
  };
  const Case cases[] = {
      {"a fault", fault("No such file"), std::nullopt, QStringLiteral("No such file")},
      {"a fault before the answer", fault("Busy") + wrapped("<Success>true</Success><DownloadLink>x</DownloadLink>"),
       std::nullopt, QStringLiteral("Busy")},
      {"the link", wrapped("<Success>true</Success><FileName>a.stl</FileName><DownloadLink>https://h/f?s=a+b"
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
      {"a wrapper without a result",
       "<VelmoraUtilityAppDownloadFileResponse xmlns=\"" + kNamespace + "\"/>", std::nullopt, failed},
      {"a result of an unknown type", unknownType, std::nullopt, failed},
      {"no deciding part", "<Unrelated xmlns=\"" + kNamespace + "\"/>", std::nullopt, QStringLiteral("Invalid response")},
  };
  for (const Case& c : cases) {
    const SoapResponse response = responseOf(c.body, "VelmoraUtilityAppDownloadFileResponse",
                                             tns1app_VelmoraUtilityAppDownloadFileResponse::staticType());
    const auto [link, failure] = VPGetDownloadUrlOperation::linkOutcomeOf(response);
    EXPECT_EQ(link, c.link) << c.what;
    EXPECT_EQ(failure, c.failure) << c.what;
  }

  SoapResponse broken;
  broken.error = SoapError{QStringLiteral("transport"), 99, QStringLiteral("Connection refused")};
  EXPECT_EQ(VPGetDownloadUrlOperation::linkOutcomeOf(broken).second, QStringLiteral("Connection refused"));
}

TEST(CloudReplyOutcomesTest, CreationListAnswers) {
  const auto wrapped = [](const std::string& content) {
    return SoapServiceArea::resultElement(kNamespace, "VelmoraAccountCreationDetailsGet", content);
  };
  const std::string oneCreation =
      "<Creations><VelmoraResponseAccountCreationDetails><Reference>c-1</Reference></VelmoraResponseAccountCreationDetails>"
      "</Creations>";
  const QString failed = QStringLiteral("Shelf sync failed.\nErrors:\n  ");
  struct Case {
    const char* what;
    std::string body;
    bool loggedIn;
    int creations;  // -1: a failure
    QString failure;
  };
  const Case cases[] = {
      {"a fault", fault("Not signed"), true, -1, QStringLiteral("Not signed")},
      {"a fault after the answer", wrapped("<Success>true</Success>" + oneCreation) + fault("Late"), true, 1, QString()},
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
    EXPECT_EQ(outcome.list ? static_cast<int>(outcome.list->creations.size()) : -1, c.creations) << c.what;
    EXPECT_EQ(outcome.failure, c.failure) << c.what;
  }

  SoapResponse broken;
  broken.error = SoapError{QStringLiteral("transport"), 99, QStringLiteral("Connection refused")};
  EXPECT_EQ(QRNVelmoraAccountCreationDetails::outcomeOf(broken, true).failure, QStringLiteral("Connection refused"));
}

}  // namespace
