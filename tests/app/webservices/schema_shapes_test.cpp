// The schema format and the runtime carry the platform service's shapes:
// other namespaces and prefixes, arrays of texts, records holding derived
// classes, three-part messages and a SOAP 1.2 binding.
#include <gtest/gtest.h>

#include "app/webservices/ShapesWS/ShapesWSBindings.h"
#include "tests/app/webservices/ws_test_support.h"

namespace {

// Writes and reads back records of a schema that spans several namespaces, and checks the values
// its bindings expose, with no network involved. The record built here goes through the envelope
// writer, and the text is searched for fragments where prefix, indentation and type attribute
// matter. Two further tests parse small hand-written documents and hand the root node to a
// record's deserializeNode. Each of the three tests that write or read records calls
// registerNamespaces first, so none relies on another having run.
std::shared_ptr<tns1_OrderAndItem> message() {
  auto order = std::make_shared<tns1_RequestOrder>();
  order->setTags(std::make_shared<tns1_ArrayOfString>());
  order->Tags()->addString(QStringLiteral("red"));
  // An entry without a value sits between the two texts; the expected output has red directly
  // followed by big, with no element for the gap.
  order->Tags()->addString(std::nullopt);
  // string() gives access to the record's own list, so a text appended through it is written just
  // like one given to addString.
  order->Tags()->string().append(QStringLiteral("big"));
  auto card = std::make_shared<tns1_CreditCardTransaction>();
  card->setAmount(12);
  card->setCardNumber(QStringLiteral("4111111111111111"));
  order->setTransaction(card);
  auto whole = std::make_shared<tns1_OrderAndItem>();
  whole->setOrderRequest(order);
  // Nothing is set in this record, so it is written as a bare ItemRequest element, without
  // children and without a type attribute.
  whole->setItemRequest(std::make_shared<tns1_Request>());
  return whole;
}

TEST(SchemaShapes, ThreePartMessagesWriteDerivedValuesWithTheirOwnType) {
  ShapesWS::registerNamespaces();
  const std::string text = SoapEnvelope::serializedForm(
      BasicHttpBinding_ShapesWS1Binding::bindingDescription().envelope, {}, {{"OrderAndItem", message()}});
  EXPECT_NE(text.find("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\""), std::string::npos);
  EXPECT_NE(text.find("xmlns:tns3=\"http://validation.invalid/2004/07/Validation.Integration.WCF\" xsl:version"),
            std::string::npos);
  // The type attribute stands only where the value's class is derived from the declared one:
  // OrderRequest and Transaction have it, Tags and ItemRequest do not. The base class's Amount
  // comes before the derived CardNumber.
  EXPECT_NE(text.find("    <tns1:OrderAndItem>\n"
                      "      <tns1:OrderRequest xsi:type=\"tns1:RequestOrder\">\n"
                      "        <tns1:Tags>\n"
                      "          <tns1:string>red</tns1:string>\n"
                      "          <tns1:string>big</tns1:string>\n"
                      "        </tns1:Tags>\n"
                      "        <tns1:Transaction xsi:type=\"tns1:CreditCardTransaction\">\n"
                      "          <tns1:Amount>12</tns1:Amount>\n"
                      "          <tns1:CardNumber>4111111111111111</tns1:CardNumber>\n"
                      "        </tns1:Transaction>\n"
                      "      </tns1:OrderRequest>\n"
                      "      <tns1:ItemRequest/>\n"
                      "    </tns1:OrderAndItem>\n"),
            std::string::npos)
      << text;
}

TEST(SchemaShapes, RecordsOfOtherNamespacesKeepTheirPrefixes) {
  ShapesWS::registerNamespaces();
  auto fault = std::make_shared<tns2_ValidationFault>();
  fault->setDetails(std::make_shared<tns3_ArrayOfValidationDetail>());
  auto detail = std::make_shared<tns3_ValidationDetail>();
  detail->setKey(QStringLiteral("Name"));
  fault->Details()->addValidationDetail(detail);
  const std::string text = SoapEnvelope::serializedForm(
      BasicHttpBinding_ShapesWS1Binding::bindingDescription().envelope, {}, {{"Fault", fault}});
  // The prefix follows the namespace that declares each element, so tns3 children appear inside a
  // tns2 parent.
  EXPECT_NE(text.find("<tns2:Fault>\n      <tns2:Details>\n        <tns3:ValidationDetail>\n"
                      "          <tns3:Key>Name</tns3:Key>"),
            std::string::npos)
      << text;

  // A type attribute in the details' namespace, under any prefix, selects the tns3 class.
  const SoapXml::Document document = ws_test::parse(
      "<F xmlns:v=\"http://validation.invalid/2004/07/Validation.Integration.WCF\" "
      "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><Details i:type=\"v:ArrayOfValidationDetail\">"
      "<ValidationDetail><Key>k</Key></ValidationDetail><ValidationDetail i:type=\"v:Missing\"/></Details></F>");
  const auto read = tns2_ValidationFault::deserializeNode(xmlDocGetRootElement(document.get()));
  ASSERT_TRUE(read->Details());
  // Two ValidationDetail elements go in and one comes out: the entry whose type attribute names an
  // unknown class is dropped, and the rest of the list still reads.
  ASSERT_EQ(read->Details()->ValidationDetail().size(), 1u);
  EXPECT_EQ(read->Details()->ValidationDetail()[0]->Key(), QStringLiteral("k"));
}

TEST(SchemaShapes, ArraysOfTextsAndDerivedRecordsReadBack) {
  ShapesWS::registerNamespaces();
  const SoapXml::Document document = ws_test::parse(
      "<O xmlns:t=\"http://api.shapes.invalid/ShapesWS\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">"
      "<Tags><string>a</string><string/><string>c</string></Tags>"
      "<Transaction i:type=\"t:CreditCardTransaction\"><Amount>3</Amount><CardNumber>4</CardNumber></Transaction>"
      "</O>");
  const auto order = tns1_RequestOrder::deserializeNode(xmlDocGetRootElement(document.get()));
  ASSERT_TRUE(order->Tags());
  const auto tags = order->Tags()->string();
  // Three string elements go in, but the empty one in the middle adds no entry, so c moves up to
  // index 1.
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[0], QStringLiteral("a"));
  EXPECT_EQ(tags[1], QStringLiteral("c"));
  // The cast succeeds only if the reader built the class named by the type attribute rather than
  // the declared base class.
  const auto card = std::dynamic_pointer_cast<tns1_CreditCardTransaction>(order->Transaction());
  ASSERT_TRUE(card);
  EXPECT_EQ(card->CardNumber(), QStringLiteral("4"));
}

TEST(SchemaShapes, BindingsTakeTheirMediaTypesAndActionsFromTheSchema) {
  const SoapBindingDescription& second = BasicHttpBinding_ShapesWS1Binding::bindingDescription();
  EXPECT_STREQ(second.acceptedMimeType, "application/soap+xml");
  // The braces are part of the stored template: the description keeps the placeholders, not a
  // finished action.
  EXPECT_STREQ(second.soapActionOverride, "{api}ShapesWS/ShapesWS/{op}");
  EXPECT_STREQ(BasicHttpBinding_ShapesWSBinding::bindingDescription().envelope.envelopeURI,
               SoapXml::kSoap11EnvelopeURI);
  EXPECT_STREQ(BasicHttpBinding_ShapesWSBinding_OrderAndItem::operationDescription().responseElement,
               "OrderAndItemResponse");
}

}  // namespace
