/*
 * Sends three kinds of request to the app web service and gathers the answers in one record. Each
 * request method builds a message, adds an authorization and starts an asynchronous call with the
 * shared responder as its delegate. The responder passes the answer to handle(), which tells the
 * kinds apart by the type of each body part, so requests may be answered in any order. The caller
 * owns the responder jointly with whoever else holds it, and cuts the link back to itself when
 * destroyed.
 */
#include "app/adapters/cloud/VmVelmoraWS.h"

#include <QUrl>

#include "app/adapters/cloud/AppServiceCall.h"
#include "app/adapters/cloud/VmVelmoraOAuth.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/WebLink.h"
#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"

// The bindings' delegate; the caller clears it when it goes, so a late
// answer reaches nobody.
class VelmoraWSResponder : public SoapResponseDelegate {
 public:
  explicit VelmoraWSResponder(VmVelmoraWS* caller) : caller_(caller) {}
  void forget() { caller_ = nullptr; }
  // Called when an operation ends. After forget(), or without a response, it does nothing, and the
  // answer is not counted either.
  void operationCompletedWithResponse(SoapOperation&, const SoapResponsePtr& response) override {
    if (caller_ && response) caller_->handle(*response);
  }

 private:
  // Not owned. It is read and cleared without a lock, so both have to happen on the same thread.
  VmVelmoraWS* caller_;
};

namespace {

// A value the answer may leave out, as the record keeps it.
template <class T>
void assign(StoreOptional<T>& field, const std::optional<T>& value) {
  // Keeps "left out" apart from "empty": a missing name becomes nullopt, while an empty name stays
  // an empty string.
  if (value)
    field = *value;
  else
    field = std::nullopt;
}

// Makes a new record from one creation. Each group of details may be missing, and its fields then
// stay as the new record had them.
std::shared_ptr<QRNModel> shelfRecordOf(const tns1app_VelmoraResponseAccountCreationDetails& creation) {
  auto row = std::make_shared<QRNModel>();
  assign(row->modelReference, creation.Reference());
  if (const auto file = creation.ModelFileInfo()) {
    assign(row->modelFileName, file->FileName());
    assign(row->modelFileReference, file->FileReference());
  }
  if (const auto general = creation.GeneralInformation()) {
    // The bindings hold these ids as doubles and the record as whole numbers. The cast drops any
    // fraction, so 12.0 gives 12, and a missing id stays missing instead of becoming 0.
    const auto integer = [](const std::optional<double>& value) -> StoreOptional<qint64> {
      if (!value) return {};
      return static_cast<qint64>(*value);
    };
    assign(row->modelName, general->Name());
    row->modelCategoryId = integer(general->CategoryId());
    row->modelSubCategoryId = integer(general->SubCategoryId());
    row->modelCurrencyID = integer(general->CurrencyID());
    assign(row->modelDescriptionLong, general->DescriptionLong());
    assign(row->modelDescriptionShort, general->DescriptionShort());
    row->modelStatusId = integer(general->StatusId());
    assign(row->modelTags, general->Tags());
  }
  if (const auto thumbnail = creation.Thumbnail()) {
    assign(row->modelURLTiny, thumbnail->URLTiny());
    assign(row->modelURLSmall, thumbnail->URLSmall());
    assign(row->modelURLMedium, thumbnail->URLMedium());
    assign(row->modelURLLarge, thumbnail->URLLarge());
  }
  if (const auto meta = creation.MetaInfo()) {
    assign(row->modelCreator, meta->Creator());
    assign(row->modelCreationDate, meta->CreationDate());
    assign(row->modelWebLink, meta->WebLink());
  }
  return row;
}

}  // namespace

VmVelmoraWS::VmVelmoraWS(VmVelmoraOAuth& oauth, const UrlTypes& urls, QString clientIpAddress,
                         QString utilityFileReference)
    : QRNVelmoraAppServices(oauth, urls, std::move(clientIpAddress)),
      utilityFileReference_(std::move(utilityFileReference)),
      responder_(std::make_shared<VelmoraWSResponder>(this)) {}

// Releasing the member alone would not be enough: another holder can keep the responder alive, and
// its pointer would then lead to a destroyed object.
VmVelmoraWS::~VmVelmoraWS() { responder_->forget(); }

std::shared_ptr<tns1app_VelmoraAuthorization> VmVelmoraWS::authorization() {
  return appServiceAuthorization(oauth(), clientIpAddress_);
}

