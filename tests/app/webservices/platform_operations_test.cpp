// Every operation of both services on both of their bindings, against the
// fake cloud over https on loopback: the request's body entry and its
// children, its SOAPAction and headers, and the reply read into the
// operation's wrapper. Then what sets the second bindings apart, and the
// platform binding's masked log.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"
#include "app/webservices/VelmoraPlatformWS/VelmoraPlatformWSBindings.h"
#include "tests/app/webservices/ws_test_support.h"

namespace platform_operations {

using cloud_sim::ScriptedReply;
using Call = std::function<std::shared_ptr<SoapOperation>(const std::shared_ptr<SoapBinding>&, SoapRecordPtr,
                                                          std::weak_ptr<SoapResponseDelegate>)>;

// A row drives one call from start to finish: messageOf builds a record of the message type, call
// sends it, and the remaining members are what the request and the reply are compared with. The
// name is the operation's own spelling, since it serves both as the body entry's element name and
// as the end of the SOAPAction.
struct Operation {
  const char* name;
  // Order counts: the list is appended to the operation's name and "Authorization", and the whole
  // sequence is compared with the names found in the request.
  std::vector<std::string> children;  // of the body entry, after Authorization
  // Spelled out in each row because it can't be derived from the operation's name:
  // VelmoraModelGetInternal reads into tns1_VelmoraResponseModelGet, and VelmoraProductUpdate into
  // tns1_VelmoraResponseProductGet.
  const char* result;                 // the class the result reads into
  // The call casts the record back to this class with an unchecked static cast, so message and
  // call must name the same class. The macro takes both from one operation name.
  const SoapRecordType* message;
  const SoapRecordType* wrapper;
  Call call;
  bool actionFollowsBase = false;  // the app's main binding derives it from the API base
};

// Calls the operation on whichever of the service's two bindings it is given.
#define OPERATION(classPrefix, op, Main, Second, result, followsBase, ...)                              \
  Operation {                                                                                           \
#op, {__VA_ARGS__}, result, &classPrefix##op::staticType(), &classPrefix##op##Response::staticType(), \
        [](const std::shared_ptr<SoapBinding>& binding, SoapRecordPtr record,                           \
           std::weak_ptr<SoapResponseDelegate> delegate) -> std::shared_ptr<SoapOperation> {            \
          auto message = std::static_pointer_cast<classPrefix##op>(record);                            \
          if (auto main = std::dynamic_pointer_cast<Main>(binding)) {                                  \
            return main->op##AsyncUsingParameters(message, delegate);                                  \
          }                                                                                            \
          return std::dynamic_pointer_cast<Second>(binding)->op##AsyncUsingParameters(message, delegate); \
        },                                                                                             \
        followsBase \
  }
// The trailing arguments become the children list, so an operation with two request parts simply
// passes two names. The flag is false because a platform action doesn't depend on the API base.
// The call tries the main class first and then casts to the second, so the binding handed to it
// must be one of these two.
#define PLATFORM_OPERATION(op, result, ...)                                                                           \
  OPERATION(tns1_, op, BasicHttpBinding_VelmoraPlatformWSBinding, BasicHttpBinding_VelmoraPlatformWS1Binding, result, \
            false, __VA_ARGS__)
// An app operation has one child after Authorization, named "Request", so a row gives just the
// result class and whether the main binding's action follows the API base.
#define APP_OPERATION(op, result, followsBase)                                                                 \
  OPERATION(tns1app_, op, BasicHttpBinding_VelmoraAppWSBinding, BasicHttpBinding_VelmoraAppWS1Binding, result, \
            followsBase, "Request")

// Built once, on first use, and handed out by reference, so a row keeps its address for the whole
// run. Tests pick rows by position: 1 is the account add, 16 the app add, 19 the creation add and
// 23 the order. A row inserted before one of these shifts them, so add new rows at the end.
const std::vector<Operation>& platformOperations() {
  static const std::vector<Operation> operations = {
      PLATFORM_OPERATION(VelmoraAccountGetInternal, "tns1_VelmoraResponseAccountGetInternal", "Request"),
      PLATFORM_OPERATION(VelmoraAccountAddInternal, "tns1_VelmoraResponseAccountAddInternal", "Request"),
      PLATFORM_OPERATION(VelmoraItemFileUpdateInternal, "tns1_VelmoraResponseItemFileUpdateInternal", "Request"),
      PLATFORM_OPERATION(VelmoraModelFileUpdateInternal, "tns1_VelmoraResponseModelFileUpdateInternal", "Request"),
      PLATFORM_OPERATION(VelmoraModelAddToAppInternal, "tns1_VelmoraResponseModelAddToAppInternal", "Request"),
      PLATFORM_OPERATION(VelmoraModelAddToAppPartner, "tns1_VelmoraResponseModelAddToAppPartner", "Request"),
      PLATFORM_OPERATION(VelmoraGetPriceEstimateInternal, "tns1_VelmoraResponseGetPriceEstimateInternal", "Request"),
      PLATFORM_OPERATION(VelmoraModelGetInternal, "tns1_VelmoraResponseModelGet", "Request"),
      PLATFORM_OPERATION(VelmoraModelFileAddSketchFab, "tns1_VelmoraResponseModelFileAddSketchFab", "Request"),
      PLATFORM_OPERATION(VelmoraCreationAddToAccountInternal, "tns1_VelmoraResponseCreationAddToAccountInternal",
                         "Request"),
      PLATFORM_OPERATION(VelmoraProductAdd, "tns1_VelmoraResponseProductAdd", "Product"),
      PLATFORM_OPERATION(VelmoraProductDelete, "tns1_VelmoraResponseProductDelete", "Product"),
      PLATFORM_OPERATION(VelmoraProductPropertyAdd, "tns1_VelmoraResponseProductPropertyAdd", "Request"),
      PLATFORM_OPERATION(VelmoraProductPropertyValueDelete, "tns1_VelmoraResponseProductPropertyValueDelete",
                         "Request"),
      PLATFORM_OPERATION(VelmoraProductPropertyUpdate, "tns1_VelmoraResponseProductPropertyUpdate", "Request"),
      PLATFORM_OPERATION(VelmoraProductUpdate, "tns1_VelmoraResponseProductGet", "Product"),
      PLATFORM_OPERATION(VelmoraAppAddInternal, "tns1_VelmoraResponseAppAddInternal", "Request"),
      PLATFORM_OPERATION(VelmoraAppGetInternal, "tns1_VelmoraResponseAppGetInternal", "Request"),
      PLATFORM_OPERATION(VelmoraAppUpdateInternal, "tns1_VelmoraResponseAppUpdateInternal", "Request"),
      PLATFORM_OPERATION(VelmoraCreationAddToApp, "tns1_VelmoraResponsCreationAddToApp", "Request"),
      PLATFORM_OPERATION(VelmoraModelAddToAppAndECommerceOrder, "tns1_VelmoraReponseECommerceOrder",
                         "ModelAddToAppRequest", "ECommerceOrderRequest"),
      PLATFORM_OPERATION(VelmoraECommerceSalesTaxPercentageGetInternal,
                         "tns1_VelmoraResponseECommerceSalesTaxPercentageGet", "Request"),
      PLATFORM_OPERATION(VelmoraECommerceShippingAmountGetInternal, "tns1_VelmoraResponseECommerceShippingAmountGet",
                         "Request"),
      PLATFORM_OPERATION(VelmoraECommerceOrderInternal, "tns1_VelmoraReponseECommerceOrder", "Request"),
      PLATFORM_OPERATION(VelmoraECommerceOrderStatusGetInternal, "tns1_VelmoraResponseECommerceOrderStatusGet",
                         "Request"),
  };
  return operations;
}

// Row 0, the user-name lookup, is picked by position in the media-type test and has to stay first.
const std::vector<Operation>& appOperations() {
  static const std::vector<Operation> operations = {
      APP_OPERATION(VelmoraAccountUserNameGet, "tns1app_VelmoraResponseVelmoraAccountUserNameGet", false),
      APP_OPERATION(VelmoraAccountCreationDetailsGet, "tns1app_VelmoraResponseAccountCreationDetailsGet", false),
      APP_OPERATION(VelmoraAppGet, "tns1app_VelmoraResponseAppGet", true),
      APP_OPERATION(VelmoraModelAddToApp, "tns1app_VelmoraResponseModelAddToApp", true),
      APP_OPERATION(VelmoraUtilityAppDownloadFile, "tns1app_VelmoraResponseUtilityAppDownloadFile", false),
  };
  return operations;
}

// The operation's message with every record field holding an empty record.
SoapRecordPtr messageOf(const SoapRecordType& type) {
  SoapRecordPtr message = type.create();
  // Filling the record fields is what makes the children appear in the request, as a field without
  // a record writes no element. Other kinds of field stay unset, and the new records are
  // themselves left empty, so the message is filled one level deep.
  for (int i = 0; i < type.totalFieldCount(); ++i) {
    const SoapFieldInfo& field = message->fieldAt(i);
    if (field.kind == SoapKind::Record) message->setValueAt(i, field.recordType->create());
  }
  return message;
}

// One row per binding, holding what distinguishes its requests from those of the other three:
// envelope version, media type and user agent.
struct Binding {
  const char* name;
  // A factory instead of a finished binding: the loop calls it again for each operation.
  std::function<std::shared_ptr<SoapBinding>()> make;
  const char* envelope;     // the namespace of the request's envelope
  const char* contentType;  // of the request
  const char* userAgent;    // "" when the binding sets none
  bool platform;
  // Matters for the app service alone, where the second binding derives the action of every
  // operation from the API base. Both platform bindings send the same actions.
  bool second;
};

// Points both services at the fake cloud for the length of one test. The settings live outside the
// fixture, so what SetUp installs TearDown has to take out again.
class PlatformOperationsTest : public ws_test::SimCloudTest {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the framework skip the test body, so a cloud that didn't
    // start shows its own error instead of a row of timeouts.
    ASSERT_EQ(cloud_->error(), "");
    // The writer captures the fixture and appends to its list, so it must not stay installed after
    // the fixture is gone. The level is ignored.
    const SoapLogWriter log = [this](SoapLogLevel, const QString& text) { logs_.append(text); };
    VelmoraAppWS::setSettings(cloud_->settings(log));
    VelmoraPlatformWS::setSettings(cloud_->settings(log));
    // From here on, last() can return nothing but a request made by the test itself.
    cloud_->server().requests().clear();
    // The bindings are given a weak pointer, so the fixture's shared pointer is what keeps the
    // delegate alive until the completion arrives.
    delegate_ = std::make_shared<ws_test::RecordingDelegate>();
  }
  void TearDown() override {
    // Blank settings replace the ones whose log writer refers to this fixture.
    VelmoraAppWS::setSettings({});
    VelmoraPlatformWS::setSettings({});
  }

