// The OAuth service and its login page ("1_0/velmora.ashx"):
// - a GET with an OAuth Authorization header asks for a request token; a
//   correctly signed request gets "oauth_token=…&oauth_token_secret=…&
//   oauth_callback_confirmed=true", anything else 401;
// - a GET with "?oauth_token=…" shows the login page for that token;
// - the page's form posts to "1_0/velmora.ashx/login"; the right user name
//   and password set the account cookies and redirect the browser to the
//   callback the token was asked with, as the real service does.
// Scripted replies answer the next request-token requests in turn, and
// page scripts the next login-page requests: any status and body, or a
// silence until the server stops. Every request is recorded before it is
// answered.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "tools/cloud-sim/app_service.h"
#include "tools/cloud-sim/cloud_server.h"

namespace cloud_sim {

class OAuthServiceArea : public ServiceArea {
 public:
  static constexpr const char* kPath = "/1_0/velmora.ashx";
  static constexpr const char* kStagingPath = "/1_0/Velmora.ashx";
  static constexpr const char* kLoginPath = "/1_0/velmora.ashx/login";

  // The URL the client signs is the scheme ("https" when `secure`), the
  // request's Host header and the path, as the client addressed it.
  OAuthServiceArea(RequestLog& log, bool secure) : log_(log), secure_(secure) {}

  void install(httplib::Server& server) override;
  void shutdown() override;

  void setConsumer(std::string key, std::string secret);
  void setAccount(std::string user, std::string password);
  // The next request token and its secret (each request gets a new pair
  // with a counter appended unless set).
  void setNextToken(std::string token, std::string secret);
  void script(ScriptedReply reply);
  void scriptPage(ScriptedReply reply);

  // The token pair of the last request-token answer.
  std::string lastToken() const;
  std::string lastTokenSecret() const;
  // The cookies a successful sign-in sets ("name=value" each).
  static const char* const kCookies[];

  // Independently of the client: the signature of a request-token request.
  static std::string requestTokenSignature(const std::string& url, const std::string& consumerKey,
                                           const std::string& consumerSecret,
                                           const std::string& nonce, const std::string& timestamp,
                                           const std::string& encodedCallback);

 private:
  void requestToken(const httplib::Request& request, httplib::Response& response);
  void loginPage(const httplib::Request& request, httplib::Response& response,
                 const std::string& message);
  void login(const httplib::Request& request, httplib::Response& response);
  // Answers with the first of the scripts and takes it; false when there is
  // none. Called with the lock held.
  bool answerScripted(std::deque<ScriptedReply>& scripts, std::unique_lock<std::mutex>& lock,
                      httplib::Response& response);

  RequestLog& log_;
  bool secure_;
  mutable std::mutex mutex_;
  std::string consumerKey_ = "XN3PWUOT7V2KEMDZBQ5C";
  std::string consumerSecret_ = "7WTMKPBE2NZDQVXJ8CFH";
  std::string user_ = "sim-user";
  std::string password_ = "sim-password";
  std::string nextToken_, nextSecret_;
  std::string lastToken_, lastSecret_, lastCallback_;
  int issued_ = 0;
  std::deque<ScriptedReply> scripts_;
  std::deque<ScriptedReply> pageScripts_;
  std::condition_variable released_;
  bool stopping_ = false;
};

}  // namespace cloud_sim
