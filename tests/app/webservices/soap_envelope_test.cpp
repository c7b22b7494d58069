// The requests the application sends, byte for byte, and the reading of
// replies into body parts.
#include <gtest/gtest.h>

#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"
#include "tests/app/webservices/ws_test_support.h"

namespace {

// Checks the text of outgoing envelopes and the reading of replies without a server. The writing
// half builds records with fixed values, serializes them in the app binding's envelope style and
// compares the result with golden documents or literals. The reading half parses a reply, walks
// its Body for the expected response element or a fault, and looks at the resulting parts. Between
// the two stands the filter that replaces characters XML cannot hold.
const SoapEnvelopeStyle& appEnvelope() { return BasicHttpBinding_VelmoraAppWSBinding::bindingDescription().envelope; }

// Nonce and timestamp are fixed texts here; with values made at run time no request could match a
// stored document byte for byte.
std::shared_ptr<tns1app_VelmoraAuthorization> authorization() {
  auto authorization = std::make_shared<tns1app_VelmoraAuthorization>();
  authorization->setOAuthConsumerKey(QStringLiteral("consumer-key"));
  authorization->setOAuthToken(QStringLiteral("token-1"));
  authorization->setOAuthNonce(QStringLiteral("nonce-1"));
  authorization->setOAuthTimestamp(QStringLiteral("1400000000"));
  authorization->setOAuthSignatureMethod(QStringLiteral("HMAC-SHA1"));
  authorization->setOAuthSignature(QStringLiteral("c2lnbmF0dXJl"));
  authorization->setOAuthVersion(QStringLiteral("1.0"));
  authorization->setClientIpAddress(QStringLiteral("10.0.0.1"));
  return authorization;
}

// Builds an envelope with no header entries and a single body entry named after the operation; the
// record is moved in, not copied.
std::string request(const char* operation, SoapRecordPtr message) {
  return SoapEnvelope::serializedForm(appEnvelope(), {}, {{operation, std::move(message)}});
}

TEST(SoapEnvelope, TheThreeRequestsMatchTheirGoldenDocuments) {
  auto userName = std::make_shared<tns1app_VelmoraAccountUserNameGet>();
  userName->setAuthorization(authorization());
  auto userNameRequest = std::make_shared<tns1app_VelmoraRequestAccountUserNameGet>();
  userNameRequest->setToken(QStringLiteral("token-1"));
  userNameRequest->setXmlData(QString());
  userName->setRequest(userNameRequest);
  EXPECT_EQ(request("VelmoraAccountUserNameGet", userName), ws_test::golden("request-user-name.xml"));

  auto creations = std::make_shared<tns1app_VelmoraAccountCreationDetailsGet>();
  creations->setAuthorization(authorization());
  // The request is set but has no fields, which is different from leaving the request out.
  creations->setRequest(std::make_shared<tns1app_VelmoraRequestAccountCreationDetailsGet>());
  EXPECT_EQ(request("VelmoraAccountCreationDetailsGet", creations), ws_test::golden("request-creation-details.xml"));

  auto download = std::make_shared<tns1app_VelmoraUtilityAppDownloadFile>();
  download->setAuthorization(authorization());
  auto downloadRequest = std::make_shared<tns1app_VelmoraRequestUtilityAppDownloadFile>();
  // Angle brackets, ampersand and quotation marks are included to pin down how the writer escapes
  // them in element text.
  downloadRequest->setFileReference(QStringLiteral("file-ref <7> & \"co\""));
  download->setRequest(downloadRequest);
  EXPECT_EQ(request("VelmoraUtilityAppDownloadFile", download), ws_test::golden("request-download-link.xml"));
}

TEST(SoapEnvelope, NoBodyEntryWritesTheDeclaredRootAlone) {
  EXPECT_EQ(SoapEnvelope::serializedForm(appEnvelope(), {}, {}),
            "<?xml version=\"1.0\"?>\n"
            "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:VelmoraAppWS=\"http://api.velmora.com/\" xmlns:tns1=\"http://api.velmora.com/VelmoraAppWS\" "
            "xmlns:ns1=\"http://api.velmora.com/VelmoraAppWS/Imports\" xsl:version=\"1.0\"/>\n");
}

// What the writer hands the XML library: characters XML cannot hold are
// one mark each, and bytes that start no UTF-8 character one mark each.
TEST(SoapEnvelope, TextsKeepOnlyCharactersXmlAllows) {
  // U+FFFD, the replacement character, in its three UTF-8 bytes. A text that already contains it
  // keeps it unchanged, as the second row shows.
  const std::string mark = "\xEF\xBF\xBD";
  // One mark stands for one character that decodes but is not allowed, or for one byte that does
  // not decode. The two surrogates take six bytes and give two marks, while the four bytes above
  // U+10FFFF give four. In the row cut by x, only the lead byte is replaced and x stays. The row
  // with a zero byte passes its length of 5, since the text would otherwise end at that byte.
  const struct {
    std::string text;
    std::string allowed;
  } cases[] = {
      {"plain\t\n\r", "plain\t\n\r"},
      {"\xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBD", "\xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBD"},
      {std::string("a\0b\x01\x1F", 5), "a" + mark + "b" + mark + mark},
      {"\xEF\xBF\xBE\xEF\xBF\xBF", mark + mark},        // U+FFFE, U+FFFF
      {"\xED\xA0\x80\xED\xBF\xBF", mark + mark},        // surrogates
      {"\xC3", mark},                                   // cut short
      {"\xC3x", mark + "x"},                            // cut by another character
      {"\x80\xFF", mark + mark},                        // no lead byte
      {"\xC0\xAF", mark + mark},                        // "/" in two bytes
      {"\xE0\x80\xAF", mark + mark + mark},             // and in three
      {"\xF4\x90\x80\x80", mark + mark + mark + mark},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    std::string replaced;
    EXPECT_EQ(SoapXml::allowedCharacters(c.text, replaced), c.allowed) << c.text;
  }
  // A text with nothing to replace is not copied.
  const std::string_view clean = "Vase <small> \xC3\xA9";
  std::string unused;
  // The addresses are compared, not the texts: the returned view must point at the input itself.
  EXPECT_EQ(SoapXml::allowedCharacters(clean, unused).data(), clean.data());
}

// Holds three different outcomes: not well formed, well formed but without parts, and parts that
// may be an empty list.
struct Walked {
  bool wellFormed = false;
  std::optional<std::vector<SoapBodyPart>> parts;
};

// The document is freed on return while the parts live on, so what the tests read from them must
// not depend on the XML tree. A reply that does not parse leaves both members at their defaults.
Walked walk(const std::string& reply, const char* responseElement, const SoapRecordType& wrapper) {
  Walked walked;
  const SoapXml::Document document = ws_test::parse(reply);
  walked.wellFormed = document != nullptr;
  if (document) walked.parts = SoapReply::bodyParts(document.get(), responseElement, wrapper);
  return walked;
}

// Fixes the response element and its record type, so the tests below differ only in the reply they
// pass.
Walked walkCreations(const std::string& reply) {
  return walk(reply, "VelmoraAccountCreationDetailsGetResponse",
              tns1app_VelmoraAccountCreationDetailsGetResponse::staticType());
}

TEST(SoapReply, ACreationListReadsIntoItsRecords) {
  VelmoraAppWS::registerNamespaces();
  const Walked walked = walkCreations(ws_test::golden("reply-creation-list.xml"));
  ASSERT_TRUE(walked.parts);
  ASSERT_EQ(walked.parts->size(), 1u);
  const auto wrapper = soapPartAs<tns1app_VelmoraAccountCreationDetailsGetResponse>(walked.parts->front());
  ASSERT_TRUE(wrapper);
  const auto result = wrapper->VelmoraAccountCreationDetailsGetResult();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->Success(), SoapBoolean(true));
  EXPECT_EQ(result->TotalCount(), 3);
  const auto creations = result->Creations()->VelmoraResponseAccountCreationDetails();
  ASSERT_EQ(creations.size(), 3u);
  EXPECT_EQ(creations[0]->Reference(), QStringLiteral("c-1"));
  EXPECT_EQ(creations[0]->GeneralInformation()->Name(), QStringLiteral("Vase <small>"));
  EXPECT_EQ(creations[0]->ModelFileInfo()->Geometry()->Units(), tns1app_Unit_Millimeters);
  // 20.5 is held exactly in binary, so comparing for equality is sound here.
  EXPECT_EQ(creations[0]->ModelFileInfo()->Geometry()->ExtentsX(), 20.5);
  EXPECT_EQ(creations[0]->MetaInfo()->MetaInfoType(), tns1app_VelmoraCreationMetaInfoType_Owned);
  // An element missing from the reply reads as a null record, so optional parts have to be checked
  // before use.
  EXPECT_FALSE(creations[1]->MetaInfo());
  EXPECT_EQ(creations[2]->Thumbnail()->URLLarge(), QStringLiteral("https://cdn.invalid/3-l.png"));
}