  // Starts the call and waits for its single completion.
  SoapResponsePtr complete(const Call& call, const std::shared_ptr<SoapBinding>& binding, SoapRecordPtr message) {
    // The delegate keeps the responses of all earlier calls of the test, so completion means
    // growth past this count: the eleventh call starts at 10 and is finished at 11.
    const std::size_t before = delegate_->responses.size();
    call(binding, std::move(message), delegate_);
    // An expectation and not an assertion, because a gtest assertion can't be used in a function
    // that returns a value.
    EXPECT_TRUE(ws_test::waitFor([&] { return delegate_->responses.size() > before; }));
    // Gives a second completion the chance to arrive before the count is checked; without it a
    // late duplicate would be counted against the next call.
    ws_test::drainEvents();
    EXPECT_EQ(delegate_->responses.size(), before + 1) << "completed more than once";
    // Null when nothing arrived in time, so callers assert on the pointer before they use it.
    return delegate_->responses.size() > before ? delegate_->responses.back() : nullptr;
  }

  // The API base as it appears in actions. It carries the http scheme although the calls travel
  // over https, because it is compared as text and never connected to.
  std::string identifier() const {
    return "http://" + cloud_->address() + ":" + std::to_string(cloud_->server().port()) + "/";
  }

  std::shared_ptr<ws_test::RecordingDelegate> delegate_;
  // What the log writer received, in order; the masking test joins and searches it.
  QStringList logs_;
};

