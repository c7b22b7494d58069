/*
 * Decides from the reply's type and the client's Accept-Encoding whether to gzip a finished reply,
 * then hands the bytes over through a content provider. encodeReply ties the parts together; a
 * failed compression falls back to the plain body.
 */
#include "tools/cloud-sim/reply_encoding.h"

#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace cloud_sim {
namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, so each char is taken as unsigned.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return out;
}

// The result is a view into the caller's text, which has to outlive it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

}  // namespace

bool isCompressibleType(std::string_view contentType) {
  // "Text/HTML; charset=utf-8" is compared as "text/html". Without a semicolon, find gives npos
  // and the whole text is kept.
  const std::string type = lowered(trimmed(contentType.substr(0, contentType.find(';'))));
  if (type.rfind("text/", 0) == 0) return type != "text/event-stream";
  return type == "application/json" || type == "application/xml" ||
         type == "application/soap+xml" || type == "application/javascript" ||
         type == "application/xhtml+xml" || type == "image/svg+xml";
}

bool acceptsGzip(std::string_view acceptEncoding) {
  // rest and the items cut from it are views into this copy, so it must live through the loop.
  const std::string header = lowered(acceptEncoding);
  std::string_view rest = header;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const std::size_t semicolon = item.find(';');
    const std::string_view coding = trimmed(item.substr(0, semicolon));
    // The first gzip item decides: "br, gzip;q=0.5" skips br and leaves "0.5", where the 5 admits
    // it. A "*" item is not taken as gzip.
    if (coding != "gzip" && coding != "x-gzip") continue;
    if (semicolon == std::string_view::npos) return true;
    std::string_view parameter = trimmed(item.substr(semicolon + 1));
    if (parameter.rfind("q=", 0) != 0) return true;
    parameter.remove_prefix(2);
    // "q=0", "q=0.0", "q=0.000" refuse it; any other weight admits it.
    return parameter.find_first_not_of("0.") != std::string_view::npos;
  }
  return false;
}

std::string gzipFast(std::string_view bytes) {
  z_stream stream{};
  // 15 window bits + 16: a gzip header and trailer around the deflate data.
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return {};
  // deflateBound gives the worst case for this stream, so a single deflate call with Z_FINISH has
  // room to end it.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END ? out : std::string();
}

void encodeReply(const httplib::Request& request, httplib::Response& response) {
  // A reply that streams its content has an empty body and so leaves here too.
  if (response.body.empty() || response.has_header("Content-Encoding") ||
      !isCompressibleType(response.get_header_value("Content-Type"))) {
    return;
  }
  // The provider runs after this function has returned, so the bytes are shared with the lambda,
  // which keeps them alive.
  auto content = std::make_shared<std::string>();
  if (acceptsGzip(request.get_header_value("Accept-Encoding"))) *content = gzipFast(response.body);
  if (content->empty()) {
    *content = std::move(response.body);
  } else {
    response.set_header("Content-Encoding", "gzip");
  }
  // Set on the plain form as well, since a cache must not give either form to a client that asked
  // differently.
  response.set_header("Vary", "Accept-Encoding");
  response.body.clear();
  // A reply given as a provider of known length is sent as it is.
  const std::string type = response.get_header_value("Content-Type");
  // set_content_provider adds the type again and the headers can hold a name twice, so the old
  // entry goes first.
  response.headers.erase("Content-Type");
  response.set_content_provider(
      content->size(), type,
      [content](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(content->data() + offset, std::min(length, content->size() - offset));
      });
}

}  // namespace cloud_sim
