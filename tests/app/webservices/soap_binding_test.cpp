// The app service's binding against the fake cloud server over https on
// loopback, with a certificate made for the test run.
#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>

#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"
#include "platform/lifeline/peer_lifeline.h"
#include "tests/app/webservices/ws_test_support.h"
#include "tests/connectivity/Source/loopback_address.h"
#include "tools/cloud-sim/app_service.h"
#include "tools/cloud-sim/tls_material.h"

namespace {

using cloud_sim::AppServiceArea;
using cloud_sim::ScriptedReply;

// Runs the generated binding against a simulated cloud server on a loopback address, over https
// except where a test opens a plain server of its own. The suite makes one certificate and one
// server for all tests; SetUp then points the service settings at that server and undoes what an
// earlier test scripted or recorded. A test typically scripts the server's replies, makes a call,
// waits for the delegate's response, and then looks at the response, the recorded requests or the
// collected log lines. These two names are the error domains expected for replies that fail at the
// HTTP level and at the XML level.
const QString kHttpDomain = QStringLiteral("BasicHttpBinding_VelmoraAppWSBindingResponseHTTP");
const QString kXmlDomain = QStringLiteral("BasicHttpBinding_VelmoraAppWSBindingResponseXML");

// Server, certificate and area are static and outlive each test, while delegate, logs and base
// address are fresh per test. A test that changes the shared area must therefore use a setting
// that SetUp resets, or the change leaks into the next test.
class AppBindingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new QTemporaryDir;
    address_ = loopback_address::Unique();
    std::string error;
    ASSERT_TRUE(cloud_sim::makeSelfSignedCertificate(folder_->path().toStdString(), address_, files_, error)) << error;
    // Port 0 lets the system pick a free port, so the real address is known only after start() and
    // has to be read from baseUrl().
    server_ = new cloud_sim::CloudServer({address_, 0, files_.certificateFile, files_.keyFile});
    // The area is given the server's own request record, so area and tests look at the same list.
    area_ = std::make_shared<AppServiceArea>(server_->requests());
    server_->addArea(area_);
    ASSERT_TRUE(server_->start(error)) << error;
  }
  static void TearDownTestSuite() {
    // The server goes before the folder that holds its certificate and key files.
    delete server_;
    area_.reset();
    delete folder_;
    server_ = nullptr;
    folder_ = nullptr;
  }

  void SetUp() override {
    // Trusted only through the setting the test gives.
    QFile certificate(QString::fromStdString(files_.certificateFile));
    ASSERT_TRUE(certificate.open(QIODevice::ReadOnly));
    SoapServiceSettings settings;
    const QUrl base(QString::fromStdString(server_->baseUrl()));
    // The base address is looked up when asked for, not stored: a test that sets apiBase_ after
    // SetUp still redirects its calls. While apiBase_ is empty, the shared server's address is
    // used.
    settings.apiBase = [this, base] { return apiBase_.isEmpty() ? base : apiBase_; };
    settings.transport.trustedCertificates = QSslCertificate::fromData(certificate.readAll());
    settings.logWriter = [this](SoapLogLevel, const QString& text) { logs_.append(text); };
    VelmoraAppWS::setSettings(settings);
    // Afterwards last() and size() speak of the current test alone; several tests rely on counts
    // that start at zero.
    server_->requests().clear();
    // A call timed out by the client before its request arrived leaves its
    // script (a silence) for the next test's first call.
    area_->clearScripts();
    // The next three settings take back what cookie, credential and user-name tests leave behind
    // in the shared area.
    area_->setReplyCookies({});
    area_->requireCredentials({}, {});
    area_->setUserName("sim-user");
    delegate_ = std::make_shared<ws_test::RecordingDelegate>();
  }
  // The settings hold lambdas that capture this fixture object, so they are replaced before the
  // object is destroyed.
  void TearDown() override { VelmoraAppWS::setSettings({}); }

  // The token is placed both in the authorization and in the request, and the signature beside it,
  // so that the masking test has known secrets to look for in the log.
  static std::shared_ptr<tns1app_VelmoraAccountUserNameGet> userNameMessage() {
    auto message = std::make_shared<tns1app_VelmoraAccountUserNameGet>();
    auto authorization = std::make_shared<tns1app_VelmoraAuthorization>();
    authorization->setOAuthToken(QStringLiteral("secret-token"));
    authorization->setOAuthSignature(QStringLiteral("secret-signature"));
    message->setAuthorization(authorization);
    auto request = std::make_shared<tns1app_VelmoraRequestAccountUserNameGet>();
    request->setToken(QStringLiteral("secret-token"));
    request->setXmlData(QString());
    message->setRequest(request);
    return message;
  }

  // One asynchronous user-name call, waited for; its single response.
  SoapResponsePtr callUserName(const std::shared_ptr<BasicHttpBinding_VelmoraAppWSBinding>& binding) {
    // Counting from the present size lets one test make several calls with the same delegate.
    const std::size_t before = delegate_->responses.size();
    binding->VelmoraAccountUserNameGetAsyncUsingParameters(userNameMessage(), delegate_);
    EXPECT_TRUE(ws_test::waitFor([&] { return delegate_->responses.size() > before; }));
    // Events still queued run now, so a second completion of the same call would raise the count
    // before it is checked.
    ws_test::drainEvents();
    EXPECT_EQ(delegate_->responses.size(), before + 1) << "completed more than once";
    // The wait above does not stop the function when it fails, so the list can still be empty
    // here; the caller then gets null.
    return delegate_->responses.empty() ? nullptr : delegate_->responses.back();
  }

  // Each missing level yields its own marker text instead of a null access, so a failed comparison
  // shows how far the reply was read: no body parts, no result, or a result without a name.
  static std::string userNameFrom(const SoapResponsePtr& response) {
    if (!response || !response->bodyParts || response->bodyParts->empty()) return "(no body parts)";
    const auto wrapper = soapPartAs<tns1app_VelmoraAccountUserNameGetResponse>(response->bodyParts->front());
    if (!wrapper || !wrapper->VelmoraAccountUserNameGetResult()) return "(no result)";
    return wrapper->VelmoraAccountUserNameGetResult()->UserName().value_or(QStringLiteral("(none)")).toStdString();
  }

  static inline QTemporaryDir* folder_ = nullptr;
  static inline std::string address_;
  static inline cloud_sim::TlsFiles files_;
  static inline cloud_sim::CloudServer* server_ = nullptr;
  static inline std::shared_ptr<AppServiceArea> area_;

  std::shared_ptr<ws_test::RecordingDelegate> delegate_;
  // Filled by the log writer that SetUp installs, and in one test by a writer set on the binding
  // itself.
  QStringList logs_;
  QUrl apiBase_;
};