TEST_F(PlatformOperationsTest, EveryOperationOfBothServicesRunsOnBothBindings) {
  // Envelope version and media type vary independently: the second app binding sends a SOAP 1.1
  // envelope as application/soap+xml, while the second platform binding sends a SOAP 1.2 envelope
  // as text/xml.
  const Binding bindings[] = {
      {"app, main", [] { return VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding(); }, SoapXml::kSoap11EnvelopeURI,
       "text/xml; charset=utf-8", "", false, false},
      {"app, second", [] { return VelmoraAppWS::BasicHttpBinding_VelmoraAppWS1Binding(); }, SoapXml::kSoap11EnvelopeURI,
       "application/soap+xml; charset=utf-8", "ws_codegen/1.0", false, true},
      {"platform, main", [] { return VelmoraPlatformWS::BasicHttpBinding_VelmoraPlatformWSBinding(); },
       SoapXml::kSoap11EnvelopeURI, "text/xml; charset=utf-8", "", true, false},
      {"platform, second", [] { return VelmoraPlatformWS::BasicHttpBinding_VelmoraPlatformWS1Binding(); },
       SoapXml::kSoap12EnvelopeURI, "text/xml; charset=utf-8", "", true, true},
  };
  // Tallied so that a table that lost rows can't pass unnoticed.
  int calls = 0;
  for (const Binding& binding : bindings) {
    const std::vector<Operation>& operations = binding.platform ? platformOperations() : appOperations();
    for (const Operation& operation : operations) {
      const std::string what = std::string(binding.name) + ": " + operation.name;
      const std::shared_ptr<SoapBinding> client = binding.make();
      const SoapResponsePtr response = complete(operation.call, client, messageOf(*operation.message));
      ++calls;
      ASSERT_TRUE(response) << what;
      ASSERT_FALSE(response->error) << what << ": " << response->error->description.toStdString();

      // The request.
      const cloud_sim::RecordedRequest request = cloud_->server().requests().last();
      EXPECT_EQ(request.path, binding.platform ? "/1_1/VelmoraPlatformWS.svc" : "/1_1/VelmoraAppWS.svc") << what;
      std::string action;
      // The three branches cover a fixed action for the platform, one built on the API base, and a
      // fixed one for the app. With the main app binding, VelmoraAppGet takes the second branch
      // and VelmoraAccountUserNameGet the third.
      if (binding.platform) {
        action = std::string("http://api.velmora.com/VelmoraPlatformWS/VelmoraPlatformWS/") + operation.name;
      } else if (binding.second || operation.actionFollowsBase) {
        action = identifier() + "VelmoraAppWS/VelmoraAppWS/" + operation.name;
      } else {
        action = std::string("http://api.velmora.com/VelmoraAppWS/VelmoraAppWS/") + operation.name;
      }
      EXPECT_EQ(request.header("SOAPAction"), action) << what;
      EXPECT_EQ(request.header("Content-Type"), binding.contentType) << what;
      if (*binding.userAgent != '\0') {
        EXPECT_EQ(request.header("User-Agent"), binding.userAgent) << what;
      } else {
        // With no agent of its own, the binding may send whatever the transport supplies; the
        // check is just that the other binding's name doesn't turn up here.
        EXPECT_NE(request.header("User-Agent"), "ws_codegen/1.0") << what;
      }
      // The prefix is soap for both versions, so the version shows in the URI alone.
      EXPECT_NE(request.body.find(std::string("xmlns:soap=\"") + binding.envelope + "\""), std::string::npos) << what;
      // For VelmoraModelAddToAppAndECommerceOrder this gives the name, Authorization,
      // ModelAddToAppRequest and ECommerceOrderRequest, in that order.
      std::vector<std::string> expected = {operation.name, "Authorization"};
      expected.insert(expected.end(), operation.children.begin(), operation.children.end());
      EXPECT_EQ(ws_test::bodyEntryNames(request.body), expected) << what;
      // The closing bracket directly after the name also shows that the entry carries no
      // attributes, such as a type.
      EXPECT_NE(request.body.find(std::string("<tns1:") + operation.name + ">"), std::string::npos) << what;

      // The reply, read into the operation's wrapper and its result.
      ASSERT_TRUE(response->bodyParts) << what;
      ASSERT_EQ(response->bodyParts->size(), 1u) << what;
      // Yields null when the part holds something other than a record, so the next line checks
      // both the kind of the part and the record pointer in it.
      const SoapRecordPtr* wrapper = std::get_if<SoapRecordPtr>(&response->bodyParts->front());
      ASSERT_TRUE(wrapper && *wrapper) << what;
      // Compares addresses: a class has one type descriptor, so the same address means the same
      // class.
      EXPECT_EQ(&(*wrapper)->soapType(), operation.wrapper) << what;
      // The operation's result is the wrapper's first field.
      const SoapRecordPtr* result = std::get_if<SoapRecordPtr>(&(*wrapper)->valueAt(0));
      ASSERT_TRUE(result && *result) << what;
      EXPECT_STREQ((*result)->soapType().className, operation.result) << what;
      EXPECT_EQ((*result)->valueAt(0), SoapValue(SoapBoolean(true))) << what;  // Success
    }
  }
  // 25 platform rows and 5 app rows, each on two bindings: (25 + 5) * 2. A new row in either table
  // raises this by two.
  EXPECT_EQ(calls, 60);
}

