// The token manager's request-token GET against the fake cloud server.
#include "app/adapters/cloud/VmAppManager.h"

#include <gtest/gtest.h>

#include "app/adapters/cloud/UrlTypes.h"
#include "app/webservices/runtime/QtSoapTransport.h"
#include "tests/app/cloud_sim_support.h"
#include "tests/app/fakes/fake_cloud_account.h"

namespace {

using cloud_sim::ScriptedReply;

// Drives the manager over real HTTPS against the simulated server, and reads the outcome from the
// log that the fake login window writes to. The nonce and timestamp sources are fixed, so headers
// and signatures can be compared exactly. Members are declared in the order they depend on each
// other: the simulator supplies the addresses and certificates, the manager takes the addresses
// and the transport, and the window takes the log.
class VmAppManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.started());
    // Fills in the addresses from the simulator's configuration; the manager needs them before its
    // first request.
    urls.setproductionURls();
    manager.registerWebViewController(window);
  }

  // Runs a request-token step to its end at the window, which is told at
  // once where the sign-in connects.
  void requestToken(VmAppManager& m) {
    // Drops what an earlier request left, so that the next check sees this request's calls alone.
    log.calls.clear();
    m.velmoraAction(QStringLiteral("reqUnauthToken"));
    ASSERT_EQ(log.calls, QStringList{QStringLiteral("window connecting to ") + urls.vm_OAuthURL});
    // Removes the connecting entry, or the wait below would end at once. On return the log holds
    // just the outcome, which the tests then compare as a whole.
    log.calls.clear();
    ASSERT_TRUE(cloud_test::waitFor([&] { return !log.calls.isEmpty(); }));
  }

  cloud_test::CloudSim sim;
  UrlTypes urls{sim.urls(), QStringLiteral("1.0")};
  // Trusts the simulator's certificates; a transport built without them is refused the connection,
  // as a later test shows.
  std::shared_ptr<QtSoapTransport> transport =
      std::make_shared<QtSoapTransport>(SoapTransportSettings{sim.certificates()});
  VmAppManager manager{urls, OAuthConsumerSettings{}, transport, cloud_test::fixedOAuthSources()};
  CallLog log;
  FakeLoginWindow window{log};
};

TEST_F(VmAppManagerTest, TheRequestTokenGetCarriesTheExactHeaderAndTheAnswerGoesToTheWindow) {
  requestToken(manager);
  const cloud_sim::RecordedRequest request = sim.server().requests().last();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.path, "/1_0/velmora.ashx");
  EXPECT_EQ(request.header("Cache-Control"), "no-cache");
  EXPECT_TRUE(request.body.empty());
  // The signature as the server computes it on its own.
  const std::string callback = "https%3A%2F%2F" + sim.webHost().toStdString() + "%2F";
  // Both sides sign the same input: the fixed nonce and timestamp, and the callback in its
  // percent-encoded form.
  const std::string signature = cloud_sim::OAuthServiceArea::requestTokenSignature(
      "https://" + sim.host().toStdString() + "/1_0/velmora.ashx", VmVelmoraOAuth::kDefaultConsumerKey,
      VmVelmoraOAuth::kDefaultConsumerSecret, "1311768467", "1700000000", callback);
  // The callback is the one part that differs between the two comparisons: escaped in the header
  // the manager built, decoded in the header the server reports.
  const auto header = [&](const std::string& callbackAsSent) {
    return "OAuth oauth_callback=\"" + callbackAsSent +
           "\",oauth_version=\"1.0\",oauth_consumer_key=\"XN3PWUOT7V2KEMDZBQ5C\",oauth_nonce=\"1311768467\","
           "oauth_timestamp=\"1700000000\",oauth_signature_method=\"HMAC-SHA1\",oauth_signature=\"" +
           signature + "\"";
  };
  EXPECT_EQ(manager.oauThHeader().toStdString(), header(callback));
  // The server's HTTP layer hands header values over with escapes decoded.
  EXPECT_EQ(request.header("Authorization"), header("https://" + sim.webHost().toStdString() + "/"));

  // The server issues the pair while answering, so it can be read only after the request has
  // finished.
  const QString token = QString::fromStdString(sim.oauth().lastToken());
  const QString secret = QString::fromStdString(sim.oauth().lastTokenSecret());
  EXPECT_EQ(log.calls,
            QStringList{QStringLiteral("window load oauth_token=%1&oauth_token_secret=%2&oauth_callback_confirmed=true")
                            .arg(token, secret)});
  EXPECT_EQ(manager.getToken(), token);
  EXPECT_EQ(manager.getOAuth().OAuthTokenSecret, secret);

  // Clearing has to reach both places that hold the token, the manager and its OAuth object.
  manager.clearTokens();
  EXPECT_TRUE(manager.getToken().isEmpty());
  EXPECT_TRUE(manager.getOAuth().OAuthToken.isEmpty());
}

