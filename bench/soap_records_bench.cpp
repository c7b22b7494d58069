// The SOAP record engine on a creation list of 1,000 records: writing it as
// a request envelope, and reading the same document into records beside
// libxml2 reading it alone (the goal: at most twice libxml2's time).
#include <benchmark/benchmark.h>

#include <QTimeZone>

#include <libxml/parser.h>

#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"

namespace {

// Sets the length of the list, the total count written in the reply and the number of records
// BM_ParseCreationList must read back, so the three change together.
constexpr int kCreations = 1000;

// Builds a new tree on each call, with values that depend only on the index, so every call
// describes the same document. Record 7, for instance, gets the name "Model 7 <v2>", the file size
// 1007 and the reference "creation-7".
std::shared_ptr<tns1app_VelmoraAccountCreationDetailsGetResponse> creationList() {
  auto list = std::make_shared<tns1app_ArrayOfVelmoraResponseAccountCreationDetails>();
  for (int i = 0; i < kCreations; ++i) {
    const QString n = QString::number(i);
    auto information = std::make_shared<tns1app_VelmoraResponseItemGeneralInformation>();
    // The angle brackets here and the ampersand in the long description cannot stand as they are
    // in XML text, so writing has to escape them and reading has to turn them back.
    information->setName(QStringLiteral("Model %1 <v2>").arg(n));
    information->setCategoryId(3);
    information->setSubCategoryId(7);
    information->setCurrencyID(1);
    information->setDescriptionLong(
        QStringLiteral("A longer description of model %1 & its parts").arg(n));
    information->setDescriptionShort(QStringLiteral("Model %1").arg(n));
    information->setStatusId(2);
    information->setTags(QStringLiteral("vase,print,sample"));
    auto geometry = std::make_shared<tns1app_VelmoraResponseGeometry>();
    geometry->setExtentsX(20.5);
    geometry->setExtentsY(31);
    geometry->setExtentsZ(12.25);
    geometry->setSurfaceArea(1520.75);
    geometry->setVolume(3300);
    geometry->setUnits(tns1app_Unit_Millimeters);
    auto file = std::make_shared<tns1app_VelmoraResponseModelFileInfo>();
    file->setFileName(QStringLiteral("model-%1.stl").arg(n));
    file->setFileReference(QStringLiteral("file-%1").arg(n));
    file->setGeometry(geometry);
    file->setFileSize(1000 + i);
    file->setSupportedPrintOptions(QStringLiteral("1,2"));
    file->setModelValidationComplete(QStringLiteral("true"));
    auto thumbnail = std::make_shared<tns1app_VelmoraResponseThumbnail>();
    thumbnail->setURLTiny(QStringLiteral("https://cdn.invalid/%1-t.png").arg(n));
    thumbnail->setURLSmall(QStringLiteral("https://cdn.invalid/%1-s.png").arg(n));
    thumbnail->setURLMedium(QStringLiteral("https://cdn.invalid/%1-m.png").arg(n));
    thumbnail->setURLLarge(QStringLiteral("https://cdn.invalid/%1-l.png").arg(n));
    auto meta = std::make_shared<tns1app_VelmoraResponseCreationMetaInfo>();
    meta->setCreator(QStringLiteral("ann"));
    // A fixed moment in UTC keeps the document independent of the clock and time zone of the
    // machine.
    meta->setCreationDate(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), QTimeZone::utc()));
    meta->setWebLink(QStringLiteral("https://web.invalid/m/%1").arg(n));
    meta->setMetaInfoType(tns1app_VelmoraCreationMetaInfoType_Owned);
    auto creation = std::make_shared<tns1app_VelmoraResponseAccountCreationDetails>();
    creation->setReference(QStringLiteral("creation-%1").arg(n));
    creation->setGeneralInformation(information);
    creation->setModelFileInfo(file);
    creation->setThumbnail(thumbnail);
    creation->setMetaInfo(meta);
    list->addVelmoraResponseAccountCreationDetails(creation);
  }
  auto result = std::make_shared<tns1app_VelmoraResponseAccountCreationDetailsGet>();
  result->setSuccess(true);
  result->setCreations(list);
  result->setTotalCount(kCreations);
  auto wrapper = std::make_shared<tns1app_VelmoraAccountCreationDetailsGetResponse>();
  wrapper->setVelmoraAccountCreationDetailsGetResult(result);
  return wrapper;
}

const SoapEnvelopeStyle& envelope() {
  return BasicHttpBinding_VelmoraAppWSBinding::bindingDescription().envelope;
}

// Serialised on the first call and kept until the program ends, so both reading benchmarks get the
// same bytes and later calls cost next to nothing.
const std::string& document() {
  static const std::string text = SoapEnvelope::serializedForm(
      envelope(), {}, {{"VelmoraAccountCreationDetailsGetResponse", creationList()}});
  return text;
}

// The records are built once before the loop, so a pass times the writing alone.
void BM_SerialiseCreationList(benchmark::State& state) {
  const auto wrapper = creationList();
  for (auto _ : state) {
    std::string text = SoapEnvelope::serializedForm(
        envelope(), {}, {{"VelmoraAccountCreationDetailsGetResponse", wrapper}});
    benchmark::DoNotOptimize(text);
  }
  // The document comes from an equal list under the same envelope and part name, so its size
  // stands for the bytes of each pass. Asking for it after the loop keeps a first build out of the
  // measured time.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(document().size()));
}
BENCHMARK(BM_SerialiseCreationList)->Unit(benchmark::kMillisecond);

// libxml2 alone: the document read into its tree, with the runtime's options.
void BM_LibxmlReadsCreationList(benchmark::State& state) {
  // Taken before the loop because the first call may have to build and serialise the whole list.
  const std::string& text = document();
  for (auto _ : state) {
    // The length parameter is an int, so the document must stay below 2 GiB if the record count is
    // raised.
    xmlDoc* parsed = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    benchmark::DoNotOptimize(parsed);
    // Each pass frees its own tree, so the measured time includes the release as well as the
    // parse.
    xmlFreeDoc(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LibxmlReadsCreationList)->Unit(benchmark::kMillisecond);

// The runtime: the same reading, then the reply walked into records.
void BM_ParseCreationList(benchmark::State& state) {
  // Done once ahead of the loop, so registration does not count towards the reading time.
  VelmoraAppWS::registerNamespaces();
  const std::string& text = document();
  std::size_t items = 0;
  for (auto _ : state) {
    const SoapXml::Document parsed = SoapXml::parse(text);
    // The element name must be the one document() wrote the part under, and the static type says
    // which record class to read it into.
    const auto parts =
        SoapReply::bodyParts(parsed.get(), "VelmoraAccountCreationDetailsGetResponse",
                             tns1app_VelmoraAccountCreationDetailsGetResponse::staticType());
    const auto wrapper =
        soapPartAs<tns1app_VelmoraAccountCreationDetailsGetResponse>(parts->front());
    // Goes down the same levels creationList() nested: the wrapper, its result, the array record
    // and then its items.
    items = wrapper->VelmoraAccountCreationDetailsGetResult()
                ->Creations()
                ->VelmoraResponseAccountCreationDetails()
                .size();
    benchmark::DoNotOptimize(items);
  }
  // Checks the count from the last pass, outside the timed loop; a list of 999 would be reported
  // as an error.
  if (items != kCreations) state.SkipWithError("the list did not read back whole");
  // Both readers count the same bytes, so taking at most twice libxml2's time shows as at least
  // half its byte rate.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseCreationList)->Unit(benchmark::kMillisecond);

}  // namespace