TEST(SoapReply, FaultsOfBothSoapVersionsBecomeFaultRecords) {
  const Walked soap11 = walkCreations(ws_test::golden("reply-fault-soap11.xml"));
  ASSERT_TRUE(soap11.parts);
  ASSERT_EQ(soap11.parts->size(), 1u);
  const ServiceFaultRecord* fault = soapPartFault(soap11.parts->front());
  ASSERT_NE(fault, nullptr);
  // The code keeps the prefix the reply used, soap here and env below, so it cannot be compared
  // without regard to the prefix.
  EXPECT_EQ(fault->faultcode, QStringLiteral("soap:Server"));
  EXPECT_EQ(fault->faultactor, QStringLiteral("http://api.velmora.com/"));
  EXPECT_EQ(fault->detail, QStringLiteral("kept"));  // nested elements are not kept
  EXPECT_EQ(fault->simpleFaultString(), QStringLiteral("Server was unable to process request. Token expired."));

  const Walked soap12 = walkCreations(ws_test::golden("reply-fault-soap12.xml"));
  ASSERT_TRUE(soap12.parts);
  ASSERT_EQ(soap12.parts->size(), 1u);
  // The pointer now refers into the second reply's parts and stays valid only as long as they do.
  fault = soapPartFault(soap12.parts->front());
  ASSERT_NE(fault, nullptr);
  EXPECT_EQ(fault->faultcode, QStringLiteral("env:Sender"));
  EXPECT_EQ(fault->faultstring, QStringLiteral("Bad &amp; wrong request"));  // Reason as it stands
  EXPECT_EQ(fault->faultactor, QStringLiteral("http://node.invalid/"));
  EXPECT_FALSE(fault->detail);
}

