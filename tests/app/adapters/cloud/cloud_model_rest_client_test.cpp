// The cloud models' REST calls (a creation's details, a creation's removal)
// against the fake cloud's REST area: what is sent, the retries, and one
// outcome per operation whatever the server does.
#include "app/adapters/cloud/CloudModelRestClient.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "app/adapters/cloud/QRNGetModelCreationDetailsOperation.h"
#include "app/adapters/cloud/QRNModelDeletionOperation.h"
#include "tests/app/cloud_sim_support.h"
#include "tests/app/rest_sim_support.h"

namespace {

using cloud_sim::RestFault;

// Each test has a fake server and a client of its own, so queued faults and recorded requests do
// not carry over between tests. details() and deletion() run one operation to its end and return
// the outcomes it reported as a list, not a flag, so that a second report would show.
class CloudModelRestTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sim.started()); }

  // Waits for the outcome, then lets anything that would follow arrive.
  template <class Outcomes>
  void settle(const Outcomes& outcomes) {
    // On a timeout this leaves only settle(), and the helpers then return an empty list; the
    // callers' checks of that list catch it.
    ASSERT_TRUE(cloud_test::waitFor([&] { return !outcomes.isEmpty(); }));
    // The operation should have ended before the helper returns, because its callback holds a
    // reference to the helper's local list.
    cloud_test::waitFor([&] { return client.runningOperations() == 0; });
    cloud_test::drainEvents();
  }

  QList<QPair<bool, CloudCreationRecord>> details(const QString& reference) {
    QList<QPair<bool, CloudCreationRecord>> outcomes;
    client.fetchCreationDetails(reference, nullptr, [&](bool success, const CloudCreationRecord& creation) {
      outcomes.append({success, creation});
    });
    settle(outcomes);
    return outcomes;
  }

  QList<bool> deletion(const QString& reference, bool isAuthor) {
    QList<bool> outcomes;
    client.deleteCreation(reference, isAuthor, nullptr, [&](bool success) { outcomes.append(success); });
    settle(outcomes);
    return outcomes;
  }

  cloud_test::RestSim sim;
  // Declared after sim because it is built from sim's context; members are destroyed in reverse
  // order, so the client also goes first.
  CloudModelRestClient client{sim.context()};
};

TEST_F(CloudModelRestTest, DetailsAreOneSignedGetOfTheLinkAndTheReference) {
  sim.rest().addCreation("ABC", R"({"Reference":"ABC","BasicInfo":{"Name":"Owl"}})");
  const auto outcomes = details(QStringLiteral("ABC"));
  ASSERT_EQ(outcomes.size(), 1);
  EXPECT_TRUE(outcomes[0].first);
  EXPECT_EQ(outcomes[0].second.modelReference.value_or(QString()), QStringLiteral("ABC"));
  EXPECT_EQ(outcomes[0].second.modelName.value_or(QString()), QStringLiteral("Owl"));
  const auto request = sim.requests().last();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.path, "/2_0/Velmora.svc/rest/Creation/Get/ABC");
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  const std::string authorization = request.header("Authorization");
  EXPECT_NE(authorization.find("oauth_token=rest-token-7"), std::string::npos) << authorization;
  // The token travels in the header, but the secret must not appear in it.
  EXPECT_EQ(authorization.find("rest-secret-7"), std::string::npos);
}

TEST_F(CloudModelRestTest, AReferenceStaysOnePathSegment) {
  // Neither a query nor another path: the service sees the whole reference.
  sim.rest().addCreation("../x?y", R"({"Reference":"odd"})");
  // Put into the URL unescaped, ".." would step up from Get and "?" would start a query, so the
  // service would see another call.
  const auto outcomes = details(QStringLiteral("../x?y"));
  ASSERT_EQ(outcomes.size(), 1);
  EXPECT_TRUE(outcomes[0].first);
  EXPECT_EQ(sim.requests().last().path, "/2_0/Velmora.svc/rest/Creation/Get/../x?y");
}

TEST_F(CloudModelRestTest, DetailsAreAskedForUpToFourTimesAndReportedOnce) {
  sim.rest().addCreation("R1", R"({"Reference":"R1"})");
  struct Case {
    const char* name;
    QList<RestFault> faults;
    bool success;
    std::size_t requests;
  };
  // Each request uses up one queued fault. Three faults therefore leave the fourth call to
  // succeed, while four use up all the calls and the operation gives up; no fault is left over for
  // the next case.
  const Case cases[] = {
      {"three failures, then the answer",
       {RestFault::serverError(), RestFault::drop(), RestFault::truncate()},
       true,
       4},
      {"four failures",
       {RestFault::serverError(), RestFault::serverError(), RestFault::drop(), RestFault::truncate()},
       false,
       4},
      {"a slow answer is still one", {RestFault::delay(200)}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.requests().clear();
    for (const RestFault& fault : c.faults) sim.rest().fault(fault);
    const auto outcomes = details(QStringLiteral("R1"));
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].first, c.success);
    // Success must come with the reference and failure without one; the two sides are equal just
    // in those cases.
    EXPECT_EQ(outcomes[0].second.modelReference.value_or(QString()).isEmpty(), !c.success);
    EXPECT_EQ(sim.requests().size(), c.requests);
  }
  // A creation the service does not know ("Success" false) fails each time.
  sim.requests().clear();
  const auto unknown = details(QStringLiteral("nobody"));
  ASSERT_EQ(unknown.size(), 1);
  EXPECT_FALSE(unknown[0].first);
  EXPECT_EQ(sim.requests().size(), 4u);
}

