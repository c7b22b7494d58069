// The record engine over the app service's generated records: writing,
// reading, type attributes, lists, enumerations, and a round trip of every
// registered class.
#include <gtest/gtest.h>

#include <QTimeZone>

#include <libxml/tree.h>

#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"
#include "app/webservices/runtime/SoapTypeRegistry.h"
#include "tests/app/webservices/ws_test_support.h"

namespace {

constexpr const char* kAppNamespace = "http://api.velmora.com/VelmoraAppWS";
// The prefixes a and tns1 name the same URI, so elements written with tns1 can be parsed here, and
// a type such as a:VelmoraResponse is judged by its namespace and not by its prefix. No default
// namespace is declared, which leaves unprefixed names in no namespace; one of the type attribute
// cases depends on that.
constexpr const char* kDeclarations =
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:a=\"http://api.velmora.com/VelmoraAppWS\" xmlns:tns1=\"http://api.velmora.com/VelmoraAppWS\" "
    "xmlns:other=\"http://example.invalid/other\"";

class SoapRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { VelmoraAppWS::registerNamespaces(); }

  // The element a record writes, in a document whose root declares xsi and tns1.
  static std::string written(const SoapRecord& record, const char* name) {
    // The empty prefix leaves the choice to the record: the texts expected below still carry tns1,
    // the prefix declared on the root for the app namespace.
    return ws_test::written(record, name, {}, {{"tns1", kAppNamespace}});
  }

  // Reads T from an element written inside a root that declares xsi, xs,
  // the app namespace as "a" and an unrelated namespace as "other".
  template <class T>
  static std::shared_ptr<T> read(const std::string& element) {
    // The document is freed when this function returns, so the record handed back must hold copies
    // of what it read and no pointers into the tree.
    const SoapXml::Document document =
        ws_test::parse("<root " + std::string(kDeclarations) + ">" + element + "</root>");
    EXPECT_TRUE(document) << element;
    // ASSERT_TRUE works only in functions that return void, hence EXPECT_TRUE followed by an early
    // return.
    if (!document) return nullptr;
    // The root's first child node is taken whatever it is, so element must begin with its tag;
    // leading white space would become a text node and be read in its place.
    return T::deserializeNode(xmlDocGetRootElement(document.get())->children);
  }
};

TEST_F(SoapRecordTest, RecordsWriteBaseFieldsFirstAndOnlyPresentFields) {
  EXPECT_EQ(written(tns1app_VelmoraAuthorization(), "Authorization"), "<tns1:Authorization/>");
  EXPECT_EQ(written(tns1app_VelmoraRequestAccountCreationDetailsGet(), "Request"),
            "<tns1:Request xsi:type=\"tns1:VelmoraRequestAccountCreationDetailsGet\"/>");

  // Token is set before XmlData but written after it: the order comes from the record's type, not
  // from the calls. A null QString still counts as a value and gives an empty element, while a
  // field that was never set gives none.
  tns1app_VelmoraRequestAccountUserNameGet request;
  request.setToken(QStringLiteral("t-1"));
  request.setXmlData(QString());
  EXPECT_EQ(written(request, "Request"),
            "<tns1:Request xsi:type=\"tns1:VelmoraRequestAccountUserNameGet\"><tns1:XmlData/>"
            "<tns1:Token>t-1</tns1:Token></tns1:Request>");

  // DownloadLink is set first and written last, after the fields of the bases. A list that exists
  // but holds nothing still writes its empty ErrorList element.
  tns1app_VelmoraResponseUtilityAppDownloadFile result;  // two levels of bases
  result.setDownloadLink(QStringLiteral("l"));
  result.setSuccess(true);
  result.setErrorList(std::make_shared<tns1app_ArrayOfError>());
  EXPECT_EQ(written(result, "R"),
            "<tns1:R xsi:type=\"tns1:VelmoraResponseUtilityAppDownloadFile\"><tns1:Success>true</tns1:Success>"
            "<tns1:ErrorList/><tns1:DownloadLink>l</tns1:DownloadLink></tns1:R>");
}