TEST_F(PlatformOperationsTest, SecondBindingsAcceptOnlySoap12MediaTypes) {
  // Only the description is used. It names the media type without parameters, which is why the
  // reply sent as "text/xml; charset=utf-8" is expected to give this same text.
  const SoapError textXml{QString(), 1, QStringLiteral("Unexpected response MIME type to SOAP call:text/xml")};
  // The SOAP 1.2 form of a fault, with nested Code/Value and Reason/Text. These are expected in
  // the same faultcode and faultstring fields that a SOAP 1.1 fault fills, with the prefix of the
  // code kept: "e:Sender".
  const std::string fault12 =
      "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><e:Fault><e:Code><e:Value>e:Sender"
      "</e:Value></e:Code><e:Reason><e:Text xml:lang=\"en\">Bad request</e:Text></e:Reason></e:Fault></e:Body>"
      "</e:Envelope>";
  struct Case {
    const char* what;
    std::function<std::shared_ptr<SoapBinding>()> make;
    // A reference into one of the tables, since the loop compares its address to find out which
    // service to script. A copy would never match.
    const Operation& operation;
    ScriptedReply reply;
    QString domain;  // empty: a fault record, no error
    qint64 code;
    QString text;
  };
  const Operation& userName = appOperations()[0];
  const Operation& upload = platformOperations()[19];
  const auto app2 = [] { return VelmoraAppWS::BasicHttpBinding_VelmoraAppWS1Binding(); };
  const auto platform2 = [] { return VelmoraPlatformWS::BasicHttpBinding_VelmoraPlatformWS1Binding(); };
  const auto platform1 = [] { return VelmoraPlatformWS::BasicHttpBinding_VelmoraPlatformWSBinding(); };
  // One good reply shared by several rows, so that between them just the binding and the media
  // type differ.
  const std::string okPlatform = cloud_sim::SoapServiceArea::envelope(cloud_sim::SoapServiceArea::resultElement(
      cloud_sim::PlatformServiceArea::kNamespace, "VelmoraCreationAddToApp", "<Success>true</Success>"));
  // An error's domain is the binding's name plus the stage that failed: ResponseHTTP for status
  // and media type, ResponseXML for a body that doesn't parse. HTML with 404 is reported by its
  // status, not by its media type, while a 500 with an accepted media type is still read and gives
  // its fault.
  const Case cases[] = {
      {"app second, text/xml", app2, userName,
       ScriptedReply::of(200, "text/xml", cloud_sim::SoapServiceArea::envelope("")),
       QStringLiteral("BasicHttpBinding_VelmoraAppWS1BindingResponseHTTP"), 1, textXml.description},
      {"platform second, text/xml", platform2, upload, ScriptedReply::of(200, "text/xml; charset=utf-8", okPlatform),
       QStringLiteral("BasicHttpBinding_VelmoraPlatformWS1BindingResponseHTTP"), 1, textXml.description},
      {"platform main, the same reply", platform1, upload,
       ScriptedReply::of(200, "text/xml; charset=utf-8", okPlatform), QString(), 0, QString()},
      {"platform main, application/xml", platform1, upload, ScriptedReply::of(200, "application/xml", okPlatform),
       QStringLiteral("BasicHttpBinding_VelmoraPlatformWSBindingResponseHTTP"), 1,
       QStringLiteral("Unexpected response MIME type to SOAP call:application/xml")},
      {"platform second, HTML with 404", platform2, upload, ScriptedReply::of(404, "text/html", "<html/>"),
       QStringLiteral("BasicHttpBinding_VelmoraPlatformWS1BindingResponseHTTP"), 404, QStringLiteral("not found")},
      {"app second, unparsable", app2, userName, ScriptedReply::of(200, "application/soap+xml", "<e:Envelope>"),
       QStringLiteral("BasicHttpBinding_VelmoraAppWS1BindingResponseXML"), 1, SoapErrors::kXmlText},
      {"platform second, SOAP 1.2 fault with 500", platform2, upload,
       ScriptedReply::of(500, "application/soap+xml; charset=utf-8", fault12), QString(), 0, QString()},
  };
  for (const Case& c : cases) {
    // The reply has to be scripted on the service that the call will reach, before the call is
    // made.
    if (&c.operation == &upload) {
      cloud_->platform().script(c.reply);
    } else {
      cloud_->app().script(c.reply);
    }
    const SoapResponsePtr response = complete(c.operation.call, c.make(), messageOf(*c.operation.message));
    ASSERT_TRUE(response) << c.what;
    if (!c.domain.isEmpty()) {
      ASSERT_TRUE(response->error) << c.what;
      EXPECT_EQ(*response->error, (SoapError{c.domain, c.code, c.text})) << c.what;
    } else {
      EXPECT_FALSE(response->error) << c.what;
      ASSERT_TRUE(response->bodyParts && response->bodyParts->size() == 1) << c.what;
      // Rows without an error end either in a fault record, from the 500 reply, or in the
      // operation's wrapper, from the main binding's text/xml reply.
      if (const ServiceFaultRecord* fault = soapPartFault(response->bodyParts->front())) {
        EXPECT_EQ(fault->faultcode, QStringLiteral("e:Sender")) << c.what;
        EXPECT_EQ(fault->faultstring, QStringLiteral("Bad request")) << c.what;
      } else {
        EXPECT_TRUE(soapPartAs<tns1_VelmoraCreationAddToAppResponse>(response->bodyParts->front())) << c.what;
      }
    }
  }
}

