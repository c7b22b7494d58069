// The model upload: the request it posts to the selected environment, the
// files it carries, what it does with a file it cannot read, and how each
// kind of reply decides its outcome, against the fake cloud on loopback.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <thread>

#include "app/webservices/VelmoraPlatformWS/VelmoraModelUpload.h"
#include "app/webservices/runtime/QtSoapTransport.h"
#include "tests/app/webservices/ws_test_support.h"

namespace model_upload {

using cloud_sim::ScriptedReply;
using cloud_sim::SoapServiceArea;

// Keeps every completion call instead of the latest one, so that a test can tell a single report
// from a repeated one.
class RecordingUploadDelegate : public VelmoraModelUploadResponseDelegate {
 public:
  struct Outcome {
    QString reference;
    // Empty when the upload succeeded; the reference may be empty in either case.
    std::optional<SoapError> error;
  };
  void modelUploadComplete(VelmoraModelUpload&, const QString& reference,
                           const std::optional<SoapError>& error) override {
    outcomes.push_back({reference, error});
  }
  std::vector<Outcome> outcomes;
};

// Gives each test its own folder, a small model and the fake cloud as the selected environment.
// The platform settings are static, so they are set before each test and put back to defaults
// after it.
class ModelUploadTest : public ws_test::SimCloudTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(cloud_->error(), "");
    ASSERT_TRUE(folder_.isValid());
    VelmoraPlatformWS::setSettings(cloud_->settings());
    // Emptied so that the tests can compare the number of recorded requests with exact values.
    cloud_->server().requests().clear();
    delegate_ = std::make_shared<RecordingUploadDelegate>();
    // The angle brackets in the name have to be escaped in the request document, which the golden
    // request covers.
    model_ = {QStringLiteral("Vase <small>"), write("Vase.stl", "AB"), write("Vase.png", "P")};
  }
  void TearDown() override { VelmoraPlatformWS::setSettings({}); }

  // Replaces a file of the same name. The file is closed when the function returns, so the content
  // is on disk before the caller uses the path.
  QString write(const char* name, const QByteArray& content) {
    const QString path = folder_.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }

  // The callbacks capture the fixture and record into its members, so the settings must not be
  // used after the test has ended. Nonce, timestamp and signature are fixed values, without which
  // the request could not be compared byte for byte with a stored one.
  VelmoraModelUploadSettings settings() {
    VelmoraModelUploadSettings settings;
    settings.authorization = [this](const QUrl& address) {
      // Notes each address a signature is asked for, so that tests can check both the target and
      // how often signing happens.
      signedFor_.append(address);
      return QHash<QString, QString>{{"OAuthConsumerKey", "consumer-key"},
                                     {"OAuthNonce", "nonce-1"},
                                     {"OAuthSignature", "c2lnbmF0dXJl"},
                                     {"OAuthSignatureMethod", "HMAC-SHA1"},
                                     {"OAuthTimestamp", "1400000000"},
                                     {"OAuthToken", "token-1"},
                                     {"OAuthVersion", "1.0"}};
    };
    // Keeping the binding lets a test look at its timeout and logging afterwards, and a null
    // binding_ shows that the upload never asked for one.
    settings.binding = [this] {
      binding_ = VelmoraPlatformWS::BasicHttpBinding_VelmoraPlatformWSBinding();
      return binding_;
    };
    return settings;
  }

  // Sends the model from a worker thread, as the shelf's sync does, and
  // waits for the single outcome on this (the main) thread.
  RecordingUploadDelegate::Outcome upload(const VelmoraModelUploadSettings& settings) {
    // Counting from the present size lets one test call this helper several times, as the loops
    // below do.
    const std::size_t before = delegate_->outcomes.size();
    const auto upload = VelmoraModelUpload::create(model_, delegate_, settings);
    std::thread worker([upload] {
      upload->sendModel();
      upload->sendModel();  // once per upload
    });
    // The join only ends the sending part. The outcome is delivered while this thread runs its
    // events, so it has to wait for that separately.
    worker.join();
    EXPECT_TRUE(ws_test::waitFor([&] { return delegate_->outcomes.size() > before; }));
    // Gives a second report, for instance from the repeated sendModel call, the chance to arrive
    // before the count is checked.
    ws_test::drainEvents();
    EXPECT_EQ(delegate_->outcomes.size(), before + 1) << "reported more than once";
    // The expectations above do not stop the function, so an upload that timed out yields an empty
    // outcome here instead of reading the back of an empty vector.
    return delegate_->outcomes.size() > before ? delegate_->outcomes.back() : RecordingUploadDelegate::Outcome{};
  }

  QTemporaryDir folder_;
  VelmoraModelUploadModel model_;
  std::shared_ptr<RecordingUploadDelegate> delegate_;
  std::shared_ptr<BasicHttpBinding_VelmoraPlatformWSBinding> binding_;
  QList<QUrl> signedFor_;
};