TEST_F(SoapRecordTest, TextIsEscapedOnceAndReadBack) {
  // Quotes stay as they are in the output because element text only needs the markup characters
  // escaped. The message holds nothing that looks like an entity, so the extra unescaping on
  // reading changes nothing and the text comes back exactly.
  tns1app_Error error;
  error.setErrorMessage(QStringLiteral("A<B & \"q\" 'x' >"));
  error.setErrorCode(-3);
  const std::string element = written(error, "Error");
  EXPECT_EQ(element,
            "<tns1:Error><tns1:ErrorCode>-3</tns1:ErrorCode>"
            "<tns1:ErrorMessage>A&lt;B &amp; \"q\" 'x' &gt;</tns1:ErrorMessage></tns1:Error>");
  const auto back = read<tns1app_Error>(element);
  EXPECT_EQ(back->ErrorMessage(), QStringLiteral("A<B & \"q\" 'x' >"));
  EXPECT_EQ(back->ErrorCode(), -3);

  // Replies are unescaped once more, and no character data is no text.
  EXPECT_EQ(read<tns1app_Error>("<Error><ErrorMessage>&amp;lt;b&amp;gt;</ErrorMessage></Error>")->ErrorMessage(),
            QStringLiteral("<b>"));
  EXPECT_FALSE(read<tns1app_Error>("<Error><ErrorMessage></ErrorMessage></Error>")->ErrorMessage());
  // The CDATA section and the z after it are separate pieces of character data, and the reader
  // must join them: x<y and z give x<yz.
  EXPECT_EQ(read<tns1app_Error>("<Error><ErrorMessage><![CDATA[x<y]]>z</ErrorMessage></Error>")->ErrorMessage(),
            QStringLiteral("x<yz"));
}

TEST_F(SoapRecordTest, ValuesOfEveryKindReadByTheirRules) {
  // The kinds differ in how they treat bad text: a Success of 1 is no boolean and leaves the field
  // without a value, while a TotalCount of 12abc is read up to the first letter and gives 12.
  const auto response = read<tns1app_VelmoraResponseAccountCreationDetailsGet>(
      "<R><Success>1</Success><TotalCount>12abc</TotalCount><XmlData>x</XmlData></R>");
  EXPECT_FALSE(response->Success());
  EXPECT_EQ(response->TotalCount(), 12);
  EXPECT_EQ(read<tns1app_VelmoraResponse>("<R><Success>True</Success></R>")->Success(), std::nullopt);
  EXPECT_EQ(read<tns1app_VelmoraResponse>("<R><Success>true</Success></R>")->Success(), SoapBoolean(true));
  // An empty element is a value for a number but not for a text: here ErrorCode becomes 0, whereas
  // an empty ErrorMessage stays absent.
  EXPECT_EQ(read<tns1app_Error>("<E><ErrorCode/></E>")->ErrorCode(), 0);  // present, 0

  const auto meta = read<tns1app_VelmoraResponseCreationMetaInfo>(
      "<M><CreationDate>2024-03-05T10:20:30Z</CreationDate><MetaInfoType>Downloaded</MetaInfoType></M>");
  EXPECT_EQ(meta->CreationDate(), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), QTimeZone::utc()));
  EXPECT_EQ(meta->MetaInfoType(), tns1app_VelmoraCreationMetaInfoType_Downloaded);
  EXPECT_FALSE(
      read<tns1app_VelmoraResponseCreationMetaInfo>("<M><CreationDate>soon</CreationDate></M>")->CreationDate());
}

TEST_F(SoapRecordTest, EnumerationsWriteTheirTextOnlyWhenSet) {
  struct Case {
    int units;
    const char* element;
  };
  // Zero means unset and leaves the element out. A number outside the enumeration, such as 8 or
  // -1, counts as set but has no text, so the element is written empty.
  const Case cases[] = {{0, "<tns1:Geometry/>"},
                        {5, "<tns1:Geometry><tns1:Units>Millimeters</tns1:Units></tns1:Geometry>"},
                        {8, "<tns1:Geometry><tns1:Units/></tns1:Geometry>"},
                        {-1, "<tns1:Geometry><tns1:Units/></tns1:Geometry>"}};
  for (const Case& c : cases) {
    tns1app_VelmoraResponseGeometry geometry;
    geometry.setUnits(c.units);
    EXPECT_EQ(written(geometry, "Geometry"), c.element) << c.units;
  }
  struct Text {
    const char* text;
    int value;
  };
  // Matching is exact, with no trimming and no change of case, and a text that matches nothing
  // gives 0, the same as unset. The text Undefined is a real member with the value 1 and must not
  // be confused with that 0.
  const Text texts[] = {{"Millimeters", 5}, {"millimeters", 0}, {" Millimeters", 0}, {"Millimeters ", 0}, {"", 0},
                        {"Meters", 7},      {"Undefined", 1}};
  for (const Text& t : texts) {
    EXPECT_EQ(tns1app_Unit_enumFromString(QString::fromUtf8(t.text)), t.value) << t.text;
    const auto geometry = read<tns1app_VelmoraResponseGeometry>(std::string("<G><Units>") + t.text + "</Units></G>");
    EXPECT_EQ(geometry->Units(), t.value) << t.text;
  }
  EXPECT_EQ(tns1app_VelmoraModelType_stringFromEnum(5), "Korvo");
  EXPECT_EQ(tns1app_VelmoraModelType_stringFromEnum(0), "");
  EXPECT_EQ(tns1app_VelmoraModelType_stringFromEnum(6), "");
  EXPECT_EQ(tns1app_VelmoraAppType_enumFromString("Web"), 3);
  EXPECT_EQ(tns1app_VelmoraAppType_enumFromString("web"), 0);
}

