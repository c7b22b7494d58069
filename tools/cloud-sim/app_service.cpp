/*
 * Answers the app service's SOAP operations with fixed XML, filled in from a few values that can
 * be set while the server runs. The setters and cannedContent() share those values under `mutex_`;
 * a request copies them all at once and builds its reply from the copies, so a change shows from
 * the next request on. Uploads come in through the listener that listUploadedCreations() installs,
 * which hands the file to the files area and the entry to the creation list. Text that came from
 * outside is escaped where it is put into the list, the user name or the link.
 */
#include "tools/cloud-sim/app_service.h"

#include <httplib.h>

#include <algorithm>

#include "tools/cloud-sim/markup.h"
#include "tools/cloud-sim/shelf_files_area.h"

namespace cloud_sim {

void AppServiceArea::setUserName(std::string userName) {
  std::lock_guard lock(mutex_);
  userName_ = std::move(userName);
}

void AppServiceArea::setCreationCount(int count) {
  std::lock_guard lock(mutex_);
  creationCount_ = count;
}

// Erasing before appending keeps one entry per reference and moves a replaced one to the end: with
// a and b listed, adding a again gives b, a.
void AppServiceArea::addCreation(const UploadedCreation& creation) {
  std::lock_guard lock(mutex_);
  added_.erase(
      std::remove_if(added_.begin(), added_.end(),
                     [&](const UploadedCreation& c) { return c.reference == creation.reference; }),
      added_.end());
  added_.push_back(creation);
  // Clears the stored copy only; the caller's creation keeps its bytes.
  added_.back().content.clear();  // the files area serves it
}

// The listener holds shared pointers to both areas, so they live as long as the platform area
// keeps it. `files` may be null, and uploads are then listed without being served; `app` must not
// be null.
void listUploadedCreations(PlatformServiceArea& platform,
                           const std::shared_ptr<AppServiceArea>& app,
                           const std::shared_ptr<ShelfFilesArea>& files) {
  platform.setUploadListener([app, files](const UploadedCreation& creation) {
    // The file goes in before the list entry, so a client that finds the creation in the list can
    // already download it.
    if (files) files->setFile(creation.fileReference, creation.content);
    app->addCreation(creation);
  });
}

void AppServiceArea::setDownloadLink(std::string link) {
  std::lock_guard lock(mutex_);
  downloadLink_ = std::move(link);
}

// Puts the file reference from the request body in place of the first "{file}". With the link
// "/files/{file}.stl" and a body holding "<a:FileReference>file-2</a:FileReference>", the result
// is "/files/file-2.stl". A body without the tag puts an empty reference there.
std::string AppServiceArea::linkFor(std::string link, const std::string& requestBody) {
  const std::string::size_type marker = link.find("{file}");
  if (marker == std::string::npos) return link;
  std::string reference;
  // Searched without the opening "<", so that a tag with any namespace prefix matches.
  const std::string::size_type tag = requestBody.find("FileReference>");
  if (tag != std::string::npos) {
    // 14 is the length of "FileReference>". If no "<" follows, the count passed to substr() is far
    // too large and is cut to the end of the body.
    const std::string::size_type start = tag + 14;
    reference = requestBody.substr(start, requestBody.find('<', start) - start);
  }
  return link.replace(marker, 6, reference);
}

// Picks the reply by operation name and returns the content only. `status` is written just for an
// unknown operation; otherwise it stays as the caller set it.
std::string AppServiceArea::cannedContent(const std::string& operation,
                                          const httplib::Request& request, const SoapForm& form,
                                          int& status) {
  // A unique_lock, so that it can be released before the reply is built: only the copying needs
  // the lock, and a long list does not hold up the setters.
  std::unique_lock lock(mutex_);
  const std::string userName = userName_;
  const int creationCount = creationCount_;
  const std::vector<UploadedCreation> added = added_;
  const std::string downloadLink = downloadLink_;
  lock.unlock();
  if (operation == "VelmoraAccountUserNameGet") {
    return result(operation, "<Success>true</Success><UserName>" + escapeMarkup(userName) +
                                 "</UserName><AccountReference>sim-account</AccountReference>");
  }
  if (operation == "VelmoraAccountCreationDetailsGet")
    return creationListContent(creationCount, added);
  if (operation == "VelmoraUtilityAppDownloadFile") {
    // The link is escaped after the reference is filled in, since a query string may hold "&",
    // which would break the XML. The file name is model.stl whatever file was asked for.
    return result(operation, "<Success>true</Success><FileName>model.stl</FileName><DownloadLink>" +
                                 escapeMarkup(linkFor(downloadLink, request.body)) +
                                 "</DownloadLink>");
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
  // SOAP 1.2 renamed the fault code for a caller's mistake from Client to Sender, so the code has
  // to follow the version of the request.
  return faultElement(form, form.soap12 ? "s:Sender" : "s:Client",
                      "Unknown operation " + operation);
}

// Static, so it knows neither the count set on an area nor the uploads: the reply depends on
// `count` alone.
std::string AppServiceArea::creationList(int count) { return envelope(creationListContent(count)); }

std::string AppServiceArea::creationListContent(int count,
                                                const std::vector<UploadedCreation>& added) {
  std::string items;
  // Numbered from 1, and the number runs through the reference, name, file, links and size, so
  // entries can be told apart: creation 2 has file-2 and a size of 1002. A count of zero or less
  // adds nothing.
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    items += "<VelmoraResponseAccountCreationDetails><Reference>creation-" + n +
             "</Reference><GeneralInformation><Name>Model " + n +
             "</Name><CategoryId>3</CategoryId><SubCategoryId>7</SubCategoryId><CurrencyID>1</"
             "CurrencyID>"
             "<DescriptionLong>A model to "
             "print</DescriptionLong><DescriptionShort>Model</DescriptionShort>"
             "<StatusId>2</StatusId><Tags>sim</Tags></"
             "GeneralInformation><ModelFileInfo><FileName>model-" +
             n + ".stl</FileName><FileReference>file-" + n +
             "</FileReference><Geometry><ExtentsX>20.5</ExtentsX><ExtentsY>31</"
             "ExtentsY><ExtentsZ>12.25</ExtentsZ>"
             "<SurfaceArea>1520.75</SurfaceArea><Volume>3300</Volume><Units>Millimeters</Units></"
             "Geometry>"
             "<FileSize>" +
             std::to_string(1000 + i) +
             "</FileSize><SupportedPrintOptions>1,2</SupportedPrintOptions>"
             "<ModelValidationComplete>true</ModelValidationComplete></ModelFileInfo><Thumbnail>"
             "<URLTiny>https://127.0.0.1/t/" +
             n + "-tiny.png</URLTiny><URLSmall>https://127.0.0.1/t/" + n +
             "-small.png</URLSmall><URLMedium>https://127.0.0.1/t/" + n +
             "-medium.png</URLMedium><URLLarge>https://127.0.0.1/t/" + n +
             "-large.png</URLLarge></Thumbnail><MetaInfo><Creator>sim-user</Creator>"
             "<CreationDate>2024-03-05T10:20:30Z</CreationDate><WebLink>https://127.0.0.1/m/" +
             n +
             "</WebLink><MetaInfoType>Owned</MetaInfoType></MetaInfo></"
             "VelmoraResponseAccountCreationDetails>";
  }
  // What uploads added, as the service keeps it: the name and the file.
  for (const UploadedCreation& creation : added) {
    // These strings come from the uploading client and need escaping, unlike the numbers above.
    // The entry has no geometry, file size, thumbnail or web link, so readers of the list meet
    // both full and sparse entries.
    items +=
        "<VelmoraResponseAccountCreationDetails><Reference>" + escapeMarkup(creation.reference) +
        "</Reference><GeneralInformation><Name>" + escapeMarkup(creation.name) +
        "</Name></GeneralInformation><ModelFileInfo><FileName>" + escapeMarkup(creation.fileName) +
        "</FileName><FileReference>" + escapeMarkup(creation.fileReference) +
        "</FileReference><ModelValidationComplete>true</ModelValidationComplete></"
        "ModelFileInfo><MetaInfo>"
        "<Creator>sim-user</Creator><CreationDate>2024-03-05T10:20:30Z</CreationDate>"
        "<MetaInfoType>Owned</MetaInfoType></MetaInfo></VelmoraResponseAccountCreationDetails>";
  }
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // number: -3 with one upload gives a total of 1.
  const std::size_t total = static_cast<std::size_t>(std::max(count, 0)) + added.size();
  return resultElement(kNamespace, "VelmoraAccountCreationDetailsGet",
                       "<Success>true</Success><Creations>" + items + "</Creations><TotalCount>" +
                           std::to_string(total) + "</TotalCount>");
}

}  // namespace cloud_sim