TEST_F(ModelUploadTest, TheUploadPostsItsGoldenRequestToTheSelectedEnvironment) {
  cloud_->platform().setCreationReference("creation-77");
  const RecordingUploadDelegate::Outcome outcome = upload(settings());
  EXPECT_EQ(outcome.reference, QStringLiteral("creation-77"));
  EXPECT_FALSE(outcome.error);

  ASSERT_TRUE(binding_);
  EXPECT_EQ(binding_->defaultTimeout(), 120);
  EXPECT_FALSE(binding_->logXMLInOut());
  const QUrl service(cloud_->baseUrl().toString() + QStringLiteral("1_1/VelmoraPlatformWS.svc"));
  // One entry although the helper calls sendModel twice: the second call does not sign again.
  EXPECT_EQ(signedFor_, QList<QUrl>{service});

  ASSERT_EQ(cloud_->server().requests().size(), 1u);
  const cloud_sim::RecordedRequest request = cloud_->server().requests().last();
  EXPECT_EQ(request.path, "/1_1/VelmoraPlatformWS.svc");
  EXPECT_EQ(request.header("SOAPAction"),
            "http://api.velmora.com/VelmoraPlatformWS/VelmoraPlatformWS/VelmoraCreationAddToApp");
  EXPECT_EQ(request.header("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_FALSE(request.hasHeader("Cookie"));
  // Counts the namespace declarations in the whole body. Searching on from at + 1 keeps the same
  // match from being found again; a declaration repeated on an inner element would raise the
  // number above 7.
  std::size_t declarations = 0;
  for (std::size_t at = request.body.find("xmlns:"); at != std::string::npos;
       at = request.body.find("xmlns:", at + 1)) {
    ++declarations;
  }
  EXPECT_EQ(declarations, 7u);
  EXPECT_EQ(request.body, ws_test::golden("request-model-upload.xml"));
}

// A model's name may hold any character (a file name can), but an XML
// document cannot: what it cannot hold travels as U+FFFD, one mark per
// character, and the request stays a document our own reader reads back.
TEST_F(ModelUploadTest, ANameWithCharactersXmlCannotHoldTravelsInAWellFormedRequest) {
  QString name;
  QString expected;
  const QChar mark = QChar::ReplacementCharacter;
  // Every control character, U+0000 last (it would cut the text short).
  for (char16_t c = 1; c <= 0x20; ++c) {
    // The remainder leaves 1 to 0x1F as they are and turns the final 0x20 into 0, which puts
    // U+0000 at the end of the run. Tab, line feed and carriage return are expected unchanged, the
    // other 29 as marks.
    name += QChar(c % 0x20);
    expected += c == u'\t' || c == u'\n' || c == u'\r' ? QChar(c) : mark;
  }
  // Noncharacters, lone surrogates of both halves, and what XML allows
  // around them: the last characters before and after the surrogates, a
  // pair (U+1F600) and U+FFFD itself.
  name += QStringLiteral("Vase\uFFFE\uFFFF") + QChar(0xD800) + u'x' + QChar(0xDC00) +
          QStringLiteral("\uD7FF\uE000\U0001F600\uFFFD");
  // Three marks stand for U+FFFE, U+FFFF and the lone 0xD800, the fourth for 0xDC00. The x between
  // the two surrogates keeps them from forming a valid pair.
  expected +=
      QStringLiteral("Vase") + mark + mark + mark + u'x' + mark + QStringLiteral("\uD7FF\uE000\U0001F600\uFFFD");
  model_.modelName = name;
  // The outcome does not matter here; only the recorded request is examined.
  upload(settings());

  ASSERT_EQ(cloud_->server().requests().size(), 1u);
  const std::string body = cloud_->server().requests().last().body;
  // Reading the body back through the parser proves it well-formed, and the name can then be
  // compared after unescaping.
  const SoapXml::Document document = ws_test::parse(body);
  ASSERT_TRUE(document) << "not well-formed:\n" << body;
  const auto parts =
      SoapReply::bodyParts(document.get(), "VelmoraCreationAddToApp", tns1_VelmoraCreationAddToApp::staticType());
  ASSERT_TRUE(parts && parts->size() == 1u);
  const auto message = soapPartAs<tns1_VelmoraCreationAddToApp>(parts->front());
  ASSERT_TRUE(message && message->Request() && message->Request()->ItemGeneralInformation());
  EXPECT_EQ(message->Request()->ItemGeneralInformation()->Name(), expected);
}

TEST_F(ModelUploadTest, FilesTravelAsBase64OfTheirWholeContent) {
  // A directory exists under its path but cannot be read as a file, which sets it apart from a
  // path where nothing exists.
  QDir(folder_.path()).mkdir(QStringLiteral("folder.stl"));
  struct Case {
    QString path;
    std::optional<QString> name;
    // An empty string means data that is present but has no content, as for an empty file; nullopt
    // means the record has no data at all.
    std::optional<QString> data;
    // The expected return value. It is false only for the directory: a missing file and an empty
    // path still return true and add a record without data.
    bool readable;
  };
  // The inputs cover each padding length: one byte gives two padding signs, two bytes give one,
  // three give none. The bytes FF FE 00 become //4A, and their length is passed explicitly so that
  // the zero byte is kept.
  const Case cases[] = {
      {write("empty.stl", ""), QStringLiteral("empty.stl"), QString(), true},
      {write("one.stl", "A"), QStringLiteral("one.stl"), QStringLiteral("QQ=="), true},
      {write("two.stl", "AB"), QStringLiteral("two.stl"), QStringLiteral("QUI="), true},
      {write("three.stl", QByteArray("\xff\xfe\x00", 3)), QStringLiteral("three.stl"), QStringLiteral("//4A"), true},
      {folder_.filePath(QStringLiteral("missing.png")), QStringLiteral("missing.png"), std::nullopt, true},
      {QString(), std::nullopt, std::nullopt, true},
      {folder_.filePath(QStringLiteral("folder.stl")), QStringLiteral("folder.stl"), std::nullopt, false},
  };
  for (const Case& c : cases) {
    // A new array for each case, so that the single record found is the one just added.
    tns1_ArrayOfVelmoraRequestFile files;
    EXPECT_EQ(VelmoraModelUpload::addFileToRequest(files, c.path), c.readable) << c.path.toStdString();
    ASSERT_EQ(files.VelmoraRequestFile().size(), 1u);
    const auto file = files.VelmoraRequestFile()[0];
    EXPECT_EQ(file->NameWithExtension(), c.name) << c.path.toStdString();
    EXPECT_EQ(file->Base64Data(), c.data) << c.path.toStdString();
    EXPECT_FALSE(file->CurrencyId());
  }
  // A larger file than one read block, across block borders.
  QByteArray large;
  // 10000 is 3 * 3333 + 1, so the encoding ends in padding. Padding anywhere earlier, as from
  // blocks encoded separately at a length not divisible by three, would make the comparison fail.
  for (int i = 0; i < 10000; ++i) large.append(static_cast<char>(i * 7));
  tns1_ArrayOfVelmoraRequestFile files;
  EXPECT_TRUE(VelmoraModelUpload::addFileToRequest(files, write("large.stl", large)));
  EXPECT_EQ(files.VelmoraRequestFile()[0]->Base64Data(), QString::fromLatin1(large.toBase64()));
}

TEST_F(ModelUploadTest, AModelFileThatCannotBeReadFailsLocallyAndSendsNothing) {
  QDir(folder_.path()).mkdir(QStringLiteral("unreadable.stl"));
  const SoapError readError{VelmoraModelUpload::kErrorDomain, -1, QStringLiteral("Could not open file for reading")};
  // A directory, a missing file and an empty path all end in the same error, though
  // addFileToRequest itself accepts the last two.
  for (const QString& path : {folder_.filePath(QStringLiteral("unreadable.stl")),
                              folder_.filePath(QStringLiteral("missing.stl")), QString()}) {
    model_.modelPath = path;
    const RecordingUploadDelegate::Outcome outcome = upload(settings());
    EXPECT_EQ(outcome.error, readError) << path.toStdString();
    EXPECT_TRUE(outcome.reference.isEmpty());
  }
  EXPECT_EQ(cloud_->server().requests().size(), 0u);
  // No binding was requested in any of the three rounds, so the failure comes before the call is
  // set up.
  EXPECT_FALSE(binding_);

  // A missing thumbnail does not stop the upload: its record goes without data.
  model_ = {QStringLiteral("Vase"), write("Vase.stl", "AB"), folder_.filePath(QStringLiteral("gone.png"))};
  // The same kind of missing file that stops the upload as a model is tolerated as an image.
  EXPECT_FALSE(upload(settings()).error);
  ASSERT_EQ(cloud_->server().requests().size(), 1u);
  const std::string body = cloud_->server().requests().last().body;
  EXPECT_NE(
      body.find("<tns1:ItemImageFiles>\n          <tns1:VelmoraRequestFile xsi:type=\"tns1:VelmoraRequestFile\">\n"
                "            <tns1:NameWithExtension>gone.png</tns1:NameWithExtension>\n"
                "          </tns1:VelmoraRequestFile>"),
      std::string::npos)
      << body;
}

// Posts over another transport, noting each request it is handed.
class NotingTransport : public SoapTransport {
 public:
  explicit NotingTransport(std::shared_ptr<SoapTransport> inner) : inner_(std::move(inner)) {}
  std::unique_ptr<SoapTransportCall> start(const SoapHttpRequest& request, SoapTransportReceiver& receiver) override {
    // QByteArray shares its data on copying, so the noted body still points at the buffer handed
    // in, which the pointer comparison below relies on.
    bodies.push_back(request.body);
    return inner_->start(request, receiver);
  }
  std::vector<QByteArray> bodies;

 private:
  std::shared_ptr<SoapTransport> inner_;
};

// The heavy part of an upload (reading the files, encoding them, writing
// the request document around them) is done on the sending thread: when it
// returns, before the main thread has run anything, the document is whole;
// the main thread then posts that very buffer, neither writing nor copying
// it.
TEST_F(ModelUploadTest, TheRequestDocumentIsWrittenOnTheSendingThreadAndPostedAsItIs) {
  // One byte over 3 MiB: 3145729 bytes encode to 4194308 characters, with padding at the end.
  QByteArray content(3 * 1024 * 1024 + 1, '\0');
  for (qsizetype at = 0; at < content.size(); ++at) content[at] = static_cast<char>((at * 7) & 0xff);
  model_.modelPath = write("Large.stl", content);
  cloud_->platform().setCreationReference("creation-large");
  auto transport = std::make_shared<NotingTransport>(std::make_shared<QtSoapTransport>(cloud_->settings().transport));
  VelmoraModelUploadSettings uploadSettings = settings();
  // The earlier factory is copied into the capture before the member is overwritten. Calling
  // uploadSettings.binding from inside the new one would call itself.
  uploadSettings.binding = [this, transport, make = uploadSettings.binding] {
    // The inner factory also stores its result in binding_, which is therefore the binding whose
    // transport is replaced here.
    make()->setTransport(transport);
    return binding_;
  };
  // The upload helper is not used, because it would run events before the document can be
  // examined.
  const auto upload = VelmoraModelUpload::create(model_, delegate_, uploadSettings);
  std::thread worker([upload] { upload->sendModel(); });
  worker.join();
  // Taken before this thread runs any events. Holding this copy also keeps the buffer alive, so
  // its address stays meaningful for the comparison below.
  const QByteArray body = upload->requestBody();
  EXPECT_TRUE(body.contains(content.toBase64()));
  EXPECT_TRUE(body.startsWith("<?xml"));
  // The document is complete, yet nothing has reached the transport.
  EXPECT_TRUE(transport->bodies.empty());

  ASSERT_TRUE(ws_test::waitFor([&] { return !delegate_->outcomes.empty(); }));
  EXPECT_EQ(delegate_->outcomes.back().reference, QStringLiteral("creation-large"));
  ASSERT_EQ(transport->bodies.size(), 1u);
  // Compares addresses, not contents: an equal but copied document would fail.
  EXPECT_EQ(transport->bodies[0].constData(), body.constData());
  ASSERT_EQ(cloud_->server().requests().size(), 1u);
  EXPECT_EQ(cloud_->server().requests().last().body.size(), static_cast<std::size_t>(body.size()));
}

// An upload is signed for and sent to the platform service of the moment
// it is made: an entry pointed elsewhere afterwards (another server
// environment chosen) changes neither.
TEST_F(ModelUploadTest, AnUploadGoesToTheServiceItWasMadeFor) {
  cloud_->platform().setCreationReference("creation-kept");
  // Must come before the settings change, since the address is fixed on creation and not on
  // sending.
  const auto upload = VelmoraModelUpload::create(model_, delegate_, settings());
  SoapServiceSettings elsewhere = cloud_->settings();
  // An address on which no reply is expected, so an upload that followed the new settings could
  // not return the scripted reference.
  const QUrl nobody(QString::fromStdString("https://" + cloud_->address() + ":1/"));
  elsewhere.apiBase = [nobody] { return nobody; };
  VelmoraPlatformWS::setSettings(elsewhere);
  std::thread worker([upload] { upload->sendModel(); });
  worker.join();
  ASSERT_TRUE(ws_test::waitFor([&] { return !delegate_->outcomes.empty(); }));
  EXPECT_EQ(delegate_->outcomes.back().reference, QStringLiteral("creation-kept"));
  const QUrl service(cloud_->baseUrl().toString() + QStringLiteral("1_1/VelmoraPlatformWS.svc"));
  EXPECT_EQ(signedFor_, QList<QUrl>{service});
  EXPECT_EQ(upload->serviceAddress(), service);
  EXPECT_EQ(cloud_->server().requests().size(), 1u);
}

TEST_F(ModelUploadTest, AnUploadReleasedBeforeItsCallStartsSendsNothing) {
  auto upload = VelmoraModelUpload::create(model_, delegate_, settings());
  upload->sendModel();
  // Drops the test's reference before any event has run. Were the pending call to keep the upload
  // alive, the drained events would send it and the request count would not stay 0.
  upload.reset();
  ws_test::drainEvents();
  EXPECT_TRUE(delegate_->outcomes.empty());
  EXPECT_EQ(cloud_->server().requests().size(), 0u);
}

// Runs one upload per scripted reply and compares both reference and error, so a case also fails
// when a reference is passed on beside an error.
TEST_F(ModelUploadTest, TheFirstDecidingPartOfTheReplyGivesTheOutcome) {
  // Wraps the given content in the operation's result element, while reply puts any content into
  // an envelope with status 200.
  const auto wrapped = [](const std::string& result) {
    return SoapServiceArea::resultElement(cloud_sim::PlatformServiceArea::kNamespace, "VelmoraCreationAddToApp",
                                          result);
  };
  const auto reply = [](const std::string& content) {
    return ScriptedReply::of(200, "text/xml; charset=utf-8", SoapServiceArea::envelope(content));
  };
  const QString domain = VelmoraModelUpload::kErrorDomain;
  struct Case {
    const char* what;
    ScriptedReply reply;
    QString reference;
    std::optional<SoapError> error;
  };
  // The first case holds a fault followed by a successful result, and the fault wins. Missing
  // details have separate defaults: an error without a code gives 0 and keeps its message, while a
  // failure with no error to quote gives -1 and a general text. A result without a success element
  // counts as failed, even with a reference in it.
  const Case cases[] = {
      {"a fault before the result",
       ScriptedReply::of(
           500, "text/xml",
           SoapServiceArea::envelope(SoapServiceArea::faultElement({}, "s:Server", "Quota exceeded") +
                                     wrapped("<Success>true</Success><CreationReference>c</CreationReference>"))),
       QString(), SoapError{domain, -1, QStringLiteral("Quota exceeded")}},
      {"a fault without a text", ScriptedReply::of(500, "text/xml", SoapServiceArea::envelope("<s:Fault/>")), QString(),
       SoapError{domain, -1, QStringLiteral("Upload failed.")}},
      {"success with its reference",
       reply(wrapped("<Success>true</Success><ModelReference>m</ModelReference><CreationReference>c-1"
                     "</CreationReference>")),
       QStringLiteral("c-1"), std::nullopt},
      {"success without a reference", reply(wrapped("<Success>true</Success>")), QString(), std::nullopt},
      {"failure: the first of two errors",
       reply(wrapped("<Success>false</Success><ErrorList><Error><ErrorCode>612</ErrorCode><ErrorMessage>Too large"
                     "</ErrorMessage></Error><Error><ErrorCode>613</ErrorCode><ErrorMessage>Bad</ErrorMessage></Error>"
                     "</ErrorList><CreationReference>ignored</CreationReference>")),
       QString(), SoapError{domain, 612, QStringLiteral("Too large")}},
      {"failure: an error without code",
       reply(wrapped("<Success>false</Success><ErrorList><Error><ErrorMessage>No code</ErrorMessage></Error>"
                     "</ErrorList>")),
       QString(), SoapError{domain, 0, QStringLiteral("No code")}},
      {"failure: an empty error list", reply(wrapped("<Success>false</Success><ErrorList/>")), QString(),
       SoapError{domain, -1, QStringLiteral("Upload failed.")}},
      {"no success element", reply(wrapped("<CreationReference>c</CreationReference>")), QString(),
       SoapError{domain, -1, QStringLiteral("Upload failed.")}},
      {"no deciding part", reply("<Unrelated/>"), QString(),
       SoapError{domain, -1, QStringLiteral("Invalid response.")}},
      {"an unparsable reply", ScriptedReply::of(200, "text/xml", "<s:Envelope>"), QString(),
       SoapError{QStringLiteral("BasicHttpBinding_VelmoraPlatformWSBindingResponseXML"), 1, SoapErrors::kXmlText}},
      {"a page instead of a reply", ScriptedReply::of(503, "text/html", "<html/>"), QString(),
       SoapError{QStringLiteral("BasicHttpBinding_VelmoraPlatformWSBindingResponseHTTP"), 503,
                 QStringLiteral("service unavailable")}},
  };
  for (const Case& c : cases) {
    // Scripted right before its upload, so each reply answers the request of its own case.
    cloud_->platform().script(c.reply);
    const RecordingUploadDelegate::Outcome outcome = upload(settings());
    EXPECT_EQ(outcome.reference, c.reference) << c.what;
    EXPECT_EQ(outcome.error, c.error) << c.what;
  }

  // A transport failure is passed on as the connection reports it.
  VelmoraModelUploadSettings refused = settings();
  // Overrides the address for this upload alone; the shared platform settings still point at the
  // fake cloud.
  refused.apiBase = QUrl(QString::fromStdString("https://" + cloud_->address() + ":1/"));
  const RecordingUploadDelegate::Outcome outcome = upload(refused);
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->domain, SoapErrors::kTransportDomain);
  // The code is the network layer's own value, not the -1 used for failures found by the upload
  // itself.
  EXPECT_EQ(outcome.error->code, QNetworkReply::ConnectionRefusedError);
}

}  // namespace model_upload
