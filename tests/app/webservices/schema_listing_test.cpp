// The generator's listing of the app service's schema: names, order, bases,
// type attributes, prefixes, enumerations and operations as reviewed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/app/webservices/ws_test_support.h"

namespace {

TEST(SchemaListing, TheAppServiceListingIsTheReviewedOne) {
  std::ifstream in(VELMORA_WS_LISTING);
  ASSERT_TRUE(in.good()) << VELMORA_WS_LISTING;
  std::stringstream listing;
  listing << in.rdbuf();
  EXPECT_EQ(listing.str(), ws_test::golden("VelmoraAppWS.listing"));
}

}  // namespace
