/*
 * Turns the settings of one slicing job into a job document, with units, printer kind, density,
 * hatch and material codes replaced by their words, and writes the document's text to disk. The
 * whole text is built in memory before the file is opened, so the file work is a single write
 * whose outcome decides the result.
 */
#include "connectivity/Source/KorvoConfig.h"

#include "connectivity/Source/QRNLogger.h"
#include "formats/JobXmlFormat.h"

#include <fstream>
#include <utility>

namespace VarEze::Korvoit {

namespace {
const std::string kKorvoConfigTag = "KorvoConfig";
}

KorvoConfig::KorvoConfig(std::string clientVersion, std::string firmwareVersion,
                         std::string minFirmwareVersion, ModelUnits units, int raftExtruderId,
                         int supportsExtruderId, DeviceTypes korvoType, float layerThickness,
                         BuildDensity density, int extruders, bool verifySTL, HatchType hatch,
                         std::vector<ExtruderSettings> extruderSettings, float xSize, float ySize)
    : clientVersion(std::move(clientVersion)),
      firmwareVersion(std::move(firmwareVersion)),
      minFirmwareVersion(std::move(minFirmwareVersion)),
      units(units),
      raftExtruderId(raftExtruderId),
      supportsExtruderId(supportsExtruderId),
      korvoType(korvoType),
      layerThickness(layerThickness),
      density(density),
      verifySTL(verifySTL),
      extruders(extruders),
      hatch(hatch),
      extruderSettings(std::move(extruderSettings)),
      xSize(xSize),
      ySize(ySize) {}

int KorvoConfig::Save(const std::string& path) const {
  korvoit::formats::JobDocument document;
  document.clientVersion = clientVersion;
  document.firmwareVersion = firmwareVersion;
  document.firmwareMinVersion = minFirmwareVersion;
  document.units = Utility::getUnitTypeStr(units);
  document.raftExtruder = raftExtruderId;
  document.supportsExtruder = supportsExtruderId;
  document.korvo = Utility::getKorvoTypeStr(korvoType);
  document.layerThickness = layerThickness;
  document.density = Utility::getDensityTypeStr(density);
  document.hatch = Utility::getHatchTypeStr(hatch);
  document.xSize = xSize;
  document.ySize = ySize;
  // One entry is added for each element of the list, whatever the extruders field says: with
  // extruders at 2 and one element, the document holds one. A material code the table lacks goes
  // in as an empty name.
  for (const ExtruderSettings& extruder : extruderSettings)
    document.extruders.push_back(
        {extruder.id, Utility::getMaterialTypeStr(extruder.material), extruder.name});

  const std::string text = korvoit::formats::JobDocumentText(document);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  // Checked once, after the close, which flushes: a failed open, a short write and a failed flush
  // all leave the stream's fail state set. When the open succeeded, the old content is already
  // gone by then.
  if (out.fail()) {
    QRNLogger::LogToConsole(LogLevel::Error, kKorvoConfigTag,
                            "Save: Could not write the job file " + path);
    return 1;
  }
  return 0;
}

int CreateKorvoitInputXML(const KorvoConfig& config, const std::string& path) {
  return config.Save(path);
}

}  // namespace VarEze::Korvoit
