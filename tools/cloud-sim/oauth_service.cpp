/*
 * Plays the server side of an OAuth 1.0 sign-in: it checks a signed token request, hands out a
 * token pair, shows a login form and redirects the browser to the callback. The steps are tied
 * together by lastToken_ and lastCallback_, which requestToken fills and login reads, so just the
 * newest token can be signed in with. The handlers run on the server's threads and share their
 * state with the setters under mutex_. Queued replies are tried before the normal answer, and
 * shutdown wakes a handler that hangs in one.
 */
#include "tools/cloud-sim/oauth_service.h"

#include <httplib.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include "tools/cloud-sim/markup.h"

#include <algorithm>
#include <map>
#include <vector>

namespace cloud_sim {
namespace {

// Keeps the RFC 3986 unreserved characters and writes the rest as % and two upper-case hex digits:
// "a b/" becomes "a%20b%2F". The case matters, since the text goes into a signature compared byte
// for byte. Reading each char as unsigned keeps c >> 4 within 0 to 15.
std::string percentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

// Each three bytes, or a rest of one or two, give four characters: the 20 bytes of a SHA-1 digest
// give 4 * ((20 + 2) / 3) = 28. EVP_EncodeBlock also writes a closing NUL, which falls on the
// string's own terminator.
std::string base64(const unsigned char* data, unsigned length) {
  std::string out(4 * ((length + 2) / 3), '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(length));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

// `OAuth a="1",b="2"` as a map; empty when the header is not of that form.
std::map<std::string, std::string> authorizationFields(const std::string& header) {
  std::map<std::string, std::string> fields;
  if (header.rfind("OAuth ", 0) != 0) return fields;
  // With `OAuth a="1",b="2"` the first name starts at 6, =" is found at 7 and the closing quote at
  // 10, so the value is the character at 9 and the next name starts at 12. A repeated name keeps
  // its last value.
  std::size_t at = 6;
  while (at < header.size()) {
    const std::size_t equals = header.find("=\"", at);
    if (equals == std::string::npos) return {};
    const std::size_t close = header.find('"', equals + 2);
    if (close == std::string::npos) return {};
    fields[header.substr(at, equals - at)] = header.substr(equals + 2, close - equals - 2);
    at = close + 1;
    if (at < header.size()) {
      if (header[at] != ',') return {};
      ++at;
    }
  }
  return fields;
}

}  // namespace

// The null pointer ends the list for the loop in login.
const char* const OAuthServiceArea::kCookies[] = {"VelmoraAccessToken=sim-access-cookie-7f3a",
                                                  "VelmoraMobileLoggedUserName=sim-user", nullptr};

std::string OAuthServiceArea::requestTokenSignature(
    const std::string& url, const std::string& consumerKey, const std::string& consumerSecret,
    const std::string& nonce, const std::string& timestamp, const std::string& encodedCallback) {
  std::vector<std::string> params = {"oauth_callback=" + encodedCallback,
                                     "oauth_consumer_key=" + consumerKey,
                                     "oauth_nonce=" + nonce,
                                     "oauth_signature_method=HMAC-SHA1",
                                     "oauth_timestamp=" + timestamp,
                                     "oauth_version=1.0"};
  std::sort(params.begin(), params.end());
  std::string joined;
  for (const std::string& param : params) joined += (joined.empty() ? "" : "&") + param;
  // Encoding the joined text as a whole encodes the callback a second time: its ":" is "%3A" in
  // joined and "%253A" here.
  const std::string base = "GET&" + percentEncode(url) + "&" + percentEncode(joined);
  // The token secret belongs after the &; at this step there is no token yet, so nothing follows
  // it.
  const std::string key = percentEncode(consumerSecret) + "&";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(base.data()), base.size(), digest, &length);
  return base64(digest, length);
}

void OAuthServiceArea::install(httplib::Server& server) {
  // The Authorization header tells a token request from a browser that wants the page.
  // requestToken locks mutex_ itself, so it has to be called before the lock is taken here.
  const auto get = [this](const httplib::Request& request, httplib::Response& response) {
    log_.record(recordOf(request));
    if (request.has_header("Authorization")) {
      requestToken(request, response);
      return;
    }
    std::unique_lock lock(mutex_);
    if (answerScripted(pageScripts_, lock, response)) return;
    lock.unlock();
    loginPage(request, response, "");
  };
  server.Get(kPath, get);
  server.Get(kStagingPath, get);
  server.Post(kLoginPath, [this](const httplib::Request& request, httplib::Response& response) {
    log_.record(recordOf(request));
    login(request, response);
  });
  // Scripts from outside, for the program run as a child.
  server.Post("/_sim/oauth/script",
              [this](const httplib::Request& request, httplib::Response& response) {
                script(scriptedReplyOf(request));
                response.set_content("scripted\n", "text/plain");
              });
  server.Post("/_sim/oauth/page",
              [this](const httplib::Request& request, httplib::Response& response) {
                scriptPage(scriptedReplyOf(request));
                response.set_content("scripted\n", "text/plain");
              });
}

void OAuthServiceArea::setConsumer(std::string key, std::string secret) {
  std::lock_guard lock(mutex_);
  consumerKey_ = std::move(key);
  consumerSecret_ = std::move(secret);
}

void OAuthServiceArea::setAccount(std::string user, std::string password) {
  std::lock_guard lock(mutex_);
  user_ = std::move(user);
  password_ = std::move(password);
}

// The pair stays in force for all later requests; an empty string brings the numbered form back
// for that half.
void OAuthServiceArea::setNextToken(std::string token, std::string secret) {
  std::lock_guard lock(mutex_);
  nextToken_ = std::move(token);
  nextSecret_ = std::move(secret);
}

// The flag is set under the lock that the waiting handler tests it with, so the wake-up can't be
// missed. A hang taken later ends at once.
void OAuthServiceArea::shutdown() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  released_.notify_all();
}

void OAuthServiceArea::script(ScriptedReply reply) {
  std::lock_guard lock(mutex_);
  scripts_.push_back(std::move(reply));
}

void OAuthServiceArea::scriptPage(ScriptedReply reply) {
  std::lock_guard lock(mutex_);
  pageScripts_.push_back(std::move(reply));
}

bool OAuthServiceArea::answerScripted(std::deque<ScriptedReply>& scripts,
                                      std::unique_lock<std::mutex>& lock,
                                      httplib::Response& response) {
  if (scripts.empty()) return false;
  // Copied because the pop destroys the element.
  const ScriptedReply reply = scripts.front();
  scripts.pop_front();
  if (reply.hang) {
    // The wait gives up the lock, so other requests go on meanwhile, and holds it again on return.
    // Without a shutdown the silence ends after kLongestHang, also with 503.
    released_.wait_for(lock, ScriptedReply::kLongestHang, [this] { return stopping_; });
    response.status = 503;
    return true;
  }
  response.status = reply.status;
  for (const auto& [name, value] : reply.headers) response.set_header(name, value);
  response.set_content(reply.body, reply.contentType);
  return true;
}

std::string OAuthServiceArea::lastToken() const {
  std::lock_guard lock(mutex_);
  return lastToken_;
}

std::string OAuthServiceArea::lastTokenSecret() const {
  std::lock_guard lock(mutex_);
  return lastSecret_;
}

void OAuthServiceArea::requestToken(const httplib::Request& request, httplib::Response& response) {
  std::unique_lock lock(mutex_);
  // A scripted answer skips the signature check and leaves the last token, the callback and the
  // counter as they were.
  if (answerScripted(scripts_, lock, response)) return;
  const auto fields = authorizationFields(request.get_header_value("Authorization"));
  const auto field = [&](const char* name) {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
  };
  const std::string url =
      (secure_ ? "https://" : "http://") + request.get_header_value("Host") + request.path;
  // Seven fields are the six signed ones plus the signature, so an extra or missing one fails. The
  // callback arrives decoded and is encoded again to rebuild the text the client signed.
  const bool signedRight =
      fields.size() == 7 && field("oauth_consumer_key") == consumerKey_ &&
      field("oauth_version") == "1.0" && field("oauth_signature_method") == "HMAC-SHA1" &&
      field("oauth_signature") ==
          requestTokenSignature(url, consumerKey_, consumerSecret_, field("oauth_nonce"),
                                field("oauth_timestamp"), percentEncode(field("oauth_callback")));
  if (!signedRight) {
    response.status = 401;
    response.set_content("oauth_problem=signature_invalid", "text/plain");
    return;
  }
  // Requests answered with a set token count too, so the numbers of the generated ones can have
  // gaps.
  ++issued_;
  lastToken_ = nextToken_.empty() ? "sim-request-token-" + std::to_string(issued_) : nextToken_;
  lastSecret_ = nextSecret_.empty() ? "sim-token-secret-" + std::to_string(issued_) : nextSecret_;
  // The server's HTTP layer has already decoded the header's escapes once.
  lastCallback_ = field("oauth_callback");
  response.set_content("oauth_token=" + lastToken_ + "&oauth_token_secret=" + lastSecret_ +
                           "&oauth_callback_confirmed=true",
                       "text/plain");
}

void OAuthServiceArea::loginPage(const httplib::Request& request, httplib::Response& response,
                                 const std::string& message) {
  // After a failed login the request is the form's post, so the token comes from its hidden field
  // and is carried into the new page.
  const std::string token =
      request.has_param("oauth_token") ? request.get_param_value("oauth_token") : "";
  std::string html =
      "<!DOCTYPE html><html><head><title>Sign in</title></head><body>"
      "<h1>Sign in</h1>";
  if (!message.empty()) html += "<p id=\"message\">" + escapeMarkup(message) + "</p>";
  html += "<form id=\"login\" method=\"post\" action=\"" + std::string(kLoginPath) +
          "\"><input type=\"hidden\" name=\"oauth_token\" value=\"" + escapeMarkup(token) +
          "\"><input id=\"user\" name=\"user\"><input id=\"password\" name=\"password\" "
          "type=\"password\">"
          "<button type=\"submit\">Sign in</button></form>"
          "<a id=\"terms\" target=\"_blank\" href=\"https://127.0.0.1/terms\">Terms</a>"
          "</body></html>";
  response.set_content(html, "text/html; charset=utf-8");
}

void OAuthServiceArea::login(const httplib::Request& request, httplib::Response& response) {
  std::unique_lock lock(mutex_);
  const std::string token = request.get_param_value("oauth_token");
  // Before the first token is issued lastToken_ is empty, as is the token of a post without that
  // field; the first test keeps the two from matching.
  const bool known = !token.empty() && token == lastToken_;
  if (!known || request.get_param_value("user") != user_ ||
      request.get_param_value("password") != password_) {
    lock.unlock();
    loginPage(request, response,
              known ? "Wrong user name or password" : "This sign-in has expired");
    return;
  }
  // Copied under the lock, since a new token request can replace it once the lock is gone.
  const std::string callback = lastCallback_.empty() ? "/" : lastCallback_;
  lock.unlock();
  for (const char* const* cookie = kCookies; *cookie; ++cookie) {
    response.headers.emplace(
        "Set-Cookie",
        std::string(*cookie) + (secure_ ? "; Path=/; Secure; HttpOnly" : "; Path=/; HttpOnly"));
  }
  const char separator = callback.find('?') == std::string::npos ? '?' : '&';
  response.set_redirect(
      callback + separator + "oauth_token=" + token + "&oauth_verifier=sim-verifier", 302);
}

}  // namespace cloud_sim