// Each failure reaches the window with the service's address, what
// happened there (the status, no token) and the failure text.
TEST_F(VmAppManagerTest, AnswersWithoutAGoodTokenPairEndAtTheWindowAsFailures) {
  struct Case {
    const char* name;
    ScriptedReply reply;
    const char* failure;
  };
  // The status is judged before the body, so a 500 with a complete pair still fails, and an empty
  // secret counts as a missing one. The oversized body begins with a valid pair of 35 characters
  // including the last ampersand, followed by kMaxAnswerBytes of filler. It is therefore 35 bytes
  // over the limit, and its readable start must not be taken for a token.
  const Case cases[] = {
      // Not 200: whatever the body holds is dropped.
      {"500 with a token pair", ScriptedReply::of(500, "text/plain", "oauth_token=t&oauth_token_secret=s"),
       "Internal error: status 500"},
      {"401", ScriptedReply::of(401, "text/plain", "oauth_problem=signature_invalid"), "Internal error: status 401"},
      {"404", ScriptedReply::of(404, "text/html", "<html><body>Not Found</body></html>"), "Internal error: status 404"},
      {"no secret", ScriptedReply::of(200, "text/plain", "oauth_token=t&oauth_callback_confirmed=true"),
       "Failed to verify credentials: no token"},
      {"empty secret", ScriptedReply::of(200, "text/plain", "oauth_token=t&oauth_token_secret="),
       "Failed to verify credentials: no token"},
      // Longer than any token answer: read no further, never a token.
      {"oversized",
       ScriptedReply::of(200, "text/plain",
                         "oauth_token=t&oauth_token_secret=s&" + std::string(VmAppManager::kMaxAnswerBytes, 'x')),
       "Internal error: no token"},
  };
  for (const Case& c : cases) {
    // The reply has to be scripted before the request goes out. One manager serves all the cases,
    // so a token accepted in one of them would also show in those after it.
    sim.oauth().script(c.reply);
    requestToken(manager);
    cloud_test::drainEvents();  // nothing more may follow
    EXPECT_EQ(log.calls,
              QStringList{QStringLiteral("window failed %1 at %2").arg(QLatin1String(c.failure), urls.vm_OAuthURL)})
        << c.name;
    EXPECT_TRUE(manager.getToken().isEmpty()) << c.name;
  }
}

// A server that holds the request without an answer is given up after the
// time-out set; one where nothing listens is not reached at all.
TEST_F(VmAppManagerTest, AServerThatDoesNotAnswerInTimeOrCannotBeReachedIsNamedToTheWindow) {
  // Kept far shorter than a normal time-out, so that the hanging reply ends the request quickly.
  manager.setRequestTimeout(0.2);
  sim.oauth().script(ScriptedReply::hanging());
  requestToken(manager);
  EXPECT_EQ(log.calls, QStringList{QStringLiteral("window failed The request timed out.: no answer in time at ") +
                                   urls.vm_OAuthURL});

  // The manager picks up the address at request time, so changing it here is enough to redirect
  // the next request. Nothing answers on the web host.
  urls.vm_OAuthURL = QStringLiteral("https://%1/1_0/velmora.ashx").arg(sim.webHost());
  requestToken(manager);
  ASSERT_EQ(log.calls.size(), 1);
  // Just the ending is compared; the error text in front of it is left open.
  EXPECT_TRUE(log.calls[0].endsWith(QStringLiteral(": not reached at ") + urls.vm_OAuthURL))
      << log.calls[0].toStdString();
}

TEST_F(VmAppManagerTest, AnUntrustedServerIsNamedToTheWindow) {
  // This transport is built without the simulator's certificates, so the TLS check fails. The
  // window must hear of a refused certificate, not of an ordinary failure.
  VmAppManager untrusting(urls, OAuthConsumerSettings{}, std::make_shared<QtSoapTransport>(),
                          cloud_test::fixedOAuthSources());
  // The same window serves this second manager, so its calls land in the log that requestToken
  // reads.
  untrusting.registerWebViewController(window);
  requestToken(untrusting);
  EXPECT_EQ(log.calls, QStringList{QStringLiteral("window refused the certificate of ") + urls.vm_OAuthURL});
}

TEST_F(VmAppManagerTest, TheRestHeaderEndsWithTheTokenOfTheStoredLogin) {
  std::optional<QString> stored;
  // The source is a callback that reads the local variable by reference; a later change to it
  // shows in the next header without setting the source again.
  manager.getOAuth().setStoredAuthTokenSource([&] { return stored; });
  QString header = manager.createOauthheader();
  // The check stops where the signature value begins, and the ones below look at the ending, so
  // the signature itself is not compared.
  EXPECT_TRUE(
      header.startsWith(QStringLiteral("oauth_version=1.0,oauth_consumer_key=XN3PWUOT7V2KEMDZBQ5C,"
                                       "oauth_nonce=1311768467,oauth_timestamp=1700000000,"
                                       "oauth_signature_method=HMAC-SHA1,oauth_signature=")))
      << header.toStdString();
  // Without a stored login the token field is still sent, with an empty value.
  EXPECT_TRUE(header.endsWith(QStringLiteral(",oauth_token="))) << header.toStdString();
  requestToken(manager);
  // Stands in for the login being stored: the header takes its token from the source set above, so
  // the fetched token is copied there first.
  stored = manager.getToken();
  header = manager.createOauthheader();
  EXPECT_TRUE(header.endsWith(QStringLiteral(",oauth_token=") + manager.getToken())) << header.toStdString();
}

}  // namespace
