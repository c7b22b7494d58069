/*
 * Asks the app service for the account's creation list and turns the reply into store records. The
 * request method signs and sends a message and hands the binding a responder; when the reply
 * arrives, outcomeOf reads it into a list or a failure text, and the done callback gets that
 * result. The helpers at the top map the reply's optional fields, so a text or number the service
 * left out stays unset in the record. The callback is used up by its first report, so one object
 * serves one answer.
 */
#include "app/adapters/cloud/QRNVelmoraAccountCreationDetails.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

#include "app/adapters/cloud/AppServiceCall.h"
#include "app/logging/QRNLogging.h"
#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"

namespace {

// Keeps unset apart from empty: a field sent as empty text stays a set value, only a missing one
// comes out unset.
template <class T>
StoreOptional<T> creationValue(const std::optional<T>& v) {
  return v ? StoreOptional<T>(*v) : StoreOptional<T>();
}

// The reply carries numbers as doubles. They are rounded to the nearest whole, halves away from
// zero (2.5 gives 3), and a missing, infinite or NaN value stays unset, because llround has no
// defined result for the last two.
StoreOptional<qint64> creationWhole(const std::optional<double>& v) {
  if (!v || !std::isfinite(*v)) return {};
  return static_cast<qint64>(std::llround(*v));
}

// A whole number as the shelf row keeps it: its decimal text.
StoreOptional<QString> creationWholeText(const std::optional<double>& v) {
  const StoreOptional<qint64> whole = creationWhole(v);
  if (!whole.has_value()) return {};
  return QString::number(*whole);
}

// Each nested block of the reply may be missing; its fields then keep the record's defaults, and
// the other blocks are still read.
CloudCreationRecord creationRecordOf(tns1app_VelmoraResponseAccountCreationDetails& item) {
  CloudCreationRecord record;
  record.modelReference = creationValue(item.Reference());
  if (const auto general = item.GeneralInformation()) {
    record.modelName = creationValue(general->Name());
    record.modelCategoryId = creationWhole(general->CategoryId());
    record.modelSubCategoryId = creationWhole(general->SubCategoryId());
    record.modelCurrencyID = creationWhole(general->CurrencyID());
    record.modelDescriptionLong = creationValue(general->DescriptionLong());
    record.modelDescriptionShort = creationValue(general->DescriptionShort());
    record.modelStatusId = creationWhole(general->StatusId());
    record.modelTags = creationValue(general->Tags());
  }
  if (const auto file = item.ModelFileInfo()) {
    record.modelFileName = creationValue(file->FileName());
    record.modelFileReference = creationValue(file->FileReference());
    record.modelFileSize = creationWholeText(file->FileSize());
    record.supportedPrintOptions = creationValue(file->SupportedPrintOptions());
    // A missing answer is read as empty text, so truthValue decides that case too.
    record.modelValidationComplete =
        CloudCreationRecord::truthValue(file->ModelValidationComplete().value_or(QString()));
    if (const auto geometry = file->Geometry()) {
      record.geometryExtentsX = creationValue(geometry->ExtentsX());
      record.geometryExtentsY = creationValue(geometry->ExtentsY());
      record.geometryExtentsZ = creationValue(geometry->ExtentsZ());
      record.geometrySurfaceArea = creationValue(geometry->SurfaceArea());
      record.geometryVolume = creationValue(geometry->Volume());
      record.geometryUnits = tns1app_Unit_stringFromEnum(geometry->Units());
    }
  }
  if (const auto thumbnail = item.Thumbnail()) {
    record.modelURLTiny = creationValue(thumbnail->URLTiny());
    record.modelURLSmall = creationValue(thumbnail->URLSmall());
    record.modelURLMedium = creationValue(thumbnail->URLMedium());
    record.modelURLLarge = creationValue(thumbnail->URLLarge());
  }
  if (const auto meta = item.MetaInfo()) {
    record.modelCreator = creationValue(meta->Creator());
    record.modelCreationDate = creationValue(meta->CreationDate());
    // One date from the reply fills both the created and the modified date.
    record.dateCreated = record.modelCreationDate;
    record.dateModified = record.modelCreationDate;
    record.modelWebLink = creationValue(meta->WebLink());
    record.modelMetaInfoType = tns1app_VelmoraCreationMetaInfoType_stringFromEnum(meta->MetaInfoType());
  }
  return record;
}

// Fifteen significant digits print a whole code without a decimal point (1203.0 gives "1203") and
// hide binary rounding noise. A missing code gives empty text.
QString creationErrorNumber(const std::optional<double>& code) {
  if (!code) return QString();
  return QString::number(*code, 'g', 15);
}

}  // namespace

QRNVelmoraAccountCreationDetails::QRNVelmoraAccountCreationDetails(VmVelmoraOAuth& oauth, const UrlTypes& urls,
                                                                   QString clientIpAddress,
                                                                   std::function<bool()> isLoggedIn, Done done)
    : QRNVelmoraAppServices(oauth, urls, std::move(clientIpAddress)),
      isLoggedIn_(std::move(isLoggedIn)),
      done_(std::move(done)) {}