TEST_F(AppBindingTest, TheUserNameCallPostsItsEnvelopeAndReadsTheResult) {
  // The angle brackets must be escaped in the reply and restored by the reader, so the name has to
  // come back unchanged.
  area_->setUserName("ann <admin>");
  const auto binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  const SoapResponsePtr response = callUserName(binding);
  ASSERT_TRUE(response);
  EXPECT_FALSE(response->error);
  EXPECT_EQ(userNameFrom(response), "ann <admin>");

  const cloud_sim::RecordedRequest request = server_->requests().last();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/1_1/VelmoraAppWS.svc");
  // The action names the production host although the request goes to a loopback address: it
  // identifies the operation and is not where the call is sent.
  EXPECT_EQ(request.header("SOAPAction"), "http://api.velmora.com/VelmoraAppWS/VelmoraAppWS/VelmoraAccountUserNameGet");
  EXPECT_EQ(request.header("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_EQ(request.header("Content-Length"), std::to_string(request.body.size()));
  // The address stands alone here, without the port the system picked.
  EXPECT_EQ(request.header("Host"), address_);
  EXPECT_FALSE(request.hasHeader("Cookie"));
  EXPECT_NE(request.body.find("<tns1:VelmoraAccountUserNameGet>"), std::string::npos);
  // baseUrl() ends in a slash, so the service path is appended without one.
  EXPECT_EQ(binding->address().toString().toStdString(), server_->baseUrl() + "1_1/VelmoraAppWS.svc");
}

TEST_F(AppBindingTest, SynchronousCallsReturnTheResponse) {
  const auto binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  // No delegate is involved: the call returns only with its response, which can be read at once.
  const SoapResponsePtr response = binding->VelmoraAccountUserNameGetUsingParameters(userNameMessage());
  EXPECT_TRUE(binding->synchronousOperationComplete());
  EXPECT_EQ(userNameFrom(response), "sim-user");
}

TEST_F(AppBindingTest, RepliesEndInTheirErrorsOrFaults) {
  struct Case {
    const char* name;
    ScriptedReply reply;
    QString domain;  // empty: no error
    qint64 code;
    QString text;
  };
  // The status alone does not decide the outcome. A 500 with text/xml is read and yields a fault
  // as a body part, with no error set; a 404 with an HTML page ends with code 404; a 200 with the
  // SOAP 1.2 media type ends in the same domain with code 1, as this binding speaks SOAP 1.1.
  // Bodies that do not parse, the empty one included, end in the XML domain.
  const Case cases[] = {
      {"fault with status 500",
       ScriptedReply::of(500, "text/xml; charset=utf-8", AppServiceArea::fault("s:Server", "Token expired")),
       {},
       0,
       {}},
      {"HTML page with status 404", ScriptedReply::of(404, "text/html", "<html><body>Not here</body></html>"),
       kHttpDomain, 404, QStringLiteral("not found")},
      {"SOAP 1.2 media type",
       ScriptedReply::of(200, "application/soap+xml; charset=utf-8", AppServiceArea::envelope("")), kHttpDomain, 1,
       QStringLiteral("Unexpected response MIME type to SOAP call:application/soap+xml")},
      {"malformed XML", ScriptedReply::of(200, "text/xml", "<s:Envelope><s:Body>"), kXmlDomain, 1,
       QStringLiteral("Errors while parsing returned XML")},
      {"an empty body", ScriptedReply::of(200, "text/xml", ""), kXmlDomain, 1,
       QStringLiteral("Errors while parsing returned XML")},
  };
  for (const Case& c : cases) {
    // One scripted reply serves one call, and each row gets a new binding, so no cookies or
    // settings carry over between rows.
    area_->script(c.reply);
    const SoapResponsePtr response = callUserName(VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding());
    ASSERT_TRUE(response) << c.name;
    // A row without a domain expects body parts and no error; the others expect an error and no
    // body parts, never both.
    if (c.domain.isEmpty()) {
      EXPECT_FALSE(response->error) << c.name;
      ASSERT_TRUE(response->bodyParts) << c.name;
      ASSERT_EQ(response->bodyParts->size(), 1u) << c.name;
      const ServiceFaultRecord* fault = soapPartFault(response->bodyParts->front());
      ASSERT_NE(fault, nullptr) << c.name;
      EXPECT_EQ(fault->simpleFaultString(), QStringLiteral("Token expired"));
    } else {
      ASSERT_TRUE(response->error) << c.name;
      EXPECT_EQ(*response->error, (SoapError{c.domain, c.code, c.text})) << c.name;
      EXPECT_FALSE(response->bodyParts) << c.name;
    }
  }
}

TEST_F(AppBindingTest, ASilentServerEndsTheCallWithATimeOut) {
  area_->script(ScriptedReply::hanging());
  const auto binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  EXPECT_EQ(binding->defaultTimeout(), 600);
  // This has to be set before the call starts. It is one two-thousandth of the default, so the
  // test does not sit out the usual wait.
  binding->setDefaultTimeout(0.3);
  const SoapResponsePtr response = callUserName(binding);
  ASSERT_TRUE(response && response->error);
  EXPECT_EQ(response->error->domain, SoapErrors::kTransportDomain);
  // Cancelling a call gives OperationCanceledError instead, so callers can tell a time-out from
  // their own cancel.
  EXPECT_EQ(response->error->code, QNetworkReply::TimeoutError);
}

TEST_F(AppBindingTest, ChallengesAreAnsweredOnceAndOnlyWithConfiguredCredentials) {
  // Configured credentials over https answer the first challenge.
  area_->requireCredentials("ann", "pa55");
  auto binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  binding->setAuthUsername(QStringLiteral("ann"));
  binding->setAuthPassword(QStringLiteral("pa55"));
  EXPECT_EQ(userNameFrom(callUserName(binding)), "sim-user");

  const SoapError authenticationError{SoapErrors::kAuthenticationDomain, 0, SoapErrors::kAuthenticationText};
  // A second challenge fails the call.
  area_->requireCredentials({}, {});
  area_->script(ScriptedReply::challenged());
  // The first challenge is answered with the credentials and the second ends the call. With a
  // single one scripted, the repeated request would meet an area that asks for nothing and would
  // succeed.
  area_->script(ScriptedReply::challenged());
  binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  binding->setAuthUsername(QStringLiteral("ann"));
  binding->setAuthPassword(QStringLiteral("wrong"));
  SoapResponsePtr response = callUserName(binding);
  ASSERT_TRUE(response && response->error);
  EXPECT_EQ(*response->error, authenticationError);

  // Without credentials nothing answers.
  area_->script(ScriptedReply::challenged());
  // One challenge is enough here: this binding has no user name or password to answer with.
  response = callUserName(VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding());
  ASSERT_TRUE(response && response->error);
  EXPECT_EQ(*response->error, authenticationError);
}

TEST_F(AppBindingTest, CredentialsNeverGoOutOverPlainHttp) {
  // Without certificate and key files this server speaks plain http.
  cloud_sim::CloudServer plain({loopback_address::Unique(), 0, {}, {}});
  auto area = std::make_shared<AppServiceArea>(plain.requests());
  area->requireCredentials("ann", "pa55");
  plain.addArea(area);
  std::string error;
  ASSERT_TRUE(plain.start(error)) << error;
  // Only the base address is given; the lambda refers to the local server, so these settings must
  // not be used after the test, and TearDown replaces them.
  VelmoraAppWS::setSettings({[&plain] { return QUrl(QString::fromStdString(plain.baseUrl())); }, {}, {}});
  const auto binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  binding->setAuthUsername(QStringLiteral("ann"));
  binding->setAuthPassword(QStringLiteral("pa55"));
  const SoapResponsePtr response = callUserName(binding);
  ASSERT_TRUE(response && response->error);
  EXPECT_EQ(response->error->domain, SoapErrors::kAuthenticationDomain);
  // All requests are checked, not just the last, since credentials could go out with the first
  // attempt as well as with a repeat.
  for (const cloud_sim::RecordedRequest& request : plain.requests().all()) {
    EXPECT_FALSE(request.hasHeader("Authorization"));
  }
}

TEST_F(AppBindingTest, RepliesAboveTheSizeLimitEndWithTheXmlError) {
  // Fifty records make the reply larger than the 4096 bytes allowed below.
  area_->setCreationCount(50);
  const auto binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  binding->setMaximumReplySize(4096);
  auto message = std::make_shared<tns1app_VelmoraAccountCreationDetailsGet>();
  const SoapResponsePtr response = binding->VelmoraAccountCreationDetailsGetUsingParameters(message);
  ASSERT_TRUE(response && response->error);
  // The caller sees the same error as for malformed XML, so the two cases cannot be told apart by
  // domain, code or text.
  EXPECT_EQ(*response->error, (SoapError{kXmlDomain, 1, SoapErrors::kXmlText}));
  EXPECT_FALSE(response->bodyParts);
}

TEST_F(AppBindingTest, CookiesOfAReplyCarryToTheNextCallOnTheSameBinding) {
  const auto binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  // Before the first reply there is no list at all, which differs from the empty list a later
  // reply can leave.
  EXPECT_FALSE(binding->cookies());
  area_->setReplyCookies({"session=s3cr3t; Path=/", "theme=dark"});
  callUserName(binding);
  ASSERT_TRUE(binding->cookies());
  EXPECT_EQ(binding->cookies()->size(), 2);

  // Only the server's next reply is affected. The request of that call still carries the two
  // cookies stored from the first one.
  area_->setReplyCookies({});
  callUserName(binding);
  // Names and values are sent in the order received and joined with a semicolon; the Path
  // attribute is not sent back.
  EXPECT_EQ(server_->requests().last().header("Cookie"), "session=s3cr3t; theme=dark");
  ASSERT_TRUE(binding->cookies());  // a reply without cookies empties the list
  EXPECT_TRUE(binding->cookies()->isEmpty());

  // The previous reply emptied the list, and an empty list sends no header rather than a blank
  // one.
  callUserName(binding);
  EXPECT_FALSE(server_->requests().last().hasHeader("Cookie"));
}

TEST_F(AppBindingTest, LogsMaskSecrets) {
  area_->setReplyCookies({"session=s3cr3t"});
  const auto binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  // The envelopes are logged only with this on; the checks on the output body and the masked token
  // need it.
  binding->setLogXMLInOut(true);
  callUserName(binding);
  callUserName(binding);  // now with a Cookie header
  const QString all = logs_.join(u'\n');
  EXPECT_TRUE(all.contains(QStringLiteral("velmoraappws: output body\n")));
  EXPECT_TRUE(all.contains(QStringLiteral("velmoraappws: response status 200")));
  EXPECT_TRUE(all.contains(QStringLiteral("<tns1:OAuthToken><redacted></tns1:OAuthToken>")));
  EXPECT_TRUE(all.contains(QStringLiteral("Cookie: session=<redacted>")));
  // The values themselves are searched for, wherever they may stand: the token occurs twice in the
  // message, and the cookie value comes in with a reply and goes out with the next request.
  for (const char* secret : {"secret-token", "secret-signature", "s3cr3t"}) {
    EXPECT_FALSE(all.contains(QString::fromLatin1(secret))) << secret;
  }
  // Download links keep their address, not their query.
  area_->setDownloadLink("https://files.invalid/model.stl?Signature=abc");
  auto message = std::make_shared<tns1app_VelmoraUtilityAppDownloadFile>();
  message->setRequest(std::make_shared<tns1app_VelmoraRequestUtilityAppDownloadFile>());
  // The two calls above already left responses here, so the wait has to compare with the present
  // count.
  const std::size_t before = delegate_->responses.size();
  binding->VelmoraUtilityAppDownloadFileAsyncUsingParameters(message, delegate_);
  ASSERT_TRUE(ws_test::waitFor([&] { return delegate_->responses.size() > before; }));
  // Everything after the question mark is replaced as a whole, so the parameter name disappears
  // along with its value.
  EXPECT_TRUE(logs_.join(u'\n').contains(QStringLiteral("https://files.invalid/model.stl?<redacted>")));
  EXPECT_FALSE(logs_.join(u'\n').contains(QStringLiteral("Signature=abc")));
}

// A log nobody reads gets no masked copies of the XML: nothing is written
// until it listens again.
TEST_F(AppBindingTest, ALogNobodyReadsGetsNoXml) {
  // The writer's second function refers to this variable, so it is declared before the binding and
  // outlives it.
  bool listening = false;
  const auto binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  binding->setLogWriter(SoapLogWriter([this](SoapLogLevel, const QString& text) { logs_.append(text); },
                                      [&listening] { return listening; }));
  binding->setLogXMLInOut(true);
  // Lines logged before the call are dropped, so the check that follows concerns the call alone.
  logs_.clear();
  callUserName(binding);
  EXPECT_TRUE(logs_.isEmpty()) << logs_.join(u'\n').toStdString();
  // The same binding and writer go on: the question whether anybody listens is asked anew, not
  // remembered from when the writer was set.
  listening = true;
  callUserName(binding);
  EXPECT_TRUE(logs_.join(u'\n').contains(QStringLiteral("velmoraappws: output body\n")));
  EXPECT_TRUE(logs_.join(u'\n').contains(QStringLiteral("<tns1:OAuthToken><redacted></tns1:OAuthToken>")));
}

TEST_F(AppBindingTest, SoapActionsNameTheProductionHostOrTheEnvironment) {
  apiBase_ = QUrl(QString::fromStdString(server_->baseUrl()));
  const auto binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  auto appGet = std::make_shared<tns1app_VelmoraAppGet>();
  const std::size_t before = delegate_->responses.size();
  binding->VelmoraAppGetAsyncUsingParameters(appGet, delegate_);
  ASSERT_TRUE(ws_test::waitFor([&] { return delegate_->responses.size() > before; }));
  // The scheme is http even though the server is reached over https, again because the action is
  // an identifier. With port 5000, for example, it would start with http, the loopback address and
  // :5000/.
  const std::string identifier = "http://" + address_ + ":" + std::to_string(server_->port()) + "/";
  EXPECT_EQ(server_->requests().last().header("SOAPAction"), identifier + "VelmoraAppWS/VelmoraAppWS/VelmoraAppGet");
  callUserName(binding);
  // On the same binding this operation keeps the production host, so the choice belongs to the
  // operation and not to the binding.
  EXPECT_EQ(server_->requests().last().header("SOAPAction"),
            "http://api.velmora.com/VelmoraAppWS/VelmoraAppWS/VelmoraAccountUserNameGet");
}

TEST_F(AppBindingTest, ACallWithoutAMessagePostsAnEnvelopeWithoutBody) {
  const auto binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  const SoapResponsePtr response = binding->VelmoraAccountUserNameGetUsingParameters(nullptr);
  EXPECT_TRUE(response);
  // The bare word is searched for, so a Body element under any prefix would be found.
  EXPECT_EQ(server_->requests().last().body.find("Body"), std::string::npos);
}

TEST_F(AppBindingTest, EveryCallCompletesOnceEvenCancelledOrWithoutItsDelegate) {
  // Cancelled while the server is silent: one completion, the cancel error.
  area_->script(ScriptedReply::hanging());
  const auto binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  const auto operation = binding->VelmoraAccountUserNameGetAsyncUsingParameters(userNameMessage(), delegate_);
  // Waiting for the request to arrive makes sure that a call already under way is cancelled, and
  // that the scripted silence is used up by it.
  ASSERT_TRUE(ws_test::waitFor([&] { return server_->requests().size() == 1; }));
  operation->cancel();
  // The second cancel must change nothing: the count below still has to be one.
  operation->cancel();
  ws_test::drainEvents();
  ASSERT_EQ(delegate_->responses.size(), 1u);
  EXPECT_EQ(delegate_->responses[0]->error->code, QNetworkReply::OperationCanceledError);
  EXPECT_TRUE(operation->isCompleted());

  // A delegate gone before the reply is told nothing, and the call still ends.
  auto gone = std::make_shared<ws_test::RecordingDelegate>();
  const auto orphan = binding->VelmoraAccountUserNameGetAsyncUsingParameters(userNameMessage(), gone);
  // The weak pointer shows whether the running call keeps its delegate alive; it must not, so
  // releasing the only strong reference destroys the delegate at once.
  std::weak_ptr<ws_test::RecordingDelegate> watch = gone;
  gone.reset();
  EXPECT_TRUE(watch.expired());
  // With no delegate left to count responses, the operation itself is asked whether it has ended.
  ASSERT_TRUE(ws_test::waitFor([&] { return orphan->isCompleted(); }));
  EXPECT_FALSE(orphan->response()->error);
}

TEST_F(AppBindingTest, TheProgramServesAsAChildProcess) {
  ASSERT_TRUE(peer_lifeline::holdForChildren());
  QTemporaryDir folder;
  cloud_sim::TlsFiles files;
  std::string error;
  const std::string address = loopback_address::Unique();
  ASSERT_TRUE(cloud_sim::makeSelfSignedCertificate(folder.path().toStdString(), address, files, error)) << error;
  // Declared after the folder, the process object is destroyed first on an early return, which
  // ends the program before its certificate files are removed.
  QProcess program;
  program.start(QStringLiteral(CLOUD_SIM_PATH),
                {"--address", QString::fromStdString(address), "--port", "0", "--cert",
                 QString::fromStdString(files.certificateFile), "--key", QString::fromStdString(files.keyFile)});
  QString base;
  QString output;
  // Output can arrive in pieces, so each check appends what is there and searches the whole. The
  // wait also ends when the program has stopped, so a failed start is reported without waiting for
  // the limit.
  ASSERT_TRUE(ws_test::waitFor([&] {
    output += QString::fromUtf8(program.readAllStandardOutput());
    return output.contains(QStringLiteral("ready\n")) || program.state() == QProcess::NotRunning;
  }));
  ASSERT_TRUE(output.contains(QStringLiteral("ready\n"))) << output.toStdString();
  for (const QString& line : output.split(u'\n')) {
    // The prefix "listening " has ten characters, so the rest of the line is the address with the
    // port the system chose for port 0.
    if (line.startsWith(QStringLiteral("listening "))) base = line.mid(10);
  }
  QFile certificate(QString::fromStdString(files.certificateFile));
  ASSERT_TRUE(certificate.open(QIODevice::ReadOnly));
  SoapServiceSettings settings;
  // The address is captured by value, so the setting does not depend on the local variable.
  settings.apiBase = [base] { return QUrl(base); };
  settings.transport.trustedCertificates = QSslCertificate::fromData(certificate.readAll());
  VelmoraAppWS::setSettings(settings);
  EXPECT_EQ(userNameFrom(callUserName(VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding())), "sim-user");

  // It does not read its input: closed, the program still serves (so it
  // runs in the background, "&", too); SIGTERM ends it.
  program.closeWriteChannel();
  EXPECT_EQ(userNameFrom(callUserName(VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding())), "sim-user");
  EXPECT_EQ(program.state(), QProcess::Running);
  program.terminate();
  ASSERT_TRUE(ws_test::waitFor([&] { return program.state() == QProcess::NotRunning; }));
  // A normal exit with code 0 shows that the program handled the signal and shut down by itself; a
  // process killed by the signal would be reported as a crash.
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(program.readAllStandardOutput()).contains(QStringLiteral("stopping on signal")));
}

TEST_F(AppBindingTest, AnUntrustedCertificateFailsTheCall) {
  // No certificate is configured, so the self-signed one of the server has nothing to vouch for
  // it. The server is a static member, hence the empty capture.
  VelmoraAppWS::setSettings({[] { return QUrl(QString::fromStdString(server_->baseUrl())); }, {}, {}});
  const SoapResponsePtr response = callUserName(VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding());
  ASSERT_TRUE(response && response->error);
  EXPECT_EQ(response->error->domain, SoapErrors::kTransportDomain);
  EXPECT_EQ(response->error->code, QNetworkReply::SslHandshakeFailedError);
  // The handshake fails before any HTTP is sent, so the server has recorded no request.
  EXPECT_EQ(server_->requests().size(), 0u);
}

}  // namespace
