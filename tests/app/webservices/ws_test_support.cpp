/*
 * Drives Qt's event loop for tests, runs a simulated cloud over TLS and checks SOAP records by
 * writing them out and reading them back. The round trip fills a record by its type description,
 * writes it under a root with the given prefixes, parses that text inside an equal root and
 * compares the second writing with the first. The cloud must be built without an error before its
 * address or settings are asked for, because its server does not exist until the certificate has
 * been made.
 */
#include "tests/app/webservices/ws_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSslCertificate>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/webservices/runtime/SoapTypeRegistry.h"
#include "tests/connectivity/Source/loopback_address.h"

namespace ws_test {

bool waitFor(const std::function<bool()>& done, int boundMs) {
  const QDeadlineTimer deadline(boundMs);
  // Wakes the wait now and then, so the bound is kept even when no event comes.
  QTimer wake;
  // Waiting for more events blocks until something arrives. With a tick every 50 ms the deadline
  // is looked at again soon after it passes, and since done is asked first, a state reached at the
  // last moment still counts.
  wake.start(50);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void drainEvents() {
  // Several rounds let an event that a handler queues in one round run in the next; nothing here
  // waits for new events.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

std::string golden(const std::string& name) {
  const std::string path = std::string(VELMORA_SOURCE_DIR) + "/tests/app/webservices/golden/" + name;
  // Binary mode keeps the line endings as stored, so comparisons are byte for byte. A missing file
  // records a failure and yields an empty string.
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing golden file " << path;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

SoapXml::Document parse(const std::string& text) { return SoapXml::parse(text); }

// If the certificate cannot be made, error_ is set and the server and both areas stay null, so
// error() has to be checked before the accessors are used. Port 0 lets the system pick a free
// port. Both areas are added before the server starts. The temporary folder is the first member
// and thus outlives the server that uses the files in it.
SimCloud::SimCloud() : address_(loopback_address::Unique()) {
  if (!cloud_sim::makeSelfSignedCertificate(folder_.path().toStdString(), address_, files_, error_)) return;
  server_ = std::make_unique<cloud_sim::CloudServer>(
      cloud_sim::ServerOptions{address_, 0, files_.certificateFile, files_.keyFile});
  app_ = std::make_shared<cloud_sim::AppServiceArea>(server_->requests());
  platform_ = std::make_shared<cloud_sim::PlatformServiceArea>(server_->requests());
  server_->addArea(app_);
  server_->addArea(platform_);
  server_->start(error_);
}

QUrl SimCloud::baseUrl() const { return QUrl(QString::fromStdString(server_->baseUrl())); }

SoapServiceSettings SimCloud::settings(SoapLogWriter log) const {
  QFile certificate(QString::fromStdString(files_.certificateFile));
  SoapServiceSettings settings;
  const QUrl base = baseUrl();
  // The URL is captured by value, so the settings do not refer back to this object.
  settings.apiBase = [base] { return base; };
  if (certificate.open(QIODevice::ReadOnly)) {
    settings.transport.trustedCertificates = QSslCertificate::fromData(certificate.readAll());
  }
  settings.logWriter = std::move(log);
  return settings;
}

std::string written(const SoapRecord& record, std::string_view name, std::string_view prefix,
                    const std::vector<std::pair<const char*, const char*>>& declarations) {
  SoapXml::Document document(xmlNewDoc(SoapXml::xml("1.0")));
  xmlNode* root = xmlNewDocNode(document.get(), nullptr, SoapXml::xml("root"), nullptr);
  xmlDocSetRootElement(document.get(), root);
  xmlNewNs(root, SoapXml::xml(SoapXml::kSchemaInstanceURI), SoapXml::xml("xsi"));
  for (const auto& [declared, uri] : declarations) xmlNewNs(root, SoapXml::xml(uri), SoapXml::xml(declared));
  xmlNode* element = record.xmlNodeForDoc(document.get(), name, prefix);
  // Adding the element to the root hands it to the document, which frees it at the end. The dump
  // covers the element alone, so the namespace declarations on the root are not in the text;
  // whoever parses it must wrap it in a root that declares them again.
  xmlAddChild(root, element);
  xmlBufferPtr buffer = xmlBufferCreate();
  xmlNodeDump(buffer, document.get(), element, 0, 0);
  std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)));
  xmlBufferFree(buffer);
  return text;
}

void fillEveryField(SoapRecord& record, int depth) {
  const SoapRecordType& type = record.soapType();
  if (type.isList) {
    const SoapFieldInfo& item = type.item();
    for (int i = 0; i < 2; ++i) {
      // The depth limit ends the recursion for types that contain themselves: at depth 4 a list of
      // records stays empty.
      if (item.kind == SoapKind::Record && depth < 4) {
        SoapRecordPtr child = item.recordType->create();
        fillEveryField(*child, depth + 1);
        record.items().emplace_back(child);
      } else if (item.kind == SoapKind::Text) {
        record.items().emplace_back(QStringLiteral("item %1 <&>").arg(i));
      }
    }
    return;
  }
  for (int index = 0; index < type.totalFieldCount(); ++index) {
    const SoapFieldInfo& field = record.fieldAt(index);
    SoapValue value;
    switch (field.kind) {
      case SoapKind::Text:
        value = QStringLiteral("%1 <&> \"'\xe9").arg(QString::fromUtf8(field.name));
        break;
      case SoapKind::Number:
        // Gives negative, fractional and exactly representable numbers: index 0 becomes -2.5 and
        // index 3 becomes 0.5.
        value = -2.5 + index;
        break;
      case SoapKind::Boolean:
        value = SoapBoolean(index % 2 == 1);
        break;
      case SoapKind::DateTime:
        // Whole seconds in UTC, because the writer drops fractions.
        value = QDateTime(QDate(2016, 2, 29), QTime(1, 2, 3), QTimeZone::utc());
        break;
      case SoapKind::Binary:
        value = QByteArray("\x01\xff", 2);
        break;
      case SoapKind::Enumeration:
        value = field.enumType->count;
        break;
      case SoapKind::Record:
      case SoapKind::List:
        if (depth < 4) {
          SoapRecordPtr child = field.recordType->create();
          fillEveryField(*child, depth + 1);
          value = child;
        }
        break;
    }
    // At the depth limit a record or list field passes a value that was never assigned, and
    // setValueAt must accept that too. A failed assertion leaves only this call, not the outer
    // ones.
    ASSERT_TRUE(record.setValueAt(index, value)) << type.className << "." << field.name;
  }
}

void expectEveryClassReadsBackWhatItWrites(std::span<const SoapRecordType* const> types,
                                           const std::vector<std::pair<const char*, const char*>>& declarations) {
  std::string root = "<root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
  for (const auto& [declared, uri] : declarations) root += std::string(" xmlns:") + declared + "=\"" + uri + "\"";
  root += ">";
  for (const SoapRecordType* type : types) {
    // The registry must return the very same type object, not an equal one, since types are
    // compared by address.
    ASSERT_EQ(SoapTypeRegistry::findByClassName(type->className), type);
    ASSERT_EQ(SoapTypeRegistry::find(type->namespaceURI, type->typeName), type);
    SoapRecordPtr record = type->create();
    fillEveryField(*record);
    const std::string element = written(*record, "Element", {}, declarations);
    const SoapXml::Document document = parse(root + element + "</root>");
    ASSERT_TRUE(document) << type->className;
    const SoapRecordPtr back = SoapRecord::deserializeNode(*type, xmlDocGetRootElement(document.get())->children);
    EXPECT_EQ(&back->soapType(), type);
    // Comparing texts covers the fields of each kind at once: one lost or changed in reading makes
    // the second writing differ. EXPECT lets the remaining classes run after a mismatch.
    EXPECT_EQ(written(*back, "Element", {}, declarations), element) << type->className;
  }
}

std::vector<std::string> bodyEntryNames(const std::string& request) {
  std::vector<std::string> names;
  const SoapXml::Document document = SoapXml::parse(request);
  const xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
  // Text that does not parse gives a null root, so the loop is skipped and the result is empty.
  for (const xmlNode* body = root ? root->children : nullptr; body != nullptr; body = body->next) {
    if (body->type != XML_ELEMENT_NODE || SoapXml::name(body) != "Body") continue;
    for (const xmlNode* entry = body->children; entry != nullptr; entry = entry->next) {
      if (entry->type != XML_ELEMENT_NODE) continue;
      names.emplace_back(SoapXml::name(entry));
      for (const xmlNode* child = entry->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) names.emplace_back(SoapXml::name(child));
      }
      // Only the first entry of the body counts; later ones are not looked at.
      return names;
    }
  }
  return names;
}

}  // namespace ws_test