// The responder is shared with the binding and can outlive this object, while its callback holds a
// bare this; it has to be cut off here.
QRNVelmoraAccountCreationDetails::~QRNVelmoraAccountCreationDetails() {
  if (responder_) responder_->forget();
}

void QRNVelmoraAccountCreationDetails::requestAccountCreationDetails(
    std::shared_ptr<BasicHttpBinding_VelmoraAppWSBinding> binding) {
  if (!binding) binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  binding->setLogXMLInOut(true);  // the binding's log masks every secret field
  auto message = std::make_shared<tns1app_VelmoraAccountCreationDetailsGet>();
  message->setAuthorization(appServiceAuthorization(oauth(), clientIpAddress_));
  message->setRequest(std::make_shared<tns1app_VelmoraRequestAccountCreationDetailsGet>());
  // A repeated request silences the one before it, so a late earlier answer cannot use up the
  // callback.
  if (responder_) responder_->forget();
  responder_ = std::make_shared<AppServiceResponder>([this](const SoapResponsePtr& response) {
    // The sign-in is checked when the answer arrives, not when the call is sent, so a sign-out in
    // between discards the list. Without an isLoggedIn_ function the user counts as signed out.
    const Outcome outcome =
        response ? outcomeOf(*response, isLoggedIn_ && isLoggedIn_())
                 : Outcome{std::nullopt,
                           QCoreApplication::translate("QRNVelmoraAccountCreationDetails", kInvalidResponseText)};
    if (!outcome.list) {
      QRNLogWarn(QStringLiteral("qrnvelmoraaccountcreationdetails: %1").arg(outcome.failure));
    }
    if (done_) {
      // Moved to a local first: the callback may destroy this object and done_ with it, and the
      // function must outlive its own call. Nothing may touch members after it returns.
      const Done done = std::move(done_);
      done_ = nullptr;
      done(outcome.list, outcome.failure);  // may destroy this request
    }
  });
  // The client may be kept for its connections, never for its cookies: no
  // cookie of an earlier reply (perhaps another user's) goes with the call.
  binding->setCookies(std::nullopt);
  binding->VelmoraAccountCreationDetailsGetAsyncUsingParameters(message, responder_);
}

// The first body part that decides the matter ends the loop; parts of other kinds are passed over.
// Faults are looked at before the sign-in, so their text is reported even when signed out.
QRNVelmoraAccountCreationDetails::Outcome QRNVelmoraAccountCreationDetails::outcomeOf(const SoapResponse& response,
                                                                                      bool loggedIn) {
  for (const SoapBodyPart& part : response.bodyParts.value_or(std::vector<SoapBodyPart>{})) {
    if (const ServiceFaultRecord* fault = soapPartFault(part)) {
      return {std::nullopt, fault->simpleFaultString().value_or(QString())};
    }
    const auto wrapper = soapPartAs<tns1app_VelmoraAccountCreationDetailsGetResponse>(part);
    // While signed out a valid answer is skipped like a foreign part, so the result falls through
    // to the error or the invalid-response text at the end.
    if (!wrapper || !loggedIn) continue;
    // A wrapper without a result has no success either: a failure with no
    // errors listed.
    const auto result = wrapper->VelmoraAccountCreationDetailsGetResult();
    if (result && result->Success() && result->Success()->boolValue()) {
      CloudCreationList list;
      if (const auto creations = result->Creations()) {
        for (const auto item : creations->VelmoraResponseAccountCreationDetails()) {
          // Empty entries are dropped and do not count towards completeness below.
          if (!item) continue;
          list.creations.append(creationRecordOf(*item));
          QRNLogVerbose(QStringLiteral("creation@# = %1").arg(list.creations.last().modelName.value_or(QString())));
        }
      }
      // A service that counts more creations than it sent has cut its list.
      const std::optional<double> total = result->TotalCount();
      // With a total of 12 and 10 records read the list is incomplete; with a total of 10, or none
      // usable, it is complete.
      list.complete = !total || !std::isfinite(*total) || *total <= list.creations.size();
      return {list, QString()};
    }
    QStringList lines;
    // Each error becomes a line such as "12: Busy"; with no error list the text ends after its
    // heading.
    if (const auto errors = result ? result->ErrorList() : nullptr) {
      for (const auto error : errors->Error()) {
        if (error)
          lines.append(QStringLiteral("%1: %2").arg(creationErrorNumber(error->ErrorCode()),
                                                    error->ErrorMessage().value_or(QString())));
      }
    }
    return {std::nullopt,
            QCoreApplication::translate("QRNVelmoraAccountCreationDetails", "Shelf sync failed.\nErrors:\n  %1")
                .arg(lines.join(QStringLiteral("\n  ")))};
  }
  // Reached only when no body part gave a result, so a fault or answer in the body outranks the
  // transport error.
  if (response.error) return {std::nullopt, response.error->description};
  return {std::nullopt, QCoreApplication::translate("QRNVelmoraAccountCreationDetails", kInvalidResponseText)};
}
