#include "tools/cloud-sim/app_service.h"

#include <httplib.h>

#include "tools/cloud-sim/markup.h"

namespace cloud_sim {

void AppServiceArea::setUserName(std::string userName) {
  std::lock_guard lock(mutex_);
  userName_ = std::move(userName);
}

void AppServiceArea::setCreationCount(int count) {
  std::lock_guard lock(mutex_);
  creationCount_ = count;
}

void AppServiceArea::setDownloadLink(std::string link) {
  std::lock_guard lock(mutex_);
  downloadLink_ = std::move(link);
}

std::string AppServiceArea::linkFor(std::string link, const std::string& requestBody) {
  const std::string::size_type marker = link.find("{file}");
  if (marker == std::string::npos) return link;
  std::string reference;
  const std::string::size_type tag = requestBody.find("FileReference>");
  if (tag != std::string::npos) {
    const std::string::size_type start = tag + 14;
    reference = requestBody.substr(start, requestBody.find('<', start) - start);
  }
  return link.replace(marker, 6, reference);
}

std::string AppServiceArea::cannedContent(const std::string& operation, const httplib::Request& request, const SoapForm& form,
                                          int& status) {
  std::unique_lock lock(mutex_);
  const std::string userName = userName_;
  const int creationCount = creationCount_;
  const std::string downloadLink = downloadLink_;
  lock.unlock();
  if (operation == "VelmoraAccountUserNameGet") {
    return result(operation, "<Success>true</Success><UserName>" + escapeMarkup(userName) +
                                 "</UserName><AccountReference>sim-account</AccountReference>");
  }
  if (operation == "VelmoraAccountCreationDetailsGet") return creationListContent(creationCount);
  if (operation == "VelmoraUtilityAppDownloadFile") {
    return result(operation, "<Success>true</Success><FileName>model.stl</FileName><DownloadLink>" +
                                 escapeMarkup(linkFor(downloadLink, request.body)) + "</DownloadLink>");
  }
  if (operation == "VelmoraAppGet") {
    return result(operation,
                  "<Success>true</Success><AppGeneralInformation><ConsumerKey>sim-app</ConsumerKey>"
                  "<AppType>Web</AppType></AppGeneralInformation>");
  }
  if (operation == "VelmoraModelAddToApp") {
    return result(operation, "<Success>true</Success><Reference>sim-model</Reference>");
  }
  status = 500;
  return faultElement(form, form.soap12 ? "s:Sender" : "s:Client", "Unknown operation " + operation);
}

std::string AppServiceArea::creationList(int count) { return envelope(creationListContent(count)); }

std::string AppServiceArea::creationListContent(int count) {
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
  return resultElement(kNamespace, "VelmoraAccountCreationDetailsGet",
                       "<Success>true</Success><Creations>" + items + "</Creations><TotalCount>" +
                           std::to_string(count) + "</TotalCount>");
}

}  // namespace cloud_sim
