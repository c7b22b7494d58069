// The user-name request against the fake cloud server's app service.
#include "app/adapters/cloud/QRNVelmoraAccountUserName.h"

#include <gtest/gtest.h>

#include "tests/app/cloud_services_on_sim.h"
#include "tests/app/cloud_sim_support.h"

namespace {

using cloud_sim::AppServiceArea;
using cloud_sim::ScriptedReply;

// Writes all three callbacks into one list, each with its own prefix, so a test can check the kind
// of answer, its text and how many came in a single comparison.
class RecordingUserNameDelegate : public QRNVelmoraAccountUserNameDelegate {
 public:
  void didFinishedAccountUserNameWithUserName(const QString& userName) override {
    answers.append(QStringLiteral("user ") + userName);
  }
  void didFailAccountUserNameWithError(const QString& failure) override {
    answers.append(QStringLiteral("failed ") + failure);
  }
  void didRefuseCertificateOfServer(const QUrl& server) override {
    answers.append(QStringLiteral("refused ") + server.toString());
  }
  QStringList answers;
};

class UserNameRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.started());
    cloud.createUrlTable();
    sim.app().setUserName("sim-user");
  }

  // Sends one request and returns the answers it brought. The request object stays alive until the
  // wait is over, and the events are drained afterwards so that a second answer would be seen.
  // Taking the list out leaves it empty; otherwise the next call's wait would end at once on old
  // answers.
  QStringList ask() {
    auto request = cloud.appService().makeAccountUserNameRequest(delegate);
    request->requestAccountUserName();
    EXPECT_TRUE(cloud_test::waitFor([&] { return !delegate.answers.isEmpty(); }));
    cloud_test::drainEvents();
    return std::exchange(delegate.answers, {});
  }

  cloud_test::CloudSim sim;
  cloud_test::CloudServicesOnSim services{sim};
  // Refers into services, which in turn is built on sim, so these three stay in this order.
  CloudServices& cloud = services.cloud;
  RecordingUserNameDelegate delegate;
};

TEST_F(UserNameRequestTest, TheCallIsSignedWithTheAccountsTokenAndGivesTheName) {
  cloud.tokens().getOAuth().setToken(QStringLiteral("acct-token-9"));
  cloud.tokens().getOAuth().setTokenSecret(QStringLiteral("acct-secret-9"));
  // Angle brackets are markup in the reply's XML; the name must come back with them intact.
  sim.app().setUserName("ann <admin>");
  EXPECT_EQ(ask(), QStringList{QStringLiteral("user ann <admin>")});
  const std::string body = sim.server().requests().last().body;
  EXPECT_NE(body.find("<tns1:OAuthToken>acct-token-9</tns1:OAuthToken>"), std::string::npos) << body;
  EXPECT_NE(body.find("<tns1:Token>acct-token-9</tns1:Token>"), std::string::npos) << body;
  EXPECT_NE(body.find("<tns1:ClientIpAddress>192.168.1.1</tns1:ClientIpAddress>"), std::string::npos) << body;
  // The secret may go into the signature but must not appear in the body itself.
  EXPECT_EQ(body.find("acct-secret-9"), std::string::npos);
}

// Each reply must bring exactly one answer. Two results in one reply are the exception to failing:
// the first one's name is taken, even though it carries no Success element.
TEST_F(UserNameRequestTest, EveryOtherAnswerIsOneFailure) {
  // Builds a single response element without the envelope, so that the two-results case can put
  // two of them into one envelope.
  const auto part = [](const std::string& content) {
    return "<VelmoraAccountUserNameGetResponse xmlns=\"" + std::string(AppServiceArea::kNamespace) +
           "\"><VelmoraAccountUserNameGetResult>" + content +
           "</VelmoraAccountUserNameGetResult></VelmoraAccountUserNameGetResponse>";
  };
  const auto result = [&](const std::string& content) { return AppServiceArea::envelope(part(content)); };
  struct Case {
    const char* name;
    ScriptedReply reply;
    // Null where the wording is left open; then any text after the prefix will do.
    const char* answer;
  };
  // A fault passes its own text on to the delegate. Success false fails even with a name present,
  // and success true fails without one, both with the same message.
  const Case cases[] = {
      {"fault", ScriptedReply::of(500, "text/xml; charset=utf-8", AppServiceArea::fault("s:Server", "Token expired")),
       "failed Token expired"},
      {"success false",
       ScriptedReply::of(200, "text/xml; charset=utf-8", result("<Success>false</Success><UserName>ann</UserName>")),
       "failed Failed to retrive user info"},
      {"no user name", ScriptedReply::of(200, "text/xml; charset=utf-8", result("<Success>true</Success>")),
       "failed Failed to retrive user info"},
      {"two results",
       ScriptedReply::of(200, "text/xml; charset=utf-8",
                         AppServiceArea::envelope(part("<UserName>ann</UserName>") + part("<UserName>bob</UserName>"))),
       "user ann"},
      {"not found", ScriptedReply::of(404, "text/html", "<html>gone</html>"), nullptr},
      {"empty body", ScriptedReply::of(200, "text/xml; charset=utf-8", ""), nullptr},
  };
  for (const Case& c : cases) {
    sim.app().script(c.reply);
    const QStringList answers = ask();
    // Stops here on an empty list, before the first entry is read.
    ASSERT_EQ(answers.size(), 1) << c.name;
    if (c.answer) {
      EXPECT_EQ(answers[0], QLatin1String(c.answer)) << c.name;
    } else {
      // The prefix "failed " has 7 characters, so a longer answer means that the message is not
      // empty.
      EXPECT_TRUE(answers[0].startsWith(QStringLiteral("failed ")) && answers[0].size() > 7)
          << c.name << ": " << answers[0].toStdString();
    }
  }
}

// A service whose certificate is not trusted is named: the sign-in says
// which server, not that the internet is away.
TEST(UntrustedUserNameRequestTest, TheServiceIsNamedNotFailed) {
  // Makes its own services rather than using the fixture's: the certificates have to be taken out
  // of the settings before the services are built from them.
  cloud_test::CloudSim sim;
  ASSERT_TRUE(sim.started());
  CloudServicesSettings untrusted = sim.settings();
  untrusted.trustedCertificates.clear();
  cloud_test::CloudServicesOnSim services{untrusted};
  services.cloud.createUrlTable();
  RecordingUserNameDelegate delegate;
  auto request = services.cloud.appService().makeAccountUserNameRequest(delegate);
  request->requestAccountUserName();
  ASSERT_TRUE(cloud_test::waitFor([&] { return !delegate.answers.isEmpty(); }));
  cloud_test::drainEvents();
  // Exactly one answer, so the refusal is not followed by a general failure.
  ASSERT_EQ(delegate.answers.size(), 1) << delegate.answers.join(QStringLiteral(", ")).toStdString();
  // Compares the beginning only, since more of the address may follow the host.
  EXPECT_TRUE(delegate.answers[0].startsWith(QStringLiteral("refused https://") + sim.host()))
      << delegate.answers[0].toStdString();
}

}  // namespace
