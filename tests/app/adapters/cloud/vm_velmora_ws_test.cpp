// The older combined app-service caller against the fake cloud's app
// service: each answer fills the app-account record; a fault changes nothing.
#include "app/adapters/cloud/VmVelmoraWS.h"

#include <gtest/gtest.h>

#include "tests/app/cloud_services_on_sim.h"
#include "tests/app/cloud_sim_support.h"

namespace {

using cloud_sim::AppServiceArea;
using cloud_sim::ScriptedReply;

// The members build on one another in this order: the simulated cloud, the services on it, the
// reference into them, then the caller, which takes its token and addresses from that reference.
// Reordering them would use a member before it exists.
class VmVelmoraWSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so no request goes to a server
    // that did not start.
    ASSERT_TRUE(sim.started());
    cloud.createUrlTable();
  }
  // The count is the caller's running total since it was built, not the number of new answers.
  void waitForAnswers(int count) {
    ASSERT_TRUE(cloud_test::waitFor([&] { return caller.answers() >= count; }));
    cloud_test::drainEvents();
  }

  cloud_test::CloudSim sim;
  cloud_test::CloudServicesOnSim services{sim};
  CloudServices& cloud = services.cloud;
  VmVelmoraWS caller{cloud.tokens().getOAuth(), cloud.urls()};
};

TEST_F(VmVelmoraWSTest, EachAnswerFillsTheAccountRecord) {
  sim.app().setUserName("ann");
  sim.app().setCreationCount(2);
  sim.app().setDownloadLink("https://127.0.0.1/utility.pkg?sig=abc");
  // The three requests go out without waiting in between, and the checks below do not depend on
  // which answer comes first.
  caller.velmoraRequestAccountUserName();
  caller.velmoraRequestAccountCreationDetails();
  caller.velmoraRequestUtilityAppDownloadFile(QStringLiteral("ignored"));
  waitForAnswers(3);

  const QRNVelmoraAppModel& model = caller.velmoraModel();
  EXPECT_EQ(model.userName, QStringLiteral("ann"));
  EXPECT_EQ(model.accountReference, QStringLiteral("sim-account"));
  EXPECT_EQ(model.creationCount, 2.0);
  // Fatal, because the next line reads the first element.
  ASSERT_EQ(model.creationList.size(), 2);
  const QRNModel& first = *model.creationList[0];
  // An absent field turns into an empty string here and fails the comparison, instead of being
  // read while it has no value.
  EXPECT_EQ(first.modelReference.value_or(QString()), QStringLiteral("creation-1"));
  EXPECT_EQ(first.modelName.value_or(QString()), QStringLiteral("Model 1"));
  EXPECT_EQ(first.modelFileName.value_or(QString()), QStringLiteral("model-1.stl"));
  EXPECT_EQ(first.modelFileReference.value_or(QString()), QStringLiteral("file-1"));
  EXPECT_EQ(first.modelSubCategoryId.value_or(0), 7);
  EXPECT_EQ(first.modelURLLarge.value_or(QString()), QStringLiteral("https://127.0.0.1/t/1-large.png"));
  EXPECT_EQ(first.modelCreator.value_or(QString()), QStringLiteral("sim-user"));
  EXPECT_TRUE(first.modelCreationDate.has_value());
  // The utility request names the configured file.
  bool named = false;
  // Searches the requests the server recorded, so the position of the utility request does not
  // matter.
  for (const auto& request : sim.server().requests().all()) {
    named = named || request.body.find("<tns1:FileReference>VLMUTIL001</tns1:FileReference>") != std::string::npos;
  }
  EXPECT_TRUE(named);
}

TEST_F(VmVelmoraWSTest, AFaultOrALostAnswerKeepsTheRecord) {
  sim.app().setUserName("ann");
  caller.velmoraRequestAccountUserName();
  waitForAnswers(1);
  // Two kinds of failure are queued: a well-formed SOAP fault, then a gateway page that is not XML
  // of the service at all.
  sim.app().script(ScriptedReply::of(500, "text/xml; charset=utf-8", AppServiceArea::fault("s:Server", "busy")));
  sim.app().script(ScriptedReply::of(502, "text/html", "<html>gateway</html>"));
  caller.velmoraRequestAccountUserName();
  caller.velmoraRequestAccountUserName();
  // One answer from before plus the two failures: failed requests count as answers too, otherwise
  // this wait would run out.
  waitForAnswers(3);
  EXPECT_EQ(caller.velmoraModel().userName, QStringLiteral("ann"));
  EXPECT_EQ(caller.velmoraModel().accountReference, QStringLiteral("sim-account"));
}

}  // namespace