TEST_F(CloudModelRestTest, OnlyAnAnswerThatSaysSuccessSucceeds) {
  struct Case {
    const char* body;
    bool success;
  };
  // A number counts as success when it is not zero and fits a signed 64-bit integer.
  // 9223372036854775808 is 2^63, one above the largest such value, so it fails; -2^63 is the
  // smallest one, fits and is not zero, so it succeeds.
  const Case cases[] = {
      {R"({"VelmoraCreationGetResult":{"Success":true,"Creation":{"Reference":"A"}}})", true},
      {R"({"VelmoraCreationGetResult":{"Success":1}})", true},
      {R"({"VelmoraCreationGetResult":{"Success":0,"Creation":{"Reference":"A"}}})", false},
      {R"({"VelmoraCreationGetResult":{"Success":null}})", false},
      // A number no integer holds is no answer.
      {R"({"VelmoraCreationGetResult":{"Success":1e300}})", false},
      {R"({"VelmoraCreationGetResult":{"Success":9223372036854775808}})", false},
      {R"({"VelmoraCreationGetResult":{"Success":-9223372036854775808}})", true},
      {R"({"VelmoraCreationGetResult":null})", false},
      {R"({"Other":{"Success":true}})", false},
      {R"(true)", false},
      {R"({"VelmoraCreationGetResult":{"Succ)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    QJsonObject creation;
    EXPECT_EQ(GetModelCreationDetailsService::readAnswer(c.body, &creation), c.success);
  }
}

TEST_F(CloudModelRestTest, TheAuthorDeletesTheCreationOthersTakeItOffTheirShelf) {
  // Comparing with a list of one element checks both the outcome and that it came just once.
  EXPECT_EQ(deletion(QStringLiteral("R9"), true), QList<bool>{true});
  auto request = sim.requests().last();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/2_0/Velmora.svc/rest/Creation/Delete");
  // Parsing the body and writing it again removes differences in spacing and key order, so only
  // the content is compared.
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).toJson(QJsonDocument::Compact),
            R"({"Request":{"Reference":"R9"}})");
  EXPECT_NE(request.header("Authorization").find("oauth_token=rest-token-7"), std::string::npos);

  // For someone who is not the author, the same reference goes to the shelf call with AddToMyShelf
  // false instead of to the deletion call.
  EXPECT_EQ(deletion(QStringLiteral("R9"), false), QList<bool>{true});
  request = sim.requests().last();
  EXPECT_EQ(request.path, "/2_0/Velmora.svc/rest/Add/To/My/Shelf");
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).toJson(QJsonDocument::Compact),
            R"({"Request":{"AddToMyShelf":false,"Reference":"R9"}})");
  // Each reads its own result member.
  EXPECT_TRUE(DeleteModelFromVelmora::readAnswer(R"({"VelmoraAddToMyShelfResult":{"Success":1}})", false));
  // The same answer fails when read as the author's, because the shelf result is not the member
  // that reading looks for.
  EXPECT_FALSE(DeleteModelFromVelmora::readAnswer(R"({"VelmoraAddToMyShelfResult":{"Success":1}})", true));
  // A number no integer holds is no success.
  EXPECT_FALSE(
      DeleteModelFromVelmora::readAnswer(R"({"VelmoraCreationDeleteResult":{"Success":9223372036854775808}})", true));
  EXPECT_FALSE(DeleteModelFromVelmora::readAnswer(R"({"VelmoraCreationDeleteResult":{"Success":1e300}})", true));
}

TEST_F(CloudModelRestTest, ADeletionMakesUpToFourCallsAndCompletesOnce) {
  sim.rest().setDeletionSucceeds(false);
  // The service answers but refuses, and a refusal is retried like a broken reply: one call and
  // three retries.
  EXPECT_EQ(deletion(QStringLiteral("R1"), true), QList<bool>{false});
  EXPECT_EQ(sim.requests().size(), 4u);

  sim.requests().clear();
  sim.rest().setDeletionSucceeds(true);
  sim.rest().fault(RestFault::serverError());
  sim.rest().fault(RestFault::truncate());
  EXPECT_EQ(deletion(QStringLiteral("R1"), true), QList<bool>{true});
  // The server error and the cut-off answer cost two calls, the third succeeds, and no fourth is
  // made.
  EXPECT_EQ(sim.requests().size(), 3u);

  // Nothing to delete: failure without a call.
  sim.requests().clear();
  EXPECT_EQ(deletion(QString(), true), QList<bool>{false});
  EXPECT_EQ(sim.requests().size(), 0u);
}

TEST_F(CloudModelRestTest, ACallerThatWentIsNotTold) {
  int told = 0;
  {
    QObject context;
    // The block ends without waiting, so context is gone before the outcome is awaited. The
    // counter lives outside the block, so a late call would still be counted.
    client.deleteCreation(QStringLiteral("R1"), true, &context, [&](bool) { ++told; });
  }
  ASSERT_TRUE(cloud_test::waitFor([&] { return client.runningOperations() == 0; }));
  cloud_test::drainEvents();
  EXPECT_EQ(told, 0);
}

}  // namespace
