/*
 * Serves one SOAP endpoint: each POST is recorded, answered and then encoded for the client. The
 * answer comes from the oldest queued script if there is one, and otherwise from the subclass's
 * cannedContent, wrapped in an envelope that follows the request's form. Tests and the control
 * route fill the queue while server threads drain it, so mutex_ guards scripts, cookies and
 * credentials. It is released around cannedContent, which may lock it for its own state. Shutdown
 * wakes the replies that are hanging.
 */
#include "tools/cloud-sim/soap_service_area.h"

#include <httplib.h>

#include "tools/cloud-sim/markup.h"
#include "tools/cloud-sim/reply_encoding.h"

namespace cloud_sim {
namespace {

// Three bytes make 24 bits, read as four 6-bit indexes from the top: "Man" gives "TWFu".
std::string base64Of(const std::string& text) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < text.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(text[i]) << 16) |
                       (static_cast<unsigned char>(text[i + 1]) << 8) |
                       static_cast<unsigned char>(text[i + 2]);
    for (int shift : {18, 12, 6, 0}) out.push_back(alphabet[(n >> shift) & 63]);
  }
  // One or two bytes are left over. The missing ones count as zero bits and "=" fills the group to
  // four characters: "a" gives "YQ==", "ab" gives "YWI=".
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

// Reads two independent signs of the SOAP version, the media type and the envelope's namespace,
// since a request may carry one without the other.
SoapForm formOf(const httplib::Request& request) {
  SoapForm form;
  // rfind at position 0 is a prefix test, so parameters such as "; charset=utf-8" after the type
  // do not matter.
  form.soapXmlType = request.get_header_value("Content-Type").rfind("application/soap+xml", 0) == 0;
  // The envelope's namespace is declared on its start tag.
  const std::string& body = request.body;
  const std::size_t root = body.find("Envelope");
  if (root != std::string::npos) {
    const std::size_t end = body.find('>', root);
    const std::string tag =
        body.substr(root, end == std::string::npos ? std::string::npos : end - root);
    // The search stays within the start tag, so the namespace quoted somewhere in the Body does
    // not count, and the quotes make the whole value match.
    form.soap12 =
        tag.find(std::string("\"") + SoapServiceArea::kSoap12 + "\"") != std::string::npos;
  }
  return form;
}

}  // namespace

SoapServiceArea::SoapServiceArea(RequestLog& log, std::string path, std::string scriptName,
                                 std::string dataNamespace)
    : log_(log),
      path_(std::move(path)),
      scriptName_(std::move(scriptName)),
      dataNamespace_(std::move(dataNamespace)) {}

void SoapServiceArea::install(httplib::Server& server) {
  server.Post(path_, [this](const httplib::Request& request, httplib::Response& response) {
    // Recording comes first so that a request whose reply hangs is already in the log; encoding
    // comes last because it works on the finished response.
    log_.record(recordOf(request));
    answer(request, response);
    encodeReply(request, response);
  });
  // Scripts from outside, for the program run as a child: the body is the
  // reply, the query gives status and type.
  server.Post("/_sim/" + scriptName_ + "/script",
              [this](const httplib::Request& request, httplib::Response& response) {
                script(scriptedReplyOf(request));
                response.set_content("scripted\n", "text/plain");
              });
}

// A parameter left out keeps the default of ScriptedReply, so a bare post scripts a 200 of type
// text/xml. "hang" and "lose" count by their presence, whatever their value.
ScriptedReply scriptedReplyOf(const httplib::Request& request) {
  ScriptedReply reply;
  if (request.has_param("status")) reply.status = std::stoi(request.get_param_value("status"));
  if (request.has_param("type")) reply.contentType = request.get_param_value("type");
  reply.hang = request.has_param("hang");
  reply.doneThenHang = request.has_param("lose");
  reply.body = request.body;
  return reply;
}

void SoapServiceArea::shutdown() {
  std::lock_guard lock(mutex_);
  // Set under the mutex that the waiting replies test it with, so none can miss the wake-up. It
  // stays set, and a hanging script taken later returns at once.
  stopping_ = true;
  released_.notify_all();
}

void SoapServiceArea::script(ScriptedReply reply) {
  std::lock_guard lock(mutex_);
  scripts_.push_back(std::move(reply));
}

void SoapServiceArea::clearScripts() {
  std::lock_guard lock(mutex_);
  scripts_.clear();
}

void SoapServiceArea::setReplyCookies(std::vector<std::string> cookies) {
  std::lock_guard lock(mutex_);
  cookies_ = std::move(cookies);
}

// An empty user turns the check off. Scripted replies are given without looking at the
// credentials.
void SoapServiceArea::requireCredentials(std::string user, std::string password) {
  std::lock_guard lock(mutex_);
  user_ = std::move(user);
  password_ = std::move(password);
}