TEST_F(PlatformOperationsTest, TheSecondPlatformEnvelopeDeclaresTheValidationNamespaces) {
  // With neither headers nor body the envelope is written as one self-closing element, so the
  // comparison comes down to the declarations and their order.
  const std::string main =
      SoapEnvelope::serializedForm(BasicHttpBinding_VelmoraPlatformWSBinding::bindingDescription().envelope, {}, {});
  const std::string second =
      SoapEnvelope::serializedForm(BasicHttpBinding_VelmoraPlatformWS1Binding::bindingDescription().envelope, {}, {});
  const std::string declarations =
      "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:VelmoraPlatformWS=\"http://api.velmora.com/\" "
      "xmlns:tns1=\"http://api.velmora.com/VelmoraPlatformWS\" "
      "xmlns:ns1=\"http://api.velmora.com/VelmoraPlatformWS/Imports\"";
  EXPECT_EQ(main, "<?xml version=\"1.0\"?>\n<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" " +
                      declarations + " xsl:version=\"1.0\"/>\n");
  // Differs from the main envelope in the SOAP 1.2 namespace and in tns2 to tns4, which come after
  // the shared declarations and before xsl:version.
  EXPECT_EQ(second, "<?xml version=\"1.0\"?>\n<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" " +
                        declarations +
                        " xmlns:tns2=\"http://schemas.velmora.com/practices/EnterpriseLibrary/2007/01/wcf/validation\" "
                        "xmlns:tns3=\"http://schemas.velmora.com/2004/07/"
                        "Microsoft.Practices.EnterpriseLibrary.Validation.Integration.WCF\" "
                        "xmlns:tns4=\"http://schemas.velmora.com/2003/10/Serialization/\" xsl:version=\"1.0\"/>\n");
}