TEST(SoapReply, FaultSummaryDropsTheExceptionTypeAndStackTrace) {
  struct Case {
    std::optional<QString> faultstring;
    std::optional<QString> summary;
  };
  // In the third row the exception type with its colon goes, and the text ends before the first
  // line that starts with three spaces and "at", leaving "No.". The last row has only two spaces
  // before its "at", so it is kept whole. A missing fault string gives a missing summary, not an
  // empty one.
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {QStringLiteral("plain"), QStringLiteral("plain")},
      {QStringLiteral("System.Web.Services.Protocols.SoapException: No.\n   at X.Y()\n   at Z"), QStringLiteral("No.")},
      {QStringLiteral("A\n  at not a trace"), QStringLiteral("A\n  at not a trace")},
  };
  for (const Case& c : cases) {
    ServiceFaultRecord fault;
    fault.faultstring = c.faultstring;
    EXPECT_EQ(fault.simpleFaultString(), c.summary);
  }
}

TEST(SoapReply, BodiesReadByTheirRules) {
  struct Case {
    const char* name;
    std::string reply;
    bool wellFormed;
    int parts;  // -1: no body parts at all
  };
  const std::string envelope = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">";
  // No Body gives no parts (-1), while a Body in which nothing matches gives an empty list (0).
  // The response element is accepted in a foreign namespace, but a Fault counts only in the
  // envelope's own. With two bodies the fault of the first is discarded, hence 0. A DTD makes the
  // reply fail even if its entity is never used.
  const Case cases[] = {
      {"result and fault", ws_test::golden("reply-result-and-fault.xml"), true, 2},
      {"foreign-namespace result", ws_test::golden("reply-foreign-namespace.xml"), true, 1},
      {"no Body", envelope + "<s:Header/></s:Envelope>", true, -1},
      {"Body without a match", envelope + "<s:Body><Other/></s:Body></s:Envelope>", true, 0},
      {"Fault without a namespace", envelope + "<s:Body><Fault/></s:Body></s:Envelope>", true, 0},
      {"two bodies, the last stands", envelope + "<s:Body><s:Fault/></s:Body><s:Body/></s:Envelope>", true, 0},
      {"comments and blanks",
       envelope + "<s:Body>\n  <!-- c -->\n  <VelmoraAccountCreationDetailsGetResponse/>\n"
                  "</s:Body></s:Envelope>",
       true, 1},
      {"malformed", ws_test::golden("reply-malformed.xml"), false, -1},
      {"a DTD", "<!DOCTYPE s [<!ENTITY e \"x\">]>" + envelope + "<s:Body/></s:Envelope>", false, -1},
      {"an external entity",
       "<!DOCTYPE s [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + envelope + "<s:Body>&e;</s:Body></s:Envelope>",
       false, -1},
      {"an undeclared entity", envelope + "<s:Body>&e;</s:Body></s:Envelope>", false, -1},
      {"empty", "", false, -1},
  };
  for (const Case& c : cases) {
    const Walked walked = walkCreations(c.reply);
    EXPECT_EQ(walked.wellFormed, c.wellFormed) << c.name;
    // A missing list becomes -1, so one number can express all outcomes in the table.
    EXPECT_EQ(walked.parts ? static_cast<int>(walked.parts->size()) : -1, c.parts) << c.name;
  }
  const Walked both = walkCreations(ws_test::golden("reply-result-and-fault.xml"));
  ASSERT_TRUE(both.parts && both.parts->size() == 2);
  // The result comes first and the fault second; neither displaces the other.
  EXPECT_TRUE(soapPartAs<tns1app_VelmoraAccountCreationDetailsGetResponse>((*both.parts)[0]));
  EXPECT_NE(soapPartFault((*both.parts)[1]), nullptr);
}

TEST(SoapReply, RepliesAboveTheSizeLimitAreRefused) {
  const std::string reply = ws_test::golden("reply-creation-list.xml");
  // The limit is inclusive and counted in bytes: a reply exactly as long as the limit parses, and
  // with a limit one byte lower it is refused.
  EXPECT_TRUE(SoapXml::parse(reply, reply.size()));
  EXPECT_FALSE(SoapXml::parse(reply, reply.size() - 1));
}

}  // namespace
