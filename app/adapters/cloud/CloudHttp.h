// Plain HTTP requests to the cloud over Qt Network, for the clients that
// speak JSON and forms rather than SOAP: answers kept in memory up to a
// limit, and multipart forms whose file part is read from disk as it is
// sent (files are downloaded by HttpLinkDownloader). Links the server
// hands out are followed only over http or https. Certificates are
// always checked; the certificates a setting names are trusted besides the
// system's. Answers arrive on the thread that made the client (the main
// thread); cancelAll() silences every request still running.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

struct CloudHttpSettings {
  // Extra certificate authorities (the fake cloud server's, in tests).
  QList<QSslCertificate> trustedCertificates;
  // Answers kept in memory are refused beyond this size.
  qint64 maxAnswerBytes = 4 * 1024 * 1024;
  // A request with no sign of life for this long fails.
  int transferTimeoutMs = 120000;
};

struct CloudHttpError {
  static constexpr const char* kDomain = "com.velmora.CloudHttp";
  QString domain = QLatin1String(kDomain);
  int code = 0;  // the network error, or the HTTP status of a refused answer
  QString description;
};

struct CloudHttpReply {
  int status = 0;    // 0 when no HTTP answer came
  QString mimeType;  // the Content-Type without its parameters
  QByteArray body;
  std::optional<CloudHttpError> error;
};

using CloudHttpHeaders = QList<QPair<QByteArray, QByteArray>>;

class CloudHttp : public QObject {
  Q_OBJECT
 public:
  using Done = std::function<void(CloudHttpReply)>;

  explicit CloudHttp(CloudHttpSettings settings, QObject* parent = nullptr);
  ~CloudHttp() override;

  void get(const QUrl& url, const CloudHttpHeaders& headers, Done done);
  void post(const QUrl& url, const CloudHttpHeaders& headers, const QByteArray& body, Done done);
  // A multipart form: the fields in order, then the file part `fileField`
  // named `fileName`, read from `filePath` while it is sent. The file must
  // be readable (checked by the caller).
  void postForm(const QUrl& url, const QList<QPair<QString, QString>>& fields, const QString& fileField,
                const QString& fileName, const QString& fileContentType, const QString& filePath, Done done);
  // Ends every request of this client; their callbacks are not called.
  void cancelAll();

 private:
  class Call;
  void start(QNetworkReply* reply, std::unique_ptr<Call> call);
  // Takes what arrived into the call; true when that made it fail.
  static bool absorb(Call& call);
  QNetworkRequest request(const QUrl& url, const CloudHttpHeaders& headers) const;
  void fail(Done done, CloudHttpError error);

  CloudHttpSettings settings_;
  std::unique_ptr<QNetworkAccessManager> manager_;
  QSet<Call*> calls_;
};
