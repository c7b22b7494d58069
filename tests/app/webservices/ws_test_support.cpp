#include "tests/app/webservices/ws_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSslCertificate>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/connectivity/Source/loopback_address.h"

namespace ws_test {

bool waitFor(const std::function<bool()>& done, int boundMs) {
  const QDeadlineTimer deadline(boundMs);
  // Wakes the wait now and then, so the bound is kept even when no event comes.
  QTimer wake;
  wake.start(50);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void drainEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

std::string golden(const std::string& name) {
  const std::string path = std::string(VELMORA_SOURCE_DIR) + "/tests/app/webservices/golden/" + name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing golden file " << path;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

SoapXml::Document parse(const std::string& text) { return SoapXml::parse(text); }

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
  settings.apiBase = [base] { return base; };
  if (certificate.open(QIODevice::ReadOnly)) {
    settings.transport.trustedCertificates = QSslCertificate::fromData(certificate.readAll());
  }
  settings.logWriter = std::move(log);
  return settings;
}

std::vector<std::string> bodyEntryNames(const std::string& request) {
  std::vector<std::string> names;
  const SoapXml::Document document = SoapXml::parse(request);
  const xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
  for (const xmlNode* body = root ? root->children : nullptr; body != nullptr; body = body->next) {
    if (body->type != XML_ELEMENT_NODE || SoapXml::name(body) != "Body") continue;
    for (const xmlNode* entry = body->children; entry != nullptr; entry = entry->next) {
      if (entry->type != XML_ELEMENT_NODE) continue;
      names.emplace_back(SoapXml::name(entry));
      for (const xmlNode* child = entry->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) names.emplace_back(SoapXml::name(child));
      }
      return names;
    }
  }
  return names;
}

}  // namespace ws_test
