// The platform service's records as the generator makes them from its
// schema: the reviewed listing, the namespace rows of its entry, how the
// records are written (order, type attributes, prefixes, enumerations) and
// read, and a round trip of every registered class.
#include <gtest/gtest.h>

#include <QTimeZone>

#include <libxml/tree.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"
#include "app/webservices/VelmoraPlatformWS/VelmoraPlatformWSBindings.h"
#include "app/webservices/runtime/SoapNamespaceTable.h"
#include "app/webservices/runtime/SoapTypeRegistry.h"
#include "tests/app/webservices/ws_test_support.h"

namespace platform_records {

// Namespace of the service's own records, the classes that start with tns1_. The tests use it as a
// prefix declaration and as a key for looking up types.
constexpr const char* kTns1 = "http://api.velmora.com/VelmoraPlatformWS";
// Holds ValidationFault and its Details element; the items inside Details belong to the next
// namespace, so one fault mixes two prefixes.
constexpr const char* kTns2 = "http://schemas.velmora.com/practices/EnterpriseLibrary/2007/01/wcf/validation";
constexpr const char* kTns3 =
    "http://schemas.velmora.com/2004/07/Microsoft.Practices.EnterpriseLibrary.Validation.Integration.WCF";
// Needed just for the check of the registered prefixes; the documents used for writing and reading
// don't declare it.
constexpr const char* kTns4 = "http://schemas.velmora.com/2003/10/Serialization/";

// The element a record writes, in a document whose root declares xsi and
// the platform's tns1, tns2 and tns3 (as a request envelope would).
const std::vector<std::pair<const char*, const char*>> kDeclarations = {
    {"tns1", kTns1}, {"tns2", kTns2}, {"tns3", kTns3}};
// An empty prefix leaves the choice to the record, which uses the one of its own namespace. A
// given prefix applies to the outermost element alone: a fault written with "tns1" gives
// tns1:ValidationFault around tns2:Details.
std::string written(const SoapRecord& record, const char* name, const char* prefix = "") {
  return ws_test::written(record, name, prefix, kDeclarations);
}

// Reads T from an element inside a root that binds the platform's
// namespaces to other prefixes than the envelope's: "p" (tns1), "v" (tns3).
template <class T>
std::shared_ptr<T> read(const std::string& element) {
  // The foreign prefixes show that a type attribute is resolved through its namespace and not by
  // comparing prefixes. The test elements themselves are mostly written without a namespace, so
  // fields are matched by their local names.
  const SoapXml::Document document =
      ws_test::parse("<root xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:p=\"" + std::string(kTns1) +
                     "\" xmlns:v=\"" + kTns3 + "\">" + element + "</root>");
  EXPECT_TRUE(document) << element;
  // Callers that dereference the result directly depend on well-formed input; the expectation
  // above prints the element that failed to parse.
  if (!document) return nullptr;
  // Takes the root's first child node, so the element must start right after the root tag: a space
  // or line break there would be a text node. The document is freed on return, so the record has
  // to own what it read.
  return T::deserializeNode(xmlDocGetRootElement(document.get())->children);
}

// Creates and fills a record in a single expression, so nested records can be written in place
// inside the tables. The class must be named at the call, because it can't be deduced from a
// lambda.
template <class T>
std::shared_ptr<T> make(const std::function<void(T&)>& fill) {
  auto record = std::make_shared<T>();
  fill(*record);
  return record;
}

class PlatformRecordsTest : public ::testing::Test {
 protected:
  // Writing needs the prefixes and reading a type attribute needs the registered classes, so
  // registration comes before every test. Repeated calls are allowed.
  void SetUp() override { VelmoraPlatformWS::registerNamespaces(); }
};

// Compares the whole generated listing with the stored one, so a change in the generator or its
// schema shows up here as a text difference and has to be accepted by updating the golden file.
TEST(PlatformSchema, TheListingIsTheReviewedOne) {
  std::ifstream in(VELMORA_WS_PLATFORM_LISTING);
  // The path is supplied by the build. Without this check a missing file would read as empty text
  // and look like a schema that lost everything.
  ASSERT_TRUE(in.good()) << VELMORA_WS_PLATFORM_LISTING;
  std::stringstream listing;
  listing << in.rdbuf();
  EXPECT_EQ(listing.str(), ws_test::golden("VelmoraPlatformWS.listing"));
}

// Uses no fixture, so nothing in this suite registers ahead of the threads.
TEST(PlatformSchema, TheEntryRegistersItsSevenRowsOnceFromAnyThread) {
  // Several first uses at once: each waits for the one registration.
  std::vector<std::thread> threads;
  // Plain ints on purpose: each thread writes its own element, which is allowed for a vector of
  // int, whereas a vector of bool packs neighbours into shared storage and the writes would race.
  std::vector<int> resolved(4, 0);
  for (std::size_t i = 0; i < resolved.size(); ++i) {
    // The index is captured by value because the loop goes on changing it; the results can be
    // captured by reference because all threads are joined before the vector goes away.
    threads.emplace_back([&resolved, i] {
      VelmoraPlatformWS::registerNamespaces();
      // Looks the class up immediately after its own call returns. If a later caller could return
      // while the first was still registering, the lookup would miss and leave a 0 here.
      resolved[i] = SoapTypeRegistry::find(kTns3, "ValidationDetail") == &tns3_ValidationDetail::staticType();
    });
  }
  // Also makes the threads' writes visible to the comparison that follows.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(resolved, std::vector<int>(4, 1));

  // Six of the seven rows. The remaining one is the default namespace shared with the app service,
  // whose prefix depends on which entry came last, so it is checked through the envelope below.
  const std::pair<const char*, const char*> rows[] = {
      {"http://www.w3.org/2001/XMLSchema", "xs"},
      {kTns1, "tns1"},
      {"http://api.velmora.com/VelmoraPlatformWS/Imports", "ns1"},
      {kTns2, "tns2"},
      {kTns3, "tns3"},
      {kTns4, "tns4"},
  };
  for (const auto& [uri, prefix] : rows) {
    EXPECT_EQ(SoapNamespaceTable::prefixForURI(QString::fromLatin1(uri)), QString::fromLatin1(prefix)) << uri;
  }
  // The default namespace both services share keeps the prefix of the entry
  // registered last; the envelopes declare their own names all the same.
  VelmoraAppWS::registerNamespaces();
  const std::string envelope =
      SoapEnvelope::serializedForm(BasicHttpBinding_VelmoraPlatformWSBinding::bindingDescription().envelope, {}, {});
  EXPECT_NE(envelope.find("xmlns:VelmoraPlatformWS=\"http://api.velmora.com/\""), std::string::npos) << envelope;
  // Records of both services resolve by their own namespaces.
  EXPECT_EQ(SoapTypeRegistry::find(kTns1, "VelmoraResponseGeometry"), &tns1_VelmoraResponseGeometry::staticType());
  // Both services have a class with this local name, so a lookup must go by namespace and name
  // together; the name alone would mix the two up.
  EXPECT_EQ(SoapTypeRegistry::find("http://api.velmora.com/VelmoraAppWS", "VelmoraResponseGeometry"),
            &tns1app_VelmoraResponseGeometry::staticType());
}

// One row of the table below: what to build, how to name its element, and the exact text expected.
struct WriteCase {
  const char* what;
  // A function, so the record is built when the loop reaches its row, after the fixture has
  // registered the namespaces.
  std::function<SoapRecordPtr()> record;
  // The element's name comes from the caller and not from the class, which is why many rows get by
  // with a single letter.
  const char* name;
  const char* prefix;
  // Compared character by character, so it fixes order, prefixes, type attributes and self-closing
  // of empty elements all at once.
  const char* expected;
};

TEST_F(PlatformRecordsTest, RecordsWriteTheirFieldsInOrderWithTheirTypesAndPrefixes) {
  // Builds one validation item from two texts; Tag stays unset and therefore never shows in the
  // expected output.
  auto detail = [](const char* key, const char* message) {
    return make<tns3_ValidationDetail>([=](auto& d) {
      d.setKey(QString::fromLatin1(key));
      d.setMessage(QString::fromLatin1(message));
    });
  };
  auto fault = [detail] {
    return make<tns2_ValidationFault>([&](auto& f) {
      f.setDetails(std::make_shared<tns3_ArrayOfValidationDetail>());
      f.Details()->addValidationDetail(detail("Name", "empty"));
      // A null item is skipped when writing: three are added, and the expected text holds the two
      // real ones in their order.
      f.Details()->addValidationDetail(nullptr);
      f.Details()->addValidationDetail(detail("Tags", "long"));
    });
  };
  // The argument is the enumeration's number, so the same record shows its three outcomes: 3
  // writes UserName, 0 writes no element, and 7, which has no text, writes an empty element.
  auto identifier = [](int type) {
    return make<tns1_VelmoraRequestAccountIdentifier>([=](auto& r) {
      r.setCurrencyId(7);
      r.setIdentifier(QStringLiteral("ann"));
      r.setAccountIdentifierType(type);
    });
  };
  // The half second is there to be lost: the expected text is 13:45:00Z, so times are written in
  // whole seconds with the UTC mark.
  const QDateTime when(QDate(2014, 5, 6), QTime(13, 45, 0, 500), QTimeZone::utc());
  // Many rows call the setters in another order than the expected elements, which shows that the
  // order comes from the class and not from the calls. Whether an element carries xsi:type also
  // depends on the class: the account identifier has it, the validation fault and general
  // information don't.
  const WriteCase cases[] = {
      {"account identifier", [=] { return identifier(3); }, "AccountIdentifier", "",
       "<tns1:AccountIdentifier xsi:type=\"tns1:VelmoraRequestAccountIdentifier\"><tns1:CurrencyId>7</tns1:CurrencyId>"
       "<tns1:Identifier>ann</tns1:Identifier><tns1:AccountIdentifierType>UserName</tns1:AccountIdentifierType>"
       "</tns1:AccountIdentifier>"},
      {"identifier type 0", [=] { return identifier(0); }, "I", "",
       "<tns1:I xsi:type=\"tns1:VelmoraRequestAccountIdentifier\"><tns1:CurrencyId>7</tns1:CurrencyId>"
       "<tns1:Identifier>ann</tns1:Identifier></tns1:I>"},
      {"identifier type 7", [=] { return identifier(7); }, "I", "",
       "<tns1:I xsi:type=\"tns1:VelmoraRequestAccountIdentifier\"><tns1:CurrencyId>7</tns1:CurrencyId>"
       "<tns1:Identifier>ann</tns1:Identifier><tns1:AccountIdentifierType/></tns1:I>"},
      {"account get request",
       [=] {
         // CurrencyId is set last and written first, ahead of XmlData and the identifier. The
         // nested identifier keeps its own type attribute.
         return make<tns1_VelmoraRequestAccountGetInternal>([=](auto& r) {
           r.setAccountIdentifier(std::static_pointer_cast<tns1_VelmoraRequestAccountIdentifier>(identifier(2)));
           r.setXmlData(QStringLiteral("x"));
           r.setCurrencyId(1);
         });
       },
       "Request", "",
       "<tns1:Request xsi:type=\"tns1:VelmoraRequestAccountGetInternal\"><tns1:CurrencyId>1</tns1:CurrencyId>"
       "<tns1:XmlData>x</tns1:XmlData><tns1:AccountIdentifier xsi:type=\"tns1:VelmoraRequestAccountIdentifier\">"
       "<tns1:CurrencyId>7</tns1:CurrencyId><tns1:Identifier>ann</tns1:Identifier>"
       "<tns1:AccountIdentifierType>Token</tns1:AccountIdentifierType></tns1:AccountIdentifier></tns1:Request>"},
      {"validation fault, own prefix", fault, "ValidationFault", "",
       "<tns2:ValidationFault><tns2:Details><tns3:ValidationDetail><tns3:Key>Name</tns3:Key>"
       "<tns3:Message>empty</tns3:Message></tns3:ValidationDetail><tns3:ValidationDetail><tns3:Key>Tags</tns3:Key>"
       "<tns3:Message>long</tns3:Message></tns3:ValidationDetail></tns2:Details></tns2:ValidationFault>"},
      {"validation fault, given prefix", fault, "ValidationFault", "tns1",
       "<tns1:ValidationFault><tns2:Details><tns3:ValidationDetail><tns3:Key>Name</tns3:Key>"
       "<tns3:Message>empty</tns3:Message></tns3:ValidationDetail><tns3:ValidationDetail><tns3:Key>Tags</tns3:Key>"
       "<tns3:Message>long</tns3:Message></tns3:ValidationDetail></tns2:Details></tns1:ValidationFault>"},
      {"validation fault without details", [] { return std::make_shared<tns2_ValidationFault>(); }, "F", "",
       "<tns2:F/>"},
      {"validation detail alone", [=] { return detail("K", "M"); }, "ValidationDetail", "",
       "<tns3:ValidationDetail><tns3:Key>K</tns3:Key><tns3:Message>M</tns3:Message></tns3:ValidationDetail>"},
      {"general information, gender 3",
       [=] {
         return make<tns1_VelmoraResponseAccountGeneralInformationResponse>([=](auto& r) {
           r.setDescriptionShort(QStringLiteral("s"));
           // 3 has the text Male. The next row uses 5, which has none, and gets an empty Gender
           // element.
           r.setGender(3);
           r.setDateOfBirth(when);
         });
       },
       "G", "",
       "<tns1:G><tns1:DateOfBirth>2014-05-06T13:45:00Z</tns1:DateOfBirth><tns1:Gender>Male</tns1:Gender>"
       "<tns1:DescriptionShort>s</tns1:DescriptionShort></tns1:G>"},
      {"general information, gender 5",
       [] { return make<tns1_VelmoraResponseAccountGeneralInformationResponse>([](auto& r) { r.setGender(5); }); }, "G",
       "", "<tns1:G><tns1:Gender/></tns1:G>"},
      {"state",
       [] {
         // Name comes before CountryCode whatever the order of the setters.
         return make<tns1_VelmoraResponseState>([](auto& r) {
           r.setCountryCode(QStringLiteral("US"));
           r.setName(QStringLiteral("Ohio"));
         });
       },
       "State", "",
       "<tns1:State xsi:type=\"tns1:VelmoraResponseState\"><tns1:Name>Ohio</tns1:Name>"
       "<tns1:CountryCode>US</tns1:CountryCode></tns1:State>"},
      {"price-estimate request without geometry",
       [] { return make<tns1_VelmoraRequestGetPriceEstimateInternal>([](auto& r) { r.setCurrencyId(2); }); }, "Request",
       "",
       "<tns1:Request xsi:type=\"tns1:VelmoraRequestGetPriceEstimateInternal\"><tns1:CurrencyId>2</tns1:CurrencyId>"
       "</tns1:Request>"},
      {"price without Price",
       [] { return make<tns1_VelmoraResponsePriceEstimate>([](auto& r) { r.setPrintOptionId(4); }); },
       "VelmoraResponsePriceEstimate", "",
       "<tns1:VelmoraResponsePriceEstimate><tns1:PrintOptionId>4</tns1:PrintOptionId>"
       "</tns1:VelmoraResponsePriceEstimate>"},
      {"account status 9",
       [] { return make<tns1_VelmoraResponseAccountGetInternal>([](auto& r) { r.setAccountStatus(9); }); }, "R", "",
       "<tns1:R xsi:type=\"tns1:VelmoraResponseAccountGetInternal\"><tns1:AccountStatus/></tns1:R>"},
      {"account add, e-mail and password",
       [] {
         // A flag set to false is still written; only an unset one is left out. Email precedes
         // Password although it is set second.
         return make<tns1_VelmoraRequestAccountAddInternal>([](auto& r) {
           r.setPassword(QStringLiteral("pw"));
           r.setEmail(QStringLiteral("a@b"));
           r.setSetDefaultPreferences(SoapBoolean(false));
         });
       },
       "Request", "",
       "<tns1:Request xsi:type=\"tns1:VelmoraRequestAccountAddInternal\"><tns1:Email>a@b</tns1:Email>"
       "<tns1:Password>pw</tns1:Password><tns1:SetDefaultPreferences>false</tns1:SetDefaultPreferences>"
       "</tns1:Request>"},
      {"model-file update, empty prices",
       [] {
         // A list that is present but empty writes its own empty element, whereas a list that was
         // never set writes nothing.
         return make<tns1_VelmoraRequestModelFileUpdateInternal>(
             [](auto& r) { r.setPrintPrices(std::make_shared<tns1_ArrayOfVelmoraRequestPrintPrice>()); });
       },
       "Request", "",
       "<tns1:Request xsi:type=\"tns1:VelmoraRequestModelFileUpdateInternal\"><tns1:PrintPrices/></tns1:Request>"},
      {"print prices carry their type",
       [] {
         // The items of this list carry a type attribute while the list element doesn't. The two
         // items fill different fields, so each shows that its unset ones are left out.
         return make<tns1_ArrayOfVelmoraRequestPrintPrice>([](auto& list) {
           list.addVelmoraRequestPrintPrice(make<tns1_VelmoraRequestPrintPrice>([](auto& p) { p.setPrice(9.5); }));
           list.addVelmoraRequestPrintPrice(make<tns1_VelmoraRequestPrintPrice>([](auto& p) {
             p.setAllow(SoapBoolean(true));
             p.setPrintOptionId(2);
           }));
         });
       },
       "PrintPrices", "",
       "<tns1:PrintPrices><tns1:VelmoraRequestPrintPrice xsi:type=\"tns1:VelmoraRequestPrintPrice\">"
       "<tns1:Price>9.5</tns1:Price></tns1:VelmoraRequestPrintPrice>"
       "<tns1:VelmoraRequestPrintPrice xsi:type=\"tns1:VelmoraRequestPrintPrice\"><tns1:PrintOptionId>2"
       "</tns1:PrintOptionId><tns1:Allow>true</tns1:Allow></tns1:VelmoraRequestPrintPrice></tns1:PrintPrices>"},
      {"app model files",
       [] {
         // Two kinds of list in one record: the model file is written with its type, the
         // print-service options nested in it without.
         return make<tns1_ArrayOfVelmoraRequestAppModelFile>([](auto& list) {
           list.addVelmoraRequestAppModelFile(make<tns1_VelmoraRequestAppModelFile>([](auto& f) {
             f.setPrintServiceOptions(std::make_shared<tns1_ArrayOfVelmoraPrintServiceOption>());
             f.PrintServiceOptions()->addVelmoraPrintServiceOption(
                 make<tns1_VelmoraPrintServiceOption>([](auto& o) { o.setPrintOptionId(1); }));
             f.setPrintStyle(QStringLiteral("fine"));
             f.setRaftRequired(SoapBoolean(true));
             f.setBase64Data(QStringLiteral("QQ=="));
             f.setXmlData(QStringLiteral("x"));
           }));
         });
       },
       "ItemFiles", "",
       "<tns1:ItemFiles><tns1:VelmoraRequestAppModelFile xsi:type=\"tns1:VelmoraRequestAppModelFile\">"
       "<tns1:XmlData>x</tns1:XmlData><tns1:Base64Data>QQ==</tns1:Base64Data><tns1:RaftRequired>true"
       "</tns1:RaftRequired><tns1:PrintStyle>fine</tns1:PrintStyle><tns1:PrintServiceOptions>"
       "<tns1:VelmoraPrintServiceOption><tns1:PrintOptionId>1</tns1:PrintOptionId></tns1:VelmoraPrintServiceOption>"
       "</tns1:PrintServiceOptions></tns1:VelmoraRequestAppModelFile></tns1:ItemFiles>"},
      {"internal add-to-app request, nothing set",
       [] { return std::make_shared<tns1_VelmoraRequestModelAddToAppInternal>(); }, "Request", "",
       "<tns1:Request xsi:type=\"tns1:VelmoraRequestModelAddToAppInternal\"/>"},
      {"internal add-to-app request, model type 6 and the text after it",
       [] {
         return make<tns1_VelmoraRequestModelAddToAppInternal>([](auto& r) {
           r.setItemXmlData(QStringLiteral("d"));
           // 6 has no text, so ModelType is an empty element. It still holds its place between
           // ItemFiles and ItemXmlData, and the text after it is written as usual.
           r.setModelType(6);
           r.setItemFiles(std::make_shared<tns1_ArrayOfVelmoraRequestAppModelFile>());
         });
       },
       "Request", "",
       "<tns1:Request xsi:type=\"tns1:VelmoraRequestModelAddToAppInternal\"><tns1:ItemFiles/><tns1:ModelType/>"
       "<tns1:ItemXmlData>d</tns1:ItemXmlData></tns1:Request>"},
      {"partner request ends with its model type",
       [] {
         // This request has ModelType as its last written element, after TemporaryModelFile,
         // unlike the internal request above, where ItemXmlData follows it.
         return make<tns1_VelmoraRequestModelAddToAppPartner>([](auto& r) {
           r.setModelType(5);
           r.setTemporaryModelFile(SoapBoolean(true));
           r.setName(QStringLiteral("n"));
         });
       },
       "Request", "",
       "<tns1:Request xsi:type=\"tns1:VelmoraRequestModelAddToAppPartner\"><tns1:Name>n</tns1:Name>"
       "<tns1:TemporaryModelFile>true</tns1:TemporaryModelFile><tns1:ModelType>Korvo</tns1:ModelType></tns1:Request>"},
      {"request geometry",
       [] {
         return make<tns1_VelmoraRequestGeometry>([](auto& g) {
           g.setPrintable(SoapBoolean(false));
           g.setUnit(7);
           // The whole number is written without a decimal point: 12, not 12.0.
           g.setVolume(12);
         });
       },
       "Geometry", "",
       "<tns1:Geometry xsi:type=\"tns1:VelmoraRequestGeometry\"><tns1:Volume>12</tns1:Volume><tns1:Unit>Meters"
       "</tns1:Unit><tns1:Printable>false</tns1:Printable></tns1:Geometry>"},
      {"item general information, every field",
       [] {
         // The ten setters run in exactly the reverse of the written order, so no element can land
         // in its place by accident.
         return make<tns1_VelmoraRequestItemGeneralInformation>([](auto& r) {
           r.setDescriptionShort(QStringLiteral("short"));
           r.setTags(QStringLiteral("t"));
           r.setStatusId(4);
           r.setDescriptionLong(QStringLiteral("long"));
           // A different field from CurrencyId, apart from it by the case of one letter, and
           // written further down. The next row sets it to 0 and still expects the element, since
           // 0 leaves out an enumeration but not a plain number.
           r.setCurrencyID(3);
           r.setSubCategoryId(2);
           r.setCategoryId(1);
           r.setName(QStringLiteral("Vase"));
           r.setXmlData(QStringLiteral("x"));
           r.setCurrencyId(-1);
         });
       },
       "ItemGeneralInformation", "",
       "<tns1:ItemGeneralInformation xsi:type=\"tns1:VelmoraRequestItemGeneralInformation\"><tns1:CurrencyId>-1"
       "</tns1:CurrencyId><tns1:XmlData>x</tns1:XmlData><tns1:Name>Vase</tns1:Name><tns1:CategoryId>1"
       "</tns1:CategoryId><tns1:SubCategoryId>2</tns1:SubCategoryId><tns1:CurrencyID>3</tns1:CurrencyID>"
       "<tns1:DescriptionLong>long</tns1:DescriptionLong><tns1:StatusId>4</tns1:StatusId><tns1:Tags>t</tns1:Tags>"
       "<tns1:DescriptionShort>short</tns1:DescriptionShort></tns1:ItemGeneralInformation>"},
      {"item general information, CurrencyID alone",
       [] { return make<tns1_VelmoraRequestItemGeneralInformation>([](auto& r) { r.setCurrencyID(0); }); }, "I", "",
       "<tns1:I xsi:type=\"tns1:VelmoraRequestItemGeneralInformation\"><tns1:CurrencyID>0</tns1:CurrencyID></tns1:I>"},
      {"item property types",
       [] {
         return make<tns1_ArrayOfVelmoraResponseItemProperty>([](auto& list) {
           // The three outcomes again, now inside list items: 0 leaves ItemPropertyType out, 3
           // writes KorvoColor and 7 an empty element. It stands between Reference and Name each
           // time.
           for (int type : {0, 3, 7}) {
             list.addVelmoraResponseItemProperty(make<tns1_VelmoraResponseItemProperty>([=](auto& p) {
               p.setName(QStringLiteral("n"));
               p.setItemPropertyType(type);
               p.setReference(QStringLiteral("r"));
             }));
           }
         });
       },
       "P", "",
       "<tns1:P><tns1:VelmoraResponseItemProperty><tns1:Reference>r</tns1:Reference><tns1:Name>n</tns1:Name>"
       "</tns1:VelmoraResponseItemProperty><tns1:VelmoraResponseItemProperty><tns1:Reference>r</tns1:Reference>"
       "<tns1:ItemPropertyType>KorvoColor</tns1:ItemPropertyType><tns1:Name>n</tns1:Name>"
       "</tns1:VelmoraResponseItemProperty><tns1:VelmoraResponseItemProperty><tns1:Reference>r</tns1:Reference>"
       "<tns1:ItemPropertyType/><tns1:Name>n</tns1:Name></tns1:VelmoraResponseItemProperty></tns1:P>"},
      {"item model file, base elements first",
       [] {
         // Moxtral is the first field set and the last one written, after Name, FileType and
         // Geometry.
         return make<tns1_VelmoraResponseItemModelFile>([](auto& f) {
           f.setMoxtral(SoapBoolean(true));
           f.setGeometry(make<tns1_VelmoraResponseGeometry>([](auto& g) { g.setUnits(5); }));
           // Written as the number 2, because this field is a plain integer; the geometry's Units,
           // by contrast, turns 5 into Millimeters.
           f.setFileType(2);
           f.setName(QStringLiteral("m.stl"));
         });
       },
       "F", "",
       "<tns1:F xsi:type=\"tns1:VelmoraResponseItemModelFile\"><tns1:Name>m.stl</tns1:Name><tns1:FileType>2"
       "</tns1:FileType><tns1:Geometry><tns1:Units>Millimeters</tns1:Units></tns1:Geometry><tns1:Moxtral>true"
       "</tns1:Moxtral></tns1:F>"},
      {"texts",
       [] {
         return make<tns1_ArrayOfString>([](auto& list) {
           list.addString(QStringLiteral("Red"));
           // An absent text is skipped like a null record, so the list writes two string elements
           // and not an empty one in the middle.
           list.addString(std::nullopt);
           list.addString(QStringLiteral("Blue"));
         });
       },
       "Colors", "", "<tns1:Colors><tns1:string>Red</tns1:string><tns1:string>Blue</tns1:string></tns1:Colors>"},
      {"print-service options, Korvo only",
       [] {
         // Just one option group is set, and just that group is written. In it, Allow comes before
         // the empty Colors list although Colors is set first.
         return make<tns1_VelmoraPrintServiceOptions>([](auto& o) {
           o.setKorvoPrintOptions(make<tns1_VelmoraPrintOptionParameter>([](auto& p) {
             p.setColors(std::make_shared<tns1_ArrayOfString>());
             p.setAllow(SoapBoolean(false));
           }));
         });
       },
       "VelmoraPrintServiceOptions", "",
       "<tns1:VelmoraPrintServiceOptions><tns1:KorvoPrintOptions><tns1:Allow>false</tns1:Allow><tns1:Colors/>"
       "</tns1:KorvoPrintOptions></tns1:VelmoraPrintServiceOptions>"},
      {"product add message",
       [] {
         // Authorization is written first although it is set last. The message and its
         // Authorization carry no type; the product does.
         return make<tns1_VelmoraProductAdd>([](auto& m) {
           m.setProduct(make<tns1_VelmoraRequestProduct>([](auto& p) { p.setReference(QStringLiteral("p-1")); }));
           m.setAuthorization(std::make_shared<tns1_VelmoraAuthorization>());
         });
       },
       "VelmoraProductAdd", "",
       "<tns1:VelmoraProductAdd><tns1:Authorization/><tns1:Product xsi:type=\"tns1:VelmoraRequestProduct\">"
       "<tns1:Reference>p-1</tns1:Reference></tns1:Product></tns1:VelmoraProductAdd>"},
      {"request property",
       [] {
         // The property has a type attribute, the values in its list have none. Each value fills
         // one field, and the number 3 becomes the text Color.
         return make<tns1_VelmoraRequestProductProperty>([](auto& p) {
           p.setProductPropertyValues(std::make_shared<tns1_ArrayOfVelmoraRequestProductPropertyValue>());
           p.ProductPropertyValues()->addVelmoraRequestProductPropertyValue(
               make<tns1_VelmoraRequestProductPropertyValue>([](auto& v) { v.setPrice(3); }));
           p.ProductPropertyValues()->addVelmoraRequestProductPropertyValue(
               make<tns1_VelmoraRequestProductPropertyValue>([](auto& v) { v.setValue(QStringLiteral("red")); }));
           p.setProductPropertyType(3);
           p.setName(QStringLiteral("Colour"));
           p.setReference(QStringLiteral("r"));
           p.setCurrencyId(1);
         });
       },
       "ProductProperty", "",
       "<tns1:ProductProperty xsi:type=\"tns1:VelmoraRequestProductProperty\"><tns1:CurrencyId>1</tns1:CurrencyId>"
       "<tns1:Reference>r</tns1:Reference><tns1:Name>Colour</tns1:Name><tns1:ProductPropertyType>Color"
       "</tns1:ProductPropertyType><tns1:ProductPropertyValues><tns1:VelmoraRequestProductPropertyValue>"
       "<tns1:Price>3</tns1:Price></tns1:VelmoraRequestProductPropertyValue><tns1:VelmoraRequestProductPropertyValue>"
       "<tns1:Value>red</tns1:Value></tns1:VelmoraRequestProductPropertyValue></tns1:ProductPropertyValues>"
       "</tns1:ProductProperty>"},
      {"response property: the type before the name",
       [] {
         return make<tns1_VelmoraResponseProductPropertyAdd>([](auto& p) {
           p.setName(QStringLiteral("n"));
           // Here 1 is a real value whose text is Undefined, so it is written out. It must not be
           // confused with 0, which writes nothing.
           p.setProductPropertyType(1);
           p.setSuccess(SoapBoolean(true));
         });
       },
       "R", "",
       "<tns1:R xsi:type=\"tns1:VelmoraResponseProductPropertyAdd\"><tns1:Success>true</tns1:Success>"
       "<tns1:ProductPropertyType>Undefined</tns1:ProductPropertyType><tns1:Name>n</tns1:Name></tns1:R>"},
      {"product record: its enumerations last",
       [] {
         // The same number means different things in the two fields: 2 is Packaged as a product
         // type and None as a product status. Both come after ShipDayCount.
         return make<tns1_VelmoraResponseProductGet>([](auto& p) {
           p.setProductStatus(2);
           p.setProductType(2);
           p.setShipDayCount(3);
         });
       },
       "P", "",
       "<tns1:P xsi:type=\"tns1:VelmoraResponseProductGet\"><tns1:ShipDayCount>3</tns1:ShipDayCount>"
       "<tns1:ProductType>Packaged</tns1:ProductType><tns1:ProductStatus>None</tns1:ProductStatus></tns1:P>"},
      {"product record: type 4",
       [] { return make<tns1_VelmoraResponseProductGet>([](auto& p) { p.setProductType(4); }); }, "P", "",
       "<tns1:P xsi:type=\"tns1:VelmoraResponseProductGet\"><tns1:ProductType/></tns1:P>"},
      {"product update request",
       [] {
         // Offering is set second and written first. It carries its type, while the dimensions
         // beside it don't.
         return make<tns1_VelmoraRequestProductUpdate>([](auto& r) {
           r.setProductDimensions(make<tns1_VelmoraRequestDimensions>([](auto& d) { d.setBoxHeight(2); }));
           r.setOffering(make<tns1_VelmoraRequestItemOffering>([](auto& o) {
             o.setAllowSale(SoapBoolean(true));
             o.setCurrencyId(5);
           }));
         });
       },
       "Product", "",
       "<tns1:Product xsi:type=\"tns1:VelmoraRequestProductUpdate\"><tns1:Offering xsi:type=\"tns1:"
       "VelmoraRequestItemOffering\"><tns1:CurrencyId>5</tns1:CurrencyId><tns1:AllowSale>true</tns1:AllowSale>"
       "</tns1:Offering><tns1:ProductDimensions><tns1:BoxHeight>2</tns1:BoxHeight></tns1:ProductDimensions>"
       "</tns1:Product>"},
      {"app add request, every field",
       [=] {
         // All thirteen fields, set in the reverse of their written order.
         return make<tns1_VelmoraRequestAppAddInternal>([=](auto& r) {
           r.setPrintable(SoapBoolean(true));
           r.setCloudPrintCommissionPercentage(12.5);
           r.setAppPermissionLevel(6);
           // The numbers run one ahead of the names: 11 is Level10, and 2, in the next row, is
           // Level1.
           r.setAppLevel(11);
           r.setAppType(3);
           r.setAppStatus(3);
           r.setAppURLProduction(QStringLiteral("p"));
           r.setAppURLStaging(QStringLiteral("s"));
           r.setAppURLDevelopment(QStringLiteral("d"));
           r.setTitle(QStringLiteral("t"));
           // An identifier with nothing set still writes its element, with the type attribute and
           // no content.
           r.setAccountIdentifier(make<tns1_VelmoraRequestAccountIdentifier>([](auto&) {}));
           r.setXmlData(QStringLiteral("x"));
           r.setCurrencyId(1);
         });
       },
       "Request", "",
       "<tns1:Request xsi:type=\"tns1:VelmoraRequestAppAddInternal\"><tns1:CurrencyId>1</tns1:CurrencyId>"
       "<tns1:XmlData>x</tns1:XmlData><tns1:AccountIdentifier xsi:type=\"tns1:VelmoraRequestAccountIdentifier\"/>"
       "<tns1:Title>t</tns1:Title><tns1:AppURLDevelopment>d</tns1:AppURLDevelopment><tns1:AppURLStaging>s"
       "</tns1:AppURLStaging><tns1:AppURLProduction>p</tns1:AppURLProduction><tns1:AppStatus>Development"
       "</tns1:AppStatus><tns1:AppType>Web</tns1:AppType><tns1:AppLevel>Level10</tns1:AppLevel>"
       "<tns1:AppPermissionLevel>ECommerce</tns1:AppPermissionLevel><tns1:CloudPrintCommissionPercentage>12.5"
       "</tns1:CloudPrintCommissionPercentage><tns1:Printable>true</tns1:Printable></tns1:Request>"},
      {"app update request: production, staging, development",
       [] {
         // The three addresses run production, staging, development, the opposite of the add
         // request above, so code that handles one request can't be copied to the other by
         // position.
         return make<tns1_VelmoraRequestAppUpdateInternal>([](auto& r) {
           r.setDevelopmentUrl(QStringLiteral("d"));
           r.setStagingUrl(QStringLiteral("s"));
           r.setProductionUrl(QStringLiteral("p"));
           // A negative number is treated like one past the end: it has no text, so the element is
           // written empty.
           r.setAppStatus(-1);
           r.setAppLevel(2);
           r.setAppReference(QStringLiteral("a"));
         });
       },
       "Request", "",
       "<tns1:Request xsi:type=\"tns1:VelmoraRequestAppUpdateInternal\"><tns1:AppReference>a</tns1:AppReference>"
       "<tns1:AppStatus/><tns1:AppLevel>Level1</tns1:AppLevel><tns1:ProductionUrl>p</tns1:ProductionUrl>"
       "<tns1:StagingUrl>s</tns1:StagingUrl><tns1:DevelopmentUrl>d</tns1:DevelopmentUrl></tns1:Request>"},
      {"address with an empty state",
       [] {
         return make<tns1_VelmoraRequestAddress>([](auto& a) {
           a.setZip(QStringLiteral("1"));
           // The empty state is kept as an element with its type, between City and Zip; the
           // address around it carries none.
           a.setState(std::make_shared<tns1_VelmoraRequestState>());
           a.setCity(QStringLiteral("c"));
         });
       },
       "Address", "",
       "<tns1:Address><tns1:City>c</tns1:City><tns1:State xsi:type=\"tns1:VelmoraRequestState\"/>"
       "<tns1:Zip>1</tns1:Zip></tns1:Address>"},
      {"order line: quantity and status",
       [] {
         // Shows the two elements alone, so neither depends on the many other fields of an order
         // line. Status 3 is Processing.
         return make<tns1_VelmoraRequestOrderItem>([](auto& l) {
           l.setOrderItemStatus(3);
           l.setQuantity(2);
         });
       },
       "Line", "",
       "<tns1:Line xsi:type=\"tns1:VelmoraRequestOrderItem\"><tns1:Quantity>2</tns1:Quantity><tns1:OrderItemStatus>"
       "Processing</tns1:OrderItemStatus></tns1:Line>"},
      {"order line: the item's elements first",
       [=] {
         return make<tns1_VelmoraRequestOrderItem>([=](auto& l) {
           l.setShipDate(when);
           l.setProductType(7);
           // ItemXmlData and XmlData are separate fields. XmlData belongs to the item's elements,
           // which come first, and ItemXmlData follows after Total; the values "own" and "base"
           // tell them apart.
           l.setItemXmlData(QStringLiteral("own"));
           l.setTotal(10);
           l.setXmlData(QStringLiteral("base"));
           l.setName(QStringLiteral("n"));
           l.setItemType(2);
         });
       },
       "Line", "",
       "<tns1:Line xsi:type=\"tns1:VelmoraRequestOrderItem\"><tns1:ItemType>Model</tns1:ItemType><tns1:Name>n"
       "</tns1:Name><tns1:XmlData>base</tns1:XmlData><tns1:Total>10</tns1:Total><tns1:ItemXmlData>own"
       "</tns1:ItemXmlData><tns1:ProductType/><tns1:ShipDate>2014-05-06T13:45:00Z</tns1:ShipDate></tns1:Line>"},
      {"e-commerce item, gift card",
       [] { return make<tns1_VelmoraRequesECommerceItem>([](auto& i) { i.setItemType(6); }); }, "Item", "",
       "<tns1:Item><tns1:ItemType>GiftCard</tns1:ItemType></tns1:Item>"},
      {"transaction mode 0", [] { return std::make_shared<tns1_VelmoraRequestOrderTransaction>(); }, "OrderTransaction",
       "", "<tns1:OrderTransaction/>"},
      {"card transaction, only the number",
       [] {
         // The unset mode is left out. The card class writes its type, while the plain transaction
         // in the row above writes none.
         return make<tns1_VelmoraRequestOrderTransactionCreditCard>(
             [](auto& c) { c.setCardNumber(QStringLiteral("4111")); });
       },
       "OrderTransaction", "",
       "<tns1:OrderTransaction xsi:type=\"tns1:VelmoraRequestOrderTransactionCreditCard\"><tns1:CardNumber>4111"
       "</tns1:CardNumber></tns1:OrderTransaction>"},
      {"order: CurrencyID and a card transaction",
       [] {
         return make<tns1_VelmoraRequestOrder>([](auto& o) {
           // The field is declared as a plain transaction, so the type attribute is what tells the
           // receiver that a card follows. The inherited mode, 3 for CreditCard, comes before the
           // card's own CVCNumber.
           o.setOrderTransaction(make<tns1_VelmoraRequestOrderTransactionCreditCard>([](auto& c) {
             c.setCVCNumber(QStringLiteral("123"));
             c.setOrderTransactionMode(3);
           }));
           o.setCurrencyID(2);
         });
       },
       "Order", "",
       "<tns1:Order><tns1:CurrencyID>2</tns1:CurrencyID><tns1:OrderTransaction xsi:type=\"tns1:"
       "VelmoraRequestOrderTransactionCreditCard\"><tns1:OrderTransactionMode>CreditCard</tns1:OrderTransactionMode>"
       "<tns1:CVCNumber>123</tns1:CVCNumber></tns1:OrderTransaction></tns1:Order>"},
      {"model add-to-app and order: three parts",
       [] {
         // The parts are set in the reverse of the order they must be written in: Authorization,
         // the model request, then the order request. Both requests carry their type.
         return make<tns1_VelmoraModelAddToAppAndECommerceOrder>([](auto& m) {
           m.setECommerceOrderRequest(make<tns1_VelmoraRequestECommerceOrder>([](auto& r) {
             r.setAnonymoususer(QStringLiteral("guest"));
             r.setOrder(std::make_shared<tns1_VelmoraRequestOrder>());
           }));
           m.setModelAddToAppRequest(std::make_shared<tns1_VelmoraRequestModelAddToAppInternal>());
           m.setAuthorization(std::make_shared<tns1_VelmoraAuthorization>());
         });
       },
       "VelmoraModelAddToAppAndECommerceOrder", "",
       "<tns1:VelmoraModelAddToAppAndECommerceOrder><tns1:Authorization/><tns1:ModelAddToAppRequest xsi:type=\"tns1:"
       "VelmoraRequestModelAddToAppInternal\"/><tns1:ECommerceOrderRequest xsi:type=\"tns1:VelmoraRequestECommerceOrder"
       "\"><tns1:Order/><tns1:Anonymoususer>guest</tns1:Anonymoususer></tns1:ECommerceOrderRequest>"
       "</tns1:VelmoraModelAddToAppAndECommerceOrder>"},
      {"sales tax: the address carries no type",
       [] {
         // Type attributes follow the class of each element, so the typed request can hold an
         // untyped address.
         return make<tns1_VelmoraRequestECommerceSalesTaxPercentageGet>(
             [](auto& r) { r.setAddress(std::make_shared<tns1_VelmoraRequestAddress>()); });
       },
       "Request", "",
       "<tns1:Request xsi:type=\"tns1:VelmoraRequestECommerceSalesTaxPercentageGet\"><tns1:Address/></tns1:Request>"},
      {"tax entry",
       [] {
         return make<tns1_VelmoraResponseSalesTax>([](auto& t) {
           // A fraction is written with the digits it needs, 7.25, and the type, 4 for Shipping,
           // comes first although it is set second.
           t.setSalesTaxPercentage(7.25);
           t.setTaxType(4);
         });
       },
       "T", "",
       "<tns1:T><tns1:TaxType>Shipping</tns1:TaxType><tns1:SalesTaxPercentage>7.25</tns1:SalesTaxPercentage></tns1:T>"},
      {"shipping line",
       [] {
         // In this class XmlData is the last element, whereas many of the requests above have it
         // near the front. Item type 7 is Print and product type 2 is Packaged.
         return make<tns1_VelmoraRequestECommerceShippingOrderItem>([](auto& l) {
           l.setXmlData(QStringLiteral("x"));
           l.setPrintOptionId(1);
           l.setProductType(2);
           l.setItemType(7);
         });
       },
       "L", "",
       "<tns1:L><tns1:ItemType>Print</tns1:ItemType><tns1:ProductType>Packaged</tns1:ProductType>"
       "<tns1:PrintOptionId>1</tns1:PrintOptionId><tns1:XmlData>x</tns1:XmlData></tns1:L>"},
      {"order-status message: an untyped request",
       [] {
         return make<tns1_VelmoraECommerceOrderStatusGetInternal>([](auto& m) {
           // This request carries no type attribute, unlike the Request of the other operations
           // shown in the table.
           m.setRequest(make<tns1_VelmoraRequestECommerceOrderStatusGet>(
               [](auto& r) { r.setOrderReference(QStringLiteral("o-1")); }));
           m.setAuthorization(std::make_shared<tns1_VelmoraAuthorization>());
         });
       },
       "VelmoraECommerceOrderStatusGetInternal", "",
       "<tns1:VelmoraECommerceOrderStatusGetInternal><tns1:Authorization/><tns1:Request><tns1:OrderReference>o-1"
       "</tns1:OrderReference></tns1:Request></tns1:VelmoraECommerceOrderStatusGetInternal>"},
      {"order-status response",
       [] {
         return make<tns1_VelmoraResponseECommerceOrderStatusGet>([](auto& r) {
           // The angle brackets test escaping: they must come out as &lt; and &gt;, or the text
           // would read as an element.
           r.setOrderStatus(QStringLiteral("Shipped <today>"));
           r.setXmlData(QStringLiteral("x"));
           r.setSuccess(SoapBoolean(true));
         });
       },
       "R", "",
       "<tns1:R xsi:type=\"tns1:VelmoraResponseECommerceOrderStatusGet\"><tns1:Success>true</tns1:Success>"
       "<tns1:XmlData>x</tns1:XmlData><tns1:OrderStatus>Shipped &lt;today&gt;</tns1:OrderStatus></tns1:R>"},
  };
  for (const WriteCase& c : cases) {
    // The record lives until the end of this full expression, long enough for the text to be made
    // from it.
    EXPECT_EQ(written(*c.record(), c.name, c.prefix), c.expected) << c.what;
  }
}

// Reading is exact in case and spacing. Whatever doesn't match a text becomes 0, the same number
// that makes writing leave the element out.
TEST_F(PlatformRecordsTest, EnumerationsReadOnlyTheirExactTexts) {
  // Pairs the two conversion functions of one enumeration with a text and the number expected for
  // it; 0 stands for a text that isn't recognised.
  struct Case {
    std::function<int(const QString&)> fromText;
    std::function<QString(int)> toText;
    const char* text;
    int value;
  };
  // Next to real texts stand near misses: another case ("username"), a space at either end ("Token
  // ", " None"), a name past the last level ("Level11") and an empty text. Undefined is a text for
  // the product status, where it gives 1, but not for the product type, where it gives 0.
  const Case cases[] = {
      {tns1_VelmoraAccountIdentifierType_enumFromString, tns1_VelmoraAccountIdentifierType_stringFromEnum, "UserName",
       3},
      {tns1_VelmoraAccountIdentifierType_enumFromString, tns1_VelmoraAccountIdentifierType_stringFromEnum, "username",
       0},
      {tns1_VelmoraAccountIdentifierType_enumFromString, tns1_VelmoraAccountIdentifierType_stringFromEnum, "Token ", 0},
      {tns1_VelmoraGender_enumFromString, tns1_VelmoraGender_stringFromEnum, "NotSpecified", 2},
      {tns1_VelmoraGender_enumFromString, tns1_VelmoraGender_stringFromEnum, "male", 0},
      {tns1_VelmoraAccountStatus_enumFromString, tns1_VelmoraAccountStatus_stringFromEnum, "SocialLogin", 7},
      {tns1_VelmoraAccountStatus_enumFromString, tns1_VelmoraAccountStatus_stringFromEnum, "Active ", 0},
      {tns1_VelmoraModelType_enumFromString, tns1_VelmoraModelType_stringFromEnum, "Korvo", 5},
      {tns1_VelmoraModelType_enumFromString, tns1_VelmoraModelType_stringFromEnum, " None", 0},
      {tns1_Unit_enumFromString, tns1_Unit_stringFromEnum, "Meters", 7},
      {tns1_VelmoraItemPropertyType_enumFromString, tns1_VelmoraItemPropertyType_stringFromEnum, "FlintorColor", 6},
      {tns1_VelmoraProductPropertyType_enumFromString, tns1_VelmoraProductPropertyType_stringFromEnum, "Color", 3},
      {tns1_VelmoraProductPropertyType_enumFromString, tns1_VelmoraProductPropertyType_stringFromEnum, "", 0},
      {tns1_VelmoraProductType_enumFromString, tns1_VelmoraProductType_stringFromEnum, "None", 1},
      {tns1_VelmoraProductType_enumFromString, tns1_VelmoraProductType_stringFromEnum, "Undefined", 0},
      {tns1_VelmoraProductStatus_enumFromString, tns1_VelmoraProductStatus_stringFromEnum, "None", 2},
      {tns1_VelmoraProductStatus_enumFromString, tns1_VelmoraProductStatus_stringFromEnum, "Undefined", 1},
      {tns1_VelmoraAppStatus_enumFromString, tns1_VelmoraAppStatus_stringFromEnum, "None", 2},
      {tns1_VelmoraAppLevel_enumFromString, tns1_VelmoraAppLevel_stringFromEnum, "Level10", 11},
      {tns1_VelmoraAppLevel_enumFromString, tns1_VelmoraAppLevel_stringFromEnum, "Level1", 2},
      {tns1_VelmoraAppLevel_enumFromString, tns1_VelmoraAppLevel_stringFromEnum, "Level11", 0},
      {tns1_VelmoraAppPermissionLevel_enumFromString, tns1_VelmoraAppPermissionLevel_stringFromEnum, "Ecommerce", 0},
      {tns1_VelmoraAppType_enumFromString, tns1_VelmoraAppType_stringFromEnum, "Device", 4},
      {tns1_VelmoraItemType_enumFromString, tns1_VelmoraItemType_stringFromEnum, "Creation", 8},
      {tns1_VelmoraItemType_enumFromString, tns1_VelmoraItemType_stringFromEnum, "giftCard", 0},
      {tns1_VelmoraOrderItemStatus_enumFromString, tns1_VelmoraOrderItemStatus_stringFromEnum, "PartiallyShipped", 5},
      {tns1_VelmoraOrderItemStatus_enumFromString, tns1_VelmoraOrderItemStatus_stringFromEnum, "shipped", 0},
      {tns1_VelmoraOrderTransactionMode_enumFromString, tns1_VelmoraOrderTransactionMode_stringFromEnum, "PO", 7},
      {tns1_VelmoraOrderTransactionMode_enumFromString, tns1_VelmoraOrderTransactionMode_stringFromEnum, "check", 0},
      {tns1_VelmoraSalesTaxType_enumFromString, tns1_VelmoraSalesTaxType_stringFromEnum, "Physical", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.fromText(QString::fromUtf8(c.text)), c.value) << c.text;
    // The way back is checked just for recognised texts, because 0 has no text to return to.
    if (c.value != 0) {
      EXPECT_EQ(c.toText(c.value), QString::fromUtf8(c.text));
    }
  }
  // Numbers without a text on either side of the range: 8 is one past Meters, and 0 and -1 lie
  // below the first entry. All give an empty string.
  EXPECT_EQ(tns1_Unit_stringFromEnum(8), QString());
  EXPECT_EQ(tns1_VelmoraModelType_stringFromEnum(0), QString());
  EXPECT_EQ(tns1_VelmoraAppStatus_stringFromEnum(-1), QString());
  // Records read their enumerations through the same texts.
  EXPECT_EQ(read<tns1_VelmoraResponseGeometry>("<G><Units>Millimeters</Units></G>")->Units(), tns1_Unit_Millimeters);
  EXPECT_EQ(read<tns1_VelmoraResponseModelGet>("<R><ModelType>TrueColor</ModelType></R>")->ModelType(), 4);
  // Both elements hold the text None, which is 1 as a product type and 2 as a product status, so
  // this fails if the fields were read through each other's table.
  EXPECT_EQ(read<tns1_VelmoraResponseProductGet>("<P><ProductType>None</ProductType><ProductStatus>None"
                                                 "</ProductStatus></P>")
                ->ProductStatus(),
            tns1_VelmoraProductStatus_None);
  // An empty element reads as 0, like an unknown text.
  EXPECT_EQ(read<tns1_VelmoraRequestECommerceShippingOrderItem>("<L><ProductType>Software</ProductType><ItemType/></L>")
                ->ItemType(),
            0);
}

TEST_F(PlatformRecordsTest, RepliesReadIntoTheDeclaredOrTheNamedClass) {
  // Fields without a type attribute read as their declared class.
  const auto address = read<tns1_VelmoraResponseAddress>(
      "<A><Name>ignored</Name><Country><Name>US</Name><CountryCode>x</CountryCode></Country>"
      "<State><Code>OH</Code><CountryCode>US</CountryCode></State></A>");
  // The reply has no type attributes at all, so the nested classes can only come from the
  // declarations of the fields.
  ASSERT_TRUE(address->Country() && address->State());
  EXPECT_EQ(address->Country()->Name(), QStringLiteral("US"));
  EXPECT_EQ(address->State()->CountryCode(), QStringLiteral("US"));

  // CurrencyId and CurrencyID are two fields; names differing by a letter are others.
  const auto information =
      read<tns1_VelmoraRequestItemGeneralInformation>("<I><CurrencyId>1</CurrencyId><CurrencyID>2</CurrencyID></I>");
  EXPECT_EQ(information->CurrencyId(), 1);
  EXPECT_EQ(information->CurrencyID(), 2);
  // This class has CurrencyID alone, and an element called CurrencyId must not fill it.
  EXPECT_FALSE(read<tns1_VelmoraResponseItemGeneralInformation>("<I><CurrencyId>1</CurrencyId></I>")->CurrencyID());
  // The field behind this getter isn't filled by an element called CurrencyId.
  EXPECT_FALSE(read<tns1_VelmoraResponse>("<R><CurrencyDetails><CurrencyId>1</CurrencyId></CurrencyDetails></R>")
                   ->CurrencyDetails()
                   ->fCurrencyId());

  // Lists: an empty element is an empty list, a missing one no list;
  // items of other names and of unknown classes are left out.
  const auto account = read<tns1_VelmoraResponseAccountGetInternal>(
      "<R><Success>true</Success><Comments/><AccountStatus>active</AccountStatus></R>");
  ASSERT_TRUE(account->Comments());
  EXPECT_TRUE(account->Comments()->VelmoraResponseComment().empty());
  // The reply says "active" in lower case, which isn't an exact text, so the status reads as 0 and
  // the rest of the record is unaffected.
  EXPECT_EQ(account->AccountStatus(), 0);
  EXPECT_EQ(account->Success(), SoapBoolean(true));
  // A missing list reads as null, in contrast to the empty Comments above, so code that walks a
  // list has to check for null first.
  EXPECT_FALSE(read<tns1_VelmoraResponseGetPriceEstimateInternal>("<R/>")->Prices());
  const auto model = read<tns1_VelmoraResponseModelGet>(
      "<R><ItemModelFiles><VelmoraResponseItemModelFile><Name>1</Name></VelmoraResponseItemModelFile><Other/>"
      "<VelmoraResponseItemModelFile i:type=\"p:NoSuchClass\"/><VelmoraResponseItemModelFile><Name>2</Name>"
      "<Geometry><Units>Inches</Units></Geometry></VelmoraResponseItemModelFile></ItemModelFiles>"
      "<Thumbnail><Image><URLTiny>t</URLTiny></Image></Thumbnail></R>");
  ASSERT_TRUE(model->ItemModelFiles());
  const auto files = model->ItemModelFiles()->VelmoraResponseItemModelFile();
  // Of the four children two survive: Other has the wrong name, and NoSuchClass isn't registered.
  // Neither stops the reading, and the later item moves up to index 1.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1]->Name(), QStringLiteral("2"));
  // Unit texts are also converted at this depth, inside a record inside a list item.
  EXPECT_EQ(files[1]->Geometry()->Units(), tns1_Unit_Inches);
  ASSERT_TRUE(model->Thumbnail() && model->Thumbnail()->Image());
  EXPECT_EQ(model->Thumbnail()->Image()->URLTiny(), QStringLiteral("t"));

  // A type attribute names the class, under whatever prefix the reply binds.
  const auto update = read<tns1_VelmoraModelFileUpdateInternalResponse>(
      "<W><VelmoraModelFileUpdateInternalResult><Reference>r</Reference></VelmoraModelFileUpdateInternalResult></W>");
  // Without a type attribute the field takes its declared class, which the descriptor's name
  // confirms.
  EXPECT_EQ(update->VelmoraModelFileUpdateInternalResult()->soapType().className,
            std::string("tns1_VelmoraResponseModelFileUpdateInternal"));
  EXPECT_EQ(update->VelmoraModelFileUpdateInternalResult()->Reference(), QStringLiteral("r"));
  const auto base = read<tns1_VelmoraModelFileUpdateInternalResponse>(
      "<W><VelmoraModelFileUpdateInternalResult i:type=\"p:VelmoraResponseReference\"><Reference>r</Reference>"
      "</VelmoraModelFileUpdateInternalResult></W>");
  // The wrapper declares the derived class: its base does not fit.
  EXPECT_FALSE(base->VelmoraModelFileUpdateInternalResult());
  const auto details = read<tns2_ValidationFault>(
      "<F><Details><ValidationDetail i:type=\"v:ValidationDetail\"><Key>k</Key><Tag>t</Tag></ValidationDetail>"
      "<ValidationDetail><Message>m</Message></ValidationDetail></Details></F>");
  ASSERT_TRUE(details->Details());
  // One item names its class through the reply's own prefix v and the other has no type attribute;
  // both are accepted as the same class.
  ASSERT_EQ(details->Details()->ValidationDetail().size(), 2u);
  EXPECT_EQ(details->Details()->ValidationDetail()[0]->Tag(), QStringLiteral("t"));
  EXPECT_EQ(read<tns2_ValidationFault>("<F><Details/></F>")->Details()->ValidationDetail().size(), 0u);

  // A transaction reads as a card only when its type says so.
  const auto plain = read<tns1_VelmoraRequestOrder>(
      "<O><OrderTransaction><OrderTransactionMode>PayPal</OrderTransactionMode><NameOnCard>A</NameOnCard>"
      "</OrderTransaction><CurrencyId>1</CurrencyId></O>");
  ASSERT_TRUE(plain->OrderTransaction());
  // The reply holds a NameOnCard element, but the presence of a card's field doesn't make the
  // record a card.
  EXPECT_FALSE(std::dynamic_pointer_cast<tns1_VelmoraRequestOrderTransactionCreditCard>(plain->OrderTransaction()));
  EXPECT_EQ(plain->OrderTransaction()->OrderTransactionMode(), tns1_VelmoraOrderTransactionMode_PayPal);
  // The order has CurrencyID; the reply's CurrencyId is another name and leaves it unset.
  EXPECT_FALSE(plain->CurrencyID());
  const auto card = read<tns1_VelmoraRequestOrder>(
      "<O><OrderTransaction i:type=\"p:VelmoraRequestOrderTransactionCreditCard\"><NameOnCard>A</NameOnCard>"
      "</OrderTransaction></O>");
  // The getter returns the declared base class, so the card's own fields are reached by a checked
  // cast, which gives null for a plain transaction.
  const auto cardTransaction =
      std::dynamic_pointer_cast<tns1_VelmoraRequestOrderTransactionCreditCard>(card->OrderTransaction());
  ASSERT_TRUE(cardTransaction);
  EXPECT_EQ(cardTransaction->NameOnCard(), QStringLiteral("A"));

  // Texts lists; an order line's two XmlData elements; a result named by its type.
  const auto order = read<tns1_VelmoraReponseECommerceOrder>(
      "<R><References><string>a</string><string/><string>b</string></References></R>");
  ASSERT_TRUE(order->References());
  // Three string elements are read and the empty one in the middle is dropped, so positions in the
  // list needn't match positions in the reply.
  EXPECT_EQ(order->References()->string().size(), 2u);
  EXPECT_FALSE(order->WorkOrderReferences());
  const auto line = read<tns1_VelmoraRequestOrderItem>(
      "<L><ItemXmlData>own</ItemXmlData><XmlData>base</XmlData><ShipDate>2014-05-06</ShipDate></L>");
  // The reply puts ItemXmlData ahead of XmlData, the reverse of the written order, so each must be
  // found by its name and not by its place.
  EXPECT_EQ(line->XmlData(), QStringLiteral("base"));
  EXPECT_EQ(line->ItemXmlData(), QStringLiteral("own"));
  // A date without a time reads as midnight, and with no zone given the expected value is in local
  // time.
  EXPECT_EQ(line->ShipDate(), QDateTime(QDate(2014, 5, 6), QTime(0, 0)));
  // The class is registered under the spelling VelmoraResponsCreationAddToApp, and the type
  // attribute has to match it letter for letter.
  const auto wrapper = read<tns1_VelmoraCreationAddToAppResponse>(
      "<W><VelmoraCreationAddToAppResult i:type=\"p:VelmoraResponsCreationAddToApp\"><CreationReference>c"
      "</CreationReference></VelmoraCreationAddToAppResult></W>");
  ASSERT_TRUE(wrapper->VelmoraCreationAddToAppResult());
  EXPECT_EQ(wrapper->VelmoraCreationAddToAppResult()->CreationReference(), QStringLiteral("c"));
  // This message calls its part Product, so an element named Request is ignored and the field
  // stays null.
  EXPECT_FALSE(read<tns1_VelmoraProductDelete>("<M><Request/></M>")->Product());
  // An empty wrapper gives a record whose result is null, so a caller has to check the result as
  // well as the wrapper.
  EXPECT_FALSE(read<tns1_VelmoraAppGetInternalResponse>("<W/>")->VelmoraAppGetInternalResult());
}

TEST_F(PlatformRecordsTest, EveryRegisteredClassReadsBackWhatItWrites) {
  // Pins the number of registered classes. The round trip below covers whatever the list contains,
  // so a class missing from the list would otherwise go unnoticed.
  EXPECT_EQ(VelmoraPlatformWS_types().size(), 179u);
  // Writes and reads each listed class under the same three prefixes that the table above uses,
  // which catches classes that no row there covers.
  ws_test::expectEveryClassReadsBackWhatItWrites(VelmoraPlatformWS_types(), kDeclarations);
}

}  // namespace platform_records
