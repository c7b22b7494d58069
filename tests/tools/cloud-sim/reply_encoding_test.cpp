// The fake cloud's text replies: gzip at a fast setting when the client
// takes it (a weight of 0 refuses it), the reply as it is otherwise (never
// the HTTP library's slow compression), and files as they are.
#include "tools/cloud-sim/reply_encoding.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <memory>
#include <string>

#include "tests/connectivity/Source/loopback_address.h"
#include "tools/cloud-sim/app_service.h"
#include "tools/cloud-sim/cloud_server.h"
#include "tools/cloud-sim/shelf_files_area.h"

namespace {

// Inflates the input in a single call, so the text must fit the 1 MiB buffer. Failures come back
// as a marker text, which then shows up in the caller's failed comparison.
std::string gunzip(const std::string& bytes) {
  z_stream stream{};
  // 15 is the largest window and the added 16 makes zlib accept only a gzip wrapper, so a reply in
  // zlib or raw deflate form fails here.
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return "(no inflater)";
  std::string out(1 << 20, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return result == Z_STREAM_END ? out : "(not a whole gzip stream)";
}

// Names match whole and in any letter case, with spaces allowed before the weight: "gzipped" is no
// match, while the old alias "x-gzip" is. A weight of zero refuses gzip however many decimals it
// is written with, and an empty header means plain text.
TEST(ReplyEncodingTest, GzipIsUsedOnlyWhenTheClientTakesIt) {
  const struct {
    const char* header;
    bool gzip;
  } cases[] = {
      {"gzip, deflate, br", true},
      {"br", false},
      {"", false},
      {"gzip;q=0", false},
      {"GZIP; q=0.5", true},
      {"br, gzip;q=0.000", false},
      {"x-gzip", true},
      {"gzipped", false},
      {"identity, gzip ;q=1", true},
  };
  for (const auto& c : cases) EXPECT_EQ(cloud_sim::acceptsGzip(c.header), c.gzip) << c.header;
}

TEST(ReplyEncodingTest, TheServerSendsTextGzippedOrPlainAndFilesAsTheyAre) {
  const std::string address = loopback_address::Unique();
  cloud_sim::CloudServer server(cloud_sim::ServerOptions{address, 0, {}, {}});
  auto app = std::make_shared<cloud_sim::AppServiceArea>(server.requests());
  auto files = std::make_shared<cloud_sim::ShelfFilesArea>(server.requests());
  server.addArea(app);
  server.addArea(files);
  std::string error;
  ASSERT_TRUE(server.start(error)) << error;
  app->setUserName("ann");
  files->setFile("f-1", std::string(4096, 'a'));

  httplib::Client client(address, server.port());
  // Without this the client would unpack the body itself, and the test could not compare the bytes
  // as they were sent.
  client.set_decompress(false);
  const std::string envelope =
      "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
      "<VelmoraAccountUserNameGet/></s:Body></s:Envelope>";
  std::string plain;
  // The order matters: "br" comes first and yields the plain reply, which is kept in `plain`; the
  // gzip reply of the second pass must unpack to exactly that text.
  for (const char* accepted : {"br", "gzip, deflate, br"}) {
    const httplib::Headers headers{{"Accept-Encoding", accepted},
                                   {"SOAPAction", "\"x/VelmoraAccountUserNameGet\""}};
    const auto reply =
        client.Post("/1_1/VelmoraAppWS.svc", headers, envelope, "text/xml; charset=utf-8");
    ASSERT_TRUE(reply) << accepted;
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->get_header_value("Content-Type"), "text/xml; charset=utf-8");
    if (plain.empty()) {
      EXPECT_FALSE(reply->has_header("Content-Encoding"))
          << "the library's own compression stays off";
      plain = reply->body;
      EXPECT_NE(plain.find("<UserName>ann</UserName>"), std::string::npos) << plain;
    } else {
      EXPECT_EQ(reply->get_header_value("Content-Encoding"), "gzip");
      EXPECT_EQ(gunzip(reply->body), plain);
    }
  }
  // The file is 4096 equal letters, which gzip would shrink greatly, and the client offers gzip.
  // It still has to arrive unencoded, so the rule depends on the kind of reply and not on the
  // gain.
  const auto file = client.Get("/files/f-1", httplib::Headers{{"Accept-Encoding", "gzip, br"}});
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->has_header("Content-Encoding"));
  EXPECT_EQ(file->body, std::string(4096, 'a'));
  server.stop();
}

}  // namespace