void VmVelmoraWS::velmoraRequestAccountUserName() {
  const auto binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  binding->setLogXMLInOut(true);  // the binding's log masks every secret field
  auto message = std::make_shared<tns1app_VelmoraAccountUserNameGet>();
  auto request = std::make_shared<tns1app_VelmoraRequestAccountUserNameGet>();
  // One authorization serves both the message and the request, so the token in the request is the
  // one in the authorization beside it.
  const auto signedAuthorization = authorization();
  request->setToken(signedAuthorization->OAuthToken());
  request->setXmlData(QString());
  message->setAuthorization(signedAuthorization);
  message->setRequest(request);
  binding->VelmoraAccountUserNameGetAsyncUsingParameters(message, responder_);
  QRNLogInfo("vmvelmoraws: account user name requested");
}

void VmVelmoraWS::velmoraRequestAccountCreationDetails() {
  const auto binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  binding->setLogXMLInOut(true);
  auto message = std::make_shared<tns1app_VelmoraAccountCreationDetailsGet>();
  message->setAuthorization(authorization());
  // The request object goes out as created, with no field set here.
  message->setRequest(std::make_shared<tns1app_VelmoraRequestAccountCreationDetailsGet>());
  binding->VelmoraAccountCreationDetailsGetAsyncUsingParameters(message, responder_);
}

void VmVelmoraWS::velmoraRequestUtilityAppDownloadFile(const QString&) {
  const auto binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  binding->setLogXMLInOut(true);
  auto message = std::make_shared<tns1app_VelmoraUtilityAppDownloadFile>();
  auto request = std::make_shared<tns1app_VelmoraRequestUtilityAppDownloadFile>();
  // The file asked for is the reference given at construction, whatever the caller passes.
  request->setFileReference(utilityFileReference_);
  message->setAuthorization(authorization());
  message->setRequest(request);
  binding->VelmoraUtilityAppDownloadFileAsyncUsingParameters(message, responder_);
}

void VmVelmoraWS::handle(const SoapResponse& response) {
  // Counted before the body is looked at, so an answer that carries only a transport error or a
  // fault counts too.
  ++answers_;
  if (!response.bodyParts) return;  // a transport error reaches no one
  for (const SoapBodyPart& part : *response.bodyParts) {
    // A fault ends the work on its own part only; the parts after it are still read.
    if (const ServiceFaultRecord* fault = soapPartFault(part)) {
      QRNLogWarn(QStringLiteral("vmvelmoraws: err = %1").arg(fault->simpleFaultString().value_or(QString())));
      continue;
    }
    if (const auto answer = soapPartAs<tns1app_VelmoraAccountUserNameGetResponse>(part)) {
      // An answer without a result leaves the earlier name and reference standing. One with a
      // result replaces both.
      if (const auto result = answer->VelmoraAccountUserNameGetResult()) {
        velmoraModel_.accountReference = result->AccountReference();
        velmoraModel_.userName = result->UserName();
      }
      continue;
    }
    if (const auto answer = soapPartAs<tns1app_VelmoraAccountCreationDetailsGetResponse>(part)) {
      if (const auto result = answer->VelmoraAccountCreationDetailsGetResult()) {
        // This is the service's own total, not the length of the list below, and the two can
        // differ.
        velmoraModel_.creationCount = result->TotalCount();
        // Built apart and then put in place of the old list, so repeated requests don't add up. A
        // result without creations empties the list, and null entries are skipped: three entries
        // with one null give two records.
        QList<std::shared_ptr<QRNModel>> list;
        if (const auto creations = result->Creations()) {
          for (const auto& creation : std::as_const(*creations).VelmoraResponseAccountCreationDetails()) {
            if (creation) list.append(shelfRecordOf(*creation));
          }
        }
        velmoraModel_.creationList = list;
      }
      continue;
    }
    if (const auto answer = soapPartAs<tns1app_VelmoraUtilityAppDownloadFileResponse>(part)) {
      // Nothing from this answer goes into velmoraModel_; the name and link are only logged, with
      // a missing one shown as empty text.
      if (const auto result = answer->VelmoraUtilityAppDownloadFileResult()) {
        // The link's query is a secret: the log shows the rest.
        const QUrl link(result->DownloadLink().value_or(QString()));
        QRNLogInfo(QStringLiteral("vmvelmoraws: filename = %1 Download link = %2")
                       .arg(result->FileName().value_or(QString()), loggableLink(link)));
      }
    }
  }
}
