#include "tools/cloud-sim/app_service.h"

#include <httplib.h>

#include "tools/cloud-sim/markup.h"

#include <chrono>

namespace cloud_sim {
namespace {

// A hanging reply gives up after this long, so no test can wedge the server.
constexpr auto kLongestHang = std::chrono::seconds(60);

std::string base64(const std::string& text) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < text.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(text[i]) << 16) | (static_cast<unsigned char>(text[i + 1]) << 8) |
                       static_cast<unsigned char>(text[i + 2]);
    for (int shift : {18, 12, 6, 0}) out.push_back(alphabet[(n >> shift) & 63]);
  }
  if (i < text.size()) {
    unsigned n = static_cast<unsigned char>(text[i]) << 16;
    if (i + 1 < text.size()) n |= static_cast<unsigned char>(text[i + 1]) << 8;
    out.push_back(alphabet[(n >> 18) & 63]);
    out.push_back(alphabet[(n >> 12) & 63]);
    out.push_back(i + 1 < text.size() ? alphabet[(n >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string operationOf(const httplib::Request& request) {
  std::string action = request.get_header_value("SOAPAction");
  if (!action.empty() && action.front() == '"') action = action.substr(1, action.size() - 2);
  const auto slash = action.rfind('/');
  return slash == std::string::npos ? action : action.substr(slash + 1);
}

std::string result(const std::string& operation, const std::string& content) {
  return "<" + operation + "Response xmlns=\"" + AppServiceArea::kNamespace + "\"><" + operation + "Result>" + content +
         "</" + operation + "Result></" + operation + "Response>";
}

}  // namespace

void AppServiceArea::install(httplib::Server& server) {
  server.Post(kPath, [this](const httplib::Request& request, httplib::Response& response) {
    log_.record(recordOf(request));
    answer(request, response);
  });
  // Scripts from outside, for the program run as a child: the body is the
  // reply, the query gives status and type.
  server.Post("/_sim/app/script", [this](const httplib::Request& request, httplib::Response& response) {
    ScriptedReply reply;
    if (request.has_param("status")) reply.status = std::stoi(request.get_param_value("status"));
    if (request.has_param("type")) reply.contentType = request.get_param_value("type");
    reply.hang = request.has_param("hang");
    reply.body = request.body;
    script(std::move(reply));
    response.set_content("scripted\n", "text/plain");
  });
}

void AppServiceArea::shutdown() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  released_.notify_all();
}

void AppServiceArea::script(ScriptedReply reply) {
  std::lock_guard lock(mutex_);
  scripts_.push_back(std::move(reply));
}

void AppServiceArea::setUserName(std::string userName) {
  std::lock_guard lock(mutex_);
  canned_.userName = std::move(userName);
}

void AppServiceArea::setCreationCount(int count) {
  std::lock_guard lock(mutex_);
  canned_.creationCount = count;
}

void AppServiceArea::setDownloadLink(std::string link) {
  std::lock_guard lock(mutex_);
  canned_.downloadLink = std::move(link);
}

void AppServiceArea::setReplyCookies(std::vector<std::string> cookies) {
  std::lock_guard lock(mutex_);
  canned_.cookies = std::move(cookies);
}

void AppServiceArea::requireCredentials(std::string user, std::string password) {
  std::lock_guard lock(mutex_);
  canned_.user = std::move(user);
  canned_.password = std::move(password);
}

void AppServiceArea::answer(const httplib::Request& request, httplib::Response& response) {
  std::unique_lock lock(mutex_);
  if (!scripts_.empty()) {
    const ScriptedReply reply = scripts_.front();
    scripts_.pop_front();
    if (reply.hang) {
      released_.wait_for(lock, kLongestHang, [this] { return stopping_; });
      response.status = 503;
      return;
    }
    response.status = reply.challenge ? 401 : reply.status;
    if (reply.challenge) response.set_header("WWW-Authenticate", "Basic realm=\"cloud-sim\"");
    for (const auto& [name, value] : reply.headers) response.set_header(name, value);
    if (!reply.body.empty()) response.set_content(reply.body, reply.contentType);
    else if (!reply.contentType.empty()) response.set_header("Content-Type", reply.contentType);
    return;
  }
  const Canned canned = canned_;
  lock.unlock();
  if (!canned.user.empty()) {
    const std::string expected =
        "Basic " + base64(canned.user + ":" + canned.password);
    if (request.get_header_value("Authorization") != expected) {
      response.status = 401;
      response.set_header("WWW-Authenticate", "Basic realm=\"cloud-sim\"");
      return;
    }
  }
  int status = 200;
  const std::string body = cannedBody(operationOf(request), canned, status);
  response.status = status;
  for (const std::string& cookie : canned.cookies) response.set_header("Set-Cookie", cookie);
  response.set_content(body, "text/xml; charset=utf-8");
}

std::string AppServiceArea::cannedBody(const std::string& operation, const Canned& canned, int& status) const {
  if (operation == "VelmoraAccountUserNameGet") {
    return envelope(result(operation, "<Success>true</Success><UserName>" + escapeMarkup(canned.userName) +
                                          "</UserName><AccountReference>sim-account</AccountReference>"));
  }
  if (operation == "VelmoraAccountCreationDetailsGet") return creationList(canned.creationCount);
  if (operation == "VelmoraUtilityAppDownloadFile") {
    return envelope(result(operation, "<Success>true</Success><FileName>model.stl</FileName><DownloadLink>" +
                                          escapeMarkup(canned.downloadLink) + "</DownloadLink>"));
  }
  if (operation == "VelmoraAppGet") {
    return envelope(result(operation,
                           "<Success>true</Success><AppGeneralInformation><ConsumerKey>sim-app</ConsumerKey>"
                           "<AppType>Web</AppType></AppGeneralInformation>"));
  }
  if (operation == "VelmoraModelAddToApp") {
    return envelope(result(operation, "<Success>true</Success><Reference>sim-model</Reference>"));
  }
  status = 500;
  return fault("s:Client", "Unknown operation " + operation);
}

std::string AppServiceArea::envelope(const std::string& bodyContent) {
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" + bodyContent +
         "</s:Body></s:Envelope>";
}

std::string AppServiceArea::fault(const std::string& code, const std::string& text) {
  return envelope("<s:Fault><faultcode>" + escapeMarkup(code) + "</faultcode><faultstring>" + escapeMarkup(text) +
                  "</faultstring></s:Fault>");
}

std::string AppServiceArea::creationList(int count) {
  std::string items;
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    items += "<VelmoraResponseAccountCreationDetails><Reference>creation-" + n +
             "</Reference><GeneralInformation><Name>Model " + n +
             "</Name><CategoryId>3</CategoryId><SubCategoryId>7</SubCategoryId><CurrencyID>1</CurrencyID>"
             "<DescriptionLong>A model to print</DescriptionLong><DescriptionShort>Model</DescriptionShort>"
             "<StatusId>2</StatusId><Tags>sim</Tags></GeneralInformation><ModelFileInfo><FileName>model-" + n +
             ".stl</FileName><FileReference>file-" + n +
             "</FileReference><Geometry><ExtentsX>20.5</ExtentsX><ExtentsY>31</ExtentsY><ExtentsZ>12.25</ExtentsZ>"
             "<SurfaceArea>1520.75</SurfaceArea><Volume>3300</Volume><Units>Millimeters</Units></Geometry>"
             "<FileSize>" + std::to_string(1000 + i) +
             "</FileSize><SupportedPrintOptions>1,2</SupportedPrintOptions>"
             "<ModelValidationComplete>true</ModelValidationComplete></ModelFileInfo><Thumbnail>"
             "<URLTiny>https://127.0.0.1/t/" + n + "-tiny.png</URLTiny><URLSmall>https://127.0.0.1/t/" + n +
             "-small.png</URLSmall><URLMedium>https://127.0.0.1/t/" + n +
             "-medium.png</URLMedium><URLLarge>https://127.0.0.1/t/" + n +
             "-large.png</URLLarge></Thumbnail><MetaInfo><Creator>sim-user</Creator>"
             "<CreationDate>2024-03-05T10:20:30Z</CreationDate><WebLink>https://127.0.0.1/m/" + n +
             "</WebLink><MetaInfoType>Owned</MetaInfoType></MetaInfo></VelmoraResponseAccountCreationDetails>";
  }
  return envelope(result("VelmoraAccountCreationDetailsGet",
                         "<Success>true</Success><Creations>" + items + "</Creations><TotalCount>" +
                             std::to_string(count) + "</TotalCount>"));
}

}  // namespace cloud_sim