TEST_F(SoapRecordTest, ChildrenAreMatchedByLocalNameInAnyOrderAndTheLastWins) {
  // UserName comes twice, first from an unrelated namespace. Both match because only the local
  // name counts, and the later one overwrites the earlier, which gives second. The comment node
  // and the Unknown element are passed over without disturbing the fields around them.
  const auto result = read<tns1app_VelmoraResponseVelmoraAccountUserNameGet>(
      "<R><other:UserName>first</other:UserName><AccountReference>acc</AccountReference><!-- note -->"
      "<Unknown>?</Unknown><a:Success>true</a:Success><UserName>second</UserName></R>");
  EXPECT_EQ(result->UserName(), QStringLiteral("second"));
  EXPECT_EQ(result->AccountReference(), QStringLiteral("acc"));
  EXPECT_EQ(result->Success(), SoapBoolean(true));
  // A later child that reads as nothing leaves the field absent.
  EXPECT_FALSE(
      read<tns1app_VelmoraResponseVelmoraAccountUserNameGet>("<R><UserName>x</UserName><UserName/></R>")->UserName());
}

TEST_F(SoapRecordTest, TypeAttributesSelectOnlyTheDeclaredClassOrOneDerivedFromIt) {
  struct Case {
    const char* type;  // on the result element; nullptr for none
    bool read;
  };
  // The prefix in a type is resolved through the declarations in scope, and both the URI and the
  // name must lead to a fitting class. An undeclared prefix such as unbound is no parse error,
  // since it stands inside an attribute value; it just resolves to nothing.
  const Case cases[] = {
      {nullptr, true},
      {"a:VelmoraResponseAccountCreationDetailsGet", true},  // the declared class
      {"VelmoraResponseAccountCreationDetailsGet", false},   // no default namespace in scope
      {"a:VelmoraResponse", false},                          // a base is not enough
      {"a:VelmoraResponseAppGet", false},                    // a sibling class
      {"a:NoSuchType", false},
      {"other:VelmoraResponseAccountCreationDetailsGet", false},  // same name, other namespace
      {"unbound:VelmoraResponseAccountCreationDetailsGet", false},
      {"xs:string", false},
  };
  for (const Case& c : cases) {
    const std::string attribute = c.type ? std::string(" xsi:type=\"") + c.type + "\"" : "";
    // The type attribute sits on the result inside the wrapper, so a refused type empties that one
    // field while the wrapper itself is still read.
    const auto wrapper = read<tns1app_VelmoraAccountCreationDetailsGetResponse>(
        "<W><VelmoraAccountCreationDetailsGetResult" + attribute +
        "><TotalCount>4</TotalCount></VelmoraAccountCreationDetailsGetResult><Other/></W>");
    const auto result = wrapper->VelmoraAccountCreationDetailsGetResult();
    EXPECT_EQ(result != nullptr, c.read) << (c.type ? c.type : "(none)");
    if (result) {
      EXPECT_EQ(result->TotalCount(), 4);
    }
  }
  // A default namespace in scope resolves an unprefixed type.
  const auto viaDefault = read<tns1app_VelmoraAccountCreationDetailsGetResponse>(
      "<W xmlns=\"http://api.velmora.com/VelmoraAppWS\"><VelmoraAccountCreationDetailsGetResult "
      "xsi:type=\"VelmoraResponseAccountCreationDetailsGet\"/></W>");
  EXPECT_TRUE(viaDefault->VelmoraAccountCreationDetailsGetResult());
}