void SoapServiceArea::answer(const httplib::Request& request, httplib::Response& response) {
  std::unique_lock lock(mutex_);
  if (!scripts_.empty()) {
    // Copied and removed in one locked step, so two requests at once cannot take the same script.
    const ScriptedReply reply = scripts_.front();
    scripts_.pop_front();
    if (reply.doneThenHang) {
      // The service's work is done; the answer never leaves.
      lock.unlock();
      int status = 200;
      // Run for its effects on the service's state; content and status are dropped. The lock is
      // off because cannedContent may take this non-recursive mutex itself.
      cannedContent(operationOf(request), request, formOf(request), status);
      lock.lock();
    }
    if (reply.hang || reply.doneThenHang) {
      // The wait gives up the lock while it sleeps, so other requests are still answered. It ends
      // at shutdown or after kLongestHang, and then a 503 goes out.
      released_.wait_for(lock, ScriptedReply::kLongestHang, [this] { return stopping_; });
      response.status = 503;
      return;
    }
    // A challenge overrides the scripted status, but the script's headers and body are still sent.
    response.status = reply.challenge ? 401 : reply.status;
    if (reply.challenge) response.set_header("WWW-Authenticate", "Basic realm=\"cloud-sim\"");
    for (const auto& [name, value] : reply.headers) response.set_header(name, value);
    // With no body the type is set as a plain header, so the client still sees it; an empty type
    // as well leaves the header out.
    if (!reply.body.empty())
      response.set_content(reply.body, reply.contentType);
    else if (!reply.contentType.empty())
      response.set_header("Content-Type", reply.contentType);
    return;
  }
  // Copies taken under the lock, so a setter called from another thread cannot change them while
  // this reply is built.
  const std::vector<std::string> cookies = cookies_;
  const std::string user = user_;
  const std::string password = password_;
  lock.unlock();
  // The header is compared as a whole string: user "u" with password "p" must send "Basic dTpw".
  if (!user.empty() &&
      request.get_header_value("Authorization") != "Basic " + base64Of(user + ":" + password)) {
    response.status = 401;
    response.set_header("WWW-Authenticate", "Basic realm=\"cloud-sim\"");
    return;
  }
  const SoapForm form = formOf(request);
  int status = 200;
  const std::string content = cannedContent(operationOf(request), request, form, status);
  response.status = status;
  for (const std::string& cookie : cookies) response.set_header("Set-Cookie", cookie);
  // Either sign selects the SOAP 1.2 media type, while the envelope's namespace follows
  // form.soap12 alone.
  const bool soapXml = form.soap12 || form.soapXmlType;
  response.set_content(envelope(form, content),
                       soapXml ? "application/soap+xml; charset=utf-8" : "text/xml; charset=utf-8");
}

// The content is inserted as markup, unescaped, so callers escape the plain text in it.
std::string SoapServiceArea::resultElement(const std::string& dataNamespace,
                                           const std::string& operation,
                                           const std::string& content) {
  return "<" + operation + "Response xmlns=\"" + dataNamespace + "\"><" + operation + "Result>" +
         content + "</" + operation + "Result></" + operation + "Response>";
}

std::string SoapServiceArea::envelope(const std::string& bodyContent) {
  return envelope(SoapForm{}, bodyContent);
}

std::string SoapServiceArea::fault(const std::string& code, const std::string& text) {
  return fault(SoapForm{}, code, text);
}

std::string SoapServiceArea::envelope(const SoapForm& form, const std::string& bodyContent) {
  return std::string("<s:Envelope xmlns:s=\"") + (form.soap12 ? kSoap12 : kSoap11) + "\"><s:Body>" +
         bodyContent + "</s:Body></s:Envelope>";
}

std::string SoapServiceArea::fault(const SoapForm& form, const std::string& code,
                                   const std::string& text) {
  return envelope(form, faultElement(form, code, text));
}

std::string SoapServiceArea::faultElement(const SoapForm& form, const std::string& code,
                                          const std::string& text) {
  // SOAP 1.2 nests the code and reason in qualified elements; SOAP 1.1 has flat, unqualified ones.
  // Both values are text and are escaped here.
  if (form.soap12) {
    return "<s:Fault><s:Code><s:Value>" + escapeMarkup(code) +
           "</s:Value></s:Code><s:Reason><s:Text>" + escapeMarkup(text) +
           "</s:Text></s:Reason></s:Fault>";
  }
  return "<s:Fault><faultcode>" + escapeMarkup(code) + "</faultcode><faultstring>" +
         escapeMarkup(text) + "</faultstring></s:Fault>";
}

// A quoted "ns/IService/Upload" loses its quotes and gives Upload. An action without a slash is
// returned whole, and a missing header gives an empty name.
std::string SoapServiceArea::operationOf(const httplib::Request& request) {
  std::string action = request.get_header_value("SOAPAction");
  if (!action.empty() && action.front() == '"') action = action.substr(1, action.size() - 2);
  const auto slash = action.rfind('/');
  return slash == std::string::npos ? action : action.substr(slash + 1);
}

}  // namespace cloud_sim
