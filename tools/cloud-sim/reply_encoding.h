// How the fake cloud compresses its text replies. The HTTP library would
// compress every text, XML or JSON reply with its slowest setting whenever a
// client accepts it; a real service compresses at a fast setting, so the
// server does that itself: gzip at the fastest level when the client accepts
// gzip, the reply as it is otherwise. Binary replies and replies that stream
// their content are left alone.
#pragma once

#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace cloud_sim {

// Whether a reply of this Content-Type is text that a server compresses.
bool isCompressibleType(std::string_view contentType);
// Whether the Accept-Encoding header value admits gzip (not "gzip;q=0").
bool acceptsGzip(std::string_view acceptEncoding);
// The gzip stream of the bytes at the fastest level; empty on failure.
std::string gzipFast(std::string_view bytes);

// Runs after a route has made its reply and before it is sent.
void encodeReply(const httplib::Request& request, httplib::Response& response);

}  // namespace cloud_sim