TEST_F(SoapRecordTest, SimpleSchemaTypesReadOnlyAsTheirOwnKind) {
  struct Case {
    const char* element;
    bool messagePresent;
    bool codePresent;
  };
  // First each type fits its field, then the two are swapped and both fields are dropped. In the
  // last case xs:double is accepted for ErrorCode although xs:int was too, so numeric types share
  // one kind; an unknown schema type drops the field instead of falling back to the declared kind.
  const Case cases[] = {
      {"<E><ErrorMessage xsi:type=\"xs:string\">m</ErrorMessage><ErrorCode xsi:type=\"xs:int\">3</ErrorCode></E>", true,
       true},
      {"<E><ErrorMessage xsi:type=\"xs:int\">m</ErrorMessage><ErrorCode xsi:type=\"xs:string\">3</ErrorCode></E>",
       false, false},
      {"<E><ErrorMessage xsi:type=\"xs:nonsense\">m</ErrorMessage><ErrorCode xsi:type=\"xs:double\">3</ErrorCode></E>",
       false, true},
  };
  for (const Case& c : cases) {
    const auto error = read<tns1app_Error>(c.element);
    EXPECT_EQ(error->ErrorMessage().has_value(), c.messagePresent) << c.element;
    EXPECT_EQ(error->ErrorCode().has_value(), c.codePresent) << c.element;
  }
}

TEST_F(SoapRecordTest, ListsKeepEveryReadableItemInOrder) {
  // ItemFiles has five children, of which three can be read: Foreign is not the item element and
  // the item typed a:Nothing names no class. Both are left out without a gap, so 3.stl moves up to
  // index 2.
  const auto request = read<tns1app_VelmoraRequestModelAddToApp>(
      "<Q><ItemFiles><VelmoraRequestModelFile><NameWithExtension>1.stl</NameWithExtension></VelmoraRequestModelFile>"
      "<Foreign/>"
      "<VelmoraRequestModelFile xsi:type=\"a:Nothing\"><NameWithExtension>skipped</NameWithExtension>"
      "</VelmoraRequestModelFile>"
      "<VelmoraRequestModelFile><NameWithExtension>2.stl</NameWithExtension></VelmoraRequestModelFile>"
      "<VelmoraRequestModelFile><NameWithExtension>3.stl</NameWithExtension></VelmoraRequestModelFile>"
      "</ItemFiles>"
      "<ItemImageFiles><VelmoraRequestFile xsi:type=\"a:VelmoraRequestModelFile\"><Moxtral>m</Moxtral>"
      "</VelmoraRequestFile><VelmoraRequestFile xsi:type=\"a:VelmoraRequestModelOffering\"/></ItemImageFiles>"
      "</Q>");
  ASSERT_TRUE(request->ItemFiles());
  const auto files = request->ItemFiles()->VelmoraRequestModelFile();
  // The size is asserted, not just expected, because the lines after it index into the list.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0]->NameWithExtension(), QStringLiteral("1.stl"));
  EXPECT_EQ(files[2]->NameWithExtension(), QStringLiteral("3.stl"));
  // A derived class stands where its base is declared; an unrelated one does not.
  const auto images = request->ItemImageFiles()->VelmoraRequestFile();
  ASSERT_EQ(images.size(), 1u);
  // The cast proves that the type attribute chose the class that was created; an object of the
  // declared base would lose Moxtral and fail here.
  const auto modelFile = std::dynamic_pointer_cast<tns1app_VelmoraRequestModelFile>(images[0]);
  ASSERT_TRUE(modelFile);
  EXPECT_EQ(modelFile->Moxtral(), QStringLiteral("m"));

  // An empty list element is an empty list; a list without its element is absent.
  const auto empty = read<tns1app_VelmoraResponse>("<R><ErrorList/></R>");
  ASSERT_TRUE(empty->ErrorList());
  EXPECT_TRUE(empty->ErrorList()->Error().empty());
  EXPECT_FALSE(read<tns1app_VelmoraResponse>("<R/>")->ErrorList());

  // Adding a null item is ignored, so three additions leave two items. Error() gives access to the
  // list itself and not to a copy: what is appended through it shows up in the size and in the
  // written element.
  tns1app_ArrayOfError list;
  list.addError(nullptr);
  list.addError(std::make_shared<tns1app_Error>());
  list.Error().append(std::make_shared<tns1app_Error>());
  EXPECT_EQ(list.Error().size(), 2u);
  EXPECT_EQ(written(list, "ErrorList"), "<tns1:ErrorList><tns1:Error/><tns1:Error/></tns1:ErrorList>");
}

TEST_F(SoapRecordTest, EveryRegisteredClassReadsBackWhatItWrites) {
  // The helper takes its classes from the service's own type table, so a class added to that table
  // is covered without a change here.
  ws_test::expectEveryClassReadsBackWhatItWrites(VelmoraAppWS_types(), {{"tns1", kAppNamespace}});
}

}  // namespace