TEST_F(PlatformOperationsTest, PlatformLogsMaskPasswordsCardsAndConsumerSecrets) {
  const auto binding = VelmoraPlatformWS::BasicHttpBinding_VelmoraPlatformWSBinding();
  // Switches on logging of the XML for this binding, so that the bodies reach the log writer at
  // all.
  binding->setLogXMLInOut(true);

  auto account = std::make_shared<tns1_VelmoraAccountAddInternal>();
  auto request = std::make_shared<tns1_VelmoraRequestAccountAddInternal>();
  // An ordinary field beside the password: it has to stay readable, so that masking everything
  // would fail too.
  request->setEmail(QStringLiteral("ann@example.invalid"));
  request->setPassword(QStringLiteral("pa55-word"));
  account->setRequest(request);
  complete(platformOperations()[1].call, binding, account);

  auto order = std::make_shared<tns1_VelmoraECommerceOrderInternal>();
  auto card = std::make_shared<tns1_VelmoraRequestOrderTransactionCreditCard>();
  card->setNameOnCard(QStringLiteral("Ann Example"));
  card->setCardNumber(QStringLiteral("4111111111111111"));
  card->setExpiryYearMonth(QStringLiteral("2909"));
  card->setCVCNumber(QStringLiteral("737"));
  auto orderRequest = std::make_shared<tns1_VelmoraRequestECommerceOrder>();
  // The order has to be in place first, as the next line reaches through it to set the
  // transaction.
  orderRequest->setOrder(std::make_shared<tns1_VelmoraRequestOrder>());
  // The card sits two levels below the request, in a field whose class is the plain transaction,
  // so masking has to follow nested and derived records.
  orderRequest->Order()->setOrderTransaction(card);
  order->setRequest(orderRequest);
  complete(platformOperations()[23].call, binding, order);

  // Here the secret comes from the other direction, in a reply, so the log of responses is tested
  // as well.
  cloud_->platform().script(ScriptedReply::of(
      200, "text/xml; charset=utf-8",
      cloud_sim::SoapServiceArea::envelope(cloud_sim::SoapServiceArea::resultElement(
          cloud_sim::PlatformServiceArea::kNamespace, "VelmoraAppAddInternal",
          "<Success>true</Success><ConsumerKey>key-1</ConsumerKey><ConsumerSecret>c0nsumer-s3cret</ConsumerSecret>"))));
  const SoapResponsePtr app =
      complete(platformOperations()[16].call, binding, std::make_shared<tns1_VelmoraAppAddInternal>());
  const auto result =
      soapPartAs<tns1_VelmoraAppAddInternalResponse>(app->bodyParts->front())->VelmoraAppAddInternalResult();
  EXPECT_EQ(result->ConsumerSecret(), QStringLiteral("c0nsumer-s3cret"));  // the record keeps it

  const QString all = logs_.join(u'\n');
  EXPECT_TRUE(all.contains(QStringLiteral("OutputBody:\n")));
  EXPECT_TRUE(all.contains(QStringLiteral("ResponseStatus: 200\n")));
  EXPECT_TRUE(all.contains(QStringLiteral("<tns1:Password><redacted></tns1:Password>")));
  EXPECT_TRUE(all.contains(QStringLiteral("ann@example.invalid")));
  // The search covers the joined log of all three calls, requests and replies alike, so a value
  // that shows up in any of them fails.
  for (const char* secret : {"pa55-word", "Ann Example", "4111111111111111", "2909", "737", "c0nsumer-s3cret"}) {
    EXPECT_FALSE(all.contains(QString::fromLatin1(secret))) << secret;
  }
}

}  // namespace platform_operations
