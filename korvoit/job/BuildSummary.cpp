// The build summary: a small XML text, one element per line, that the
// application reads to show and pack a build. The writer's element writers
// live here; the generator's CreateSummary puts them in the order the
// application's reader expects (it stops at the first element without a
// value, so every element written has one).

#include "formats/BuildSummaryFormat.h"
#include "korvoit/job/CconvergekorvoApp.h"
#include "korvoit/job/TruncateToInt.h"
#include "korvoit/job/kvf.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

using namespace korvoit::formats;

namespace {

// The recycled-material edition is announced as printer model 6 and runs on
// any firmware.
constexpr int kRecycledEditionModel = 6;
// XMLMinFirmwareVersion puts a "V" in front, so the recycled-material edition's element holds
// V0.00.
constexpr const char* kRecycledMinFirmware = "0.00";
// Material codes from 300 up are recycled-bottle filament.
constexpr int kFirstRecycledCode = 300;
// Filament made from one recycled bottle, mm.
constexpr float kFilamentPerBottle = 35560.0f;

// Floats in general form with 6 significant digits, as in the build text's
// header.
std::string General(float value) {
  // The %g format drops trailing zeros and turns to an exponent for large values: 0.250 gives 0.25
  // and 1234567 gives 1.23457e+06. Its longest result is far shorter than 64 characters, so
  // nothing is cut.
  char text[64];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// Name and value go out as they are, without XML escaping, so callers must not pass text that
// holds markup characters. The int and float overloads both end here.
void Element(std::ostream& out, const std::string& name, const std::string& value) {
  out << '<' << name << '>' << value << "</" << name << ">\n";
}

void Element(std::ostream& out, const std::string& name, int value) {
  Element(out, name, std::to_string(value));
}

// Callers must pass a float, not a double: a double converts equally well to int and to float, and
// the call would be ambiguous.
void Element(std::ostream& out, const std::string& name, float value) {
  Element(out, name, General(value));
}

// A null text fails the stream, as it does for the header lines.
void TextElement(std::ostream& out, const char* name, const char* prefix, const char* text) {
  // Building a string from a null pointer is undefined, so the test comes first. Once badbit is
  // set, later insertions into this stream write nothing, and the text ends before this element.
  if (!text) {
    out.setstate(std::ios::badbit);
    return;
  }
  Element(out, name, std::string(prefix) + text);
}

}  // namespace

void kvf::XMLStartSummary(std::ostream& out) { out << '<' << XC_KORVOSUMMARY_ROOT << ">\n"; }

void kvf::XMLEndSummary(std::ostream& out) { out << "</" << XC_KORVOSUMMARY_ROOT << ">\n"; }

void kvf::XMLPrinterModel(std::ostream& out, int model) {
  Element(out, XC_KORVOSUMMARY_PMODEL, std::string(PrinterModelWord(model)));
}

// Fills the same element as XMLPrinterModel, so a summary takes one or the other; CreateSummary
// uses XMLPrinterModel. A type without a case below keeps KORVOPRO.
void kvf::XMLPrinterType(std::ostream& out, int type) {
  // The older word table: it knows no recycled-material edition.
  const char* word = "KORVOPRO";
  switch (type) {
    case kPrinterKorvo1:
      word = "KORVO1";
      break;
    case kPrinterKorvo2:
      word = "KORVO2";
      break;
    case kPrinterKorvo3:
      word = "KORVO3";
      break;
    case kPrinterKorvoX:
      word = "KORVOX";
      break;
    default:
      break;
  }
  Element(out, XC_KORVOSUMMARY_PMODEL, std::string(word));
}

void kvf::XMLFimrwareVersion(std::ostream& out, const char* version) {
  TextElement(out, XC_KORVOSUMMARY_FIRMV, "V", version);
}

void kvf::XMLMinFirmwareVersion(std::ostream& out, const char* version) {
  TextElement(out, XC_KORVOSUMMARY_MINFIRMV, "V", version);
}

void kvf::XMLTotalZLayer(std::ostream& out, float z) { Element(out, XC_KORVOSUMMARY_HEIGHT, z); }

void kvf::XMLTotalLayerCount(std::ostream& out, int count) {
  Element(out, XC_KORVOSUMMARY_LAYERCOUNT, count);
}

void kvf::XMLLayerThickness(std::ostream& out, float thickness) {
  Element(out, XC_KORVOSUMMARY_LAYERHEIGHT, thickness);
}

void kvf::XMLSetMaterialE1(std::ostream& out, MATERIAL_PROPERTIES material) {
  Element(out, XC_KORVOSUMMARY_MCE1, material.materialCode);
}

void kvf::XMLSetMaterialE2(std::ostream& out, MATERIAL_PROPERTIES material) {
  Element(out, XC_KORVOSUMMARY_MCE2, material.materialCode);
}

void kvf::XMLSetMaterialE3(std::ostream& out, MATERIAL_PROPERTIES material) {
  Element(out, XC_KORVOSUMMARY_MCE3, material.materialCode);
}

void kvf::XMLSetMaterialLengthE1(std::ostream& out, float length) {
  Element(out, XC_KORVOSUMMARY_MLE1, length);
}

void kvf::XMLSetMaterialLengthE2(std::ostream& out, float length) {
  Element(out, XC_KORVOSUMMARY_MLE2, length);
}

void kvf::XMLSetMaterialLengthE3(std::ostream& out, float length) {
  Element(out, XC_KORVOSUMMARY_MLE3, length);
}

void kvf::XMLSetBreloBottleNumberE1(std::ostream& out, float bottles) {
  Element(out, XC_KORVOSUMMARY_BBE1, bottles);
}

void kvf::XMLSetBreloBottleNumberE2(std::ostream& out, float bottles) {
  Element(out, XC_KORVOSUMMARY_BBE2, bottles);
}

void kvf::XMLSetBreloBottleNumberE3(std::ostream& out, float bottles) {
  Element(out, XC_KORVOSUMMARY_BBE3, bottles);
}

void kvf::XMLSetMaterialWeightE1(std::ostream& out, float grams) {
  Element(out, XC_KORVOSUMMARY_MWE1, grams);
}

void kvf::XMLSetMaterialWeightE2(std::ostream& out, float grams) {
  Element(out, XC_KORVOSUMMARY_MWE2, grams);
}

void kvf::XMLSetMaterialWeightE3(std::ostream& out, float grams) {
  Element(out, XC_KORVOSUMMARY_MWE3, grams);
}

void kvf::XMLSetXsize(std::ostream& out, float x) { Element(out, XC_KORVOSUMMARY_LENGTH, x); }

void kvf::XMLSetYsize(std::ostream& out, float y) { Element(out, XC_KORVOSUMMARY_BREADTH, y); }

void kvf::XMLDensity(std::ostream& out, int density) {
  Element(out, XC_KORVOSUMMARY_DENSITY, std::string(DensityWord(density)));
}

void kvf::XMLHatch(std::ostream& out, int pattern) {
  Element(out, XC_KORVOSUMMARY_PATTERN, std::string(PatternWord(pattern)));
}

void kvf::XMLSupports(std::ostream& out, int code) { Element(out, XC_KORVOSUMMARY_SUPPORTS, code); }

void kvf::XMLRaft(std::ostream& out, int code) { Element(out, XC_KORVOSUMMARY_RAFT, code); }

void kvf::XMLVersion(std::ostream& out, const char* version) {
  TextElement(out, XC_KORVOSUMMARY_KORVOITV, "", version);
}

// The index picks the element's name; CreateSummary counts it from 0.
void kvf::XMLLayerDistance(std::ostream& out, int index, float distance) {
  Element(out, SummaryLayerDistanceElement(index), distance);
}

void kvf::XMLTotalBuildMaterial(std::ostream& out, float material) {
  Element(out, XC_KORVOSUMMARY_MATERIAL, material);
}

// The float minutes are written as a whole number, so a part of a minute does not show in the
// summary.
void kvf::XMLTotalBuildTime(std::ostream& out, float minutes) {
  Element(out, XC_KORVOSUMMARY_TIME, TruncateToInt(minutes));
}

// As a worked figure for the corner term, an extruder speed of 100 adds 100 / 10 x 0.00085 x
// 25.397, about 0.216 mm, per sharp corner.
void kvf::XMLLayerDistanceCalculationDescription(std::ostream& out) {
  out << "<!-- Layer distance: filament fed in the layer, mm = sum over extruding moves of "
         "move length / draw speed x extruder speed / 10 x 25.397, plus extruder speed / 10 x "
         "0.00085 x 25.397 at every corner sharper than 20.01 degrees -->\n";
}

// ConvergeKorvo must have run estimate() first, since that fills the extruder weights and lengths
// and the writer's layer records and minutes. stageSummaryFile then passes this text through
// copyKorvo before it is staged.
void CconvergekorvoApp::CreateSummary(std::ostream& text) {
  // The element writers keep no state; without a writer the estimate's
  // values are simply absent (0).
  kvf fallback(outputPath, this, false);
  kvf& w = writer ? *writer : fallback;
  // Extruder numbers index materials directly, so the range test keeps a number outside the
  // printing extruders from reading a wrong record; such a number gives -1.
  const auto codeOf = [this](int extruder) {
    return extruder >= kFirstPrintingExtruder && extruder <= kLastPrintingExtruder
               ? materials[static_cast<std::size_t>(extruder)].materialCode
               : -1;
  };

  w.XMLStartSummary(text);
  w.XMLPrinterModel(text, recycledMaterial ? kRecycledEditionModel : printerType);
  // CreateHeader makes the same choice for the build text, so change both together or the two will
  // disagree.
  w.XMLMinFirmwareVersion(text,
                          recycledMaterial ? kRecycledMinFirmware : minFirmwareVersion.c_str());
  w.XMLFimrwareVersion(text, firmwareVersion.c_str());
  // GetZParams sets modelTop to the Z of the highest slice layer, without the writer's raft
  // offset.
  w.XMLTotalZLayer(text, modelTop);
  w.XMLTotalLayerCount(text, layerCount);
  w.XMLLayerThickness(text, layerThickness);
  w.XMLSetMaterialE1(text, materials[1]);
  w.XMLSetMaterialE2(text, materials[2]);
  w.XMLSetMaterialE3(text, materials[3]);
  // Extruder 3's code is not tested, yet its count is written with the others once extruder 1 or 2
  // qualifies. Counts can be fractions: 17780 mm gives 17780 / 35560 = 0.5 bottle.
  if (materials[1].materialCode >= kFirstRecycledCode ||
      materials[2].materialCode >= kFirstRecycledCode) {
    w.XMLSetBreloBottleNumberE1(text, extruderLength[1] / kFilamentPerBottle);
    w.XMLSetBreloBottleNumberE2(text, extruderLength[2] / kFilamentPerBottle);
    w.XMLSetBreloBottleNumberE3(text, extruderLength[3] / kFilamentPerBottle);
  }
  w.XMLSetMaterialWeightE1(text, extruderWeight[1]);
  w.XMLSetMaterialWeightE2(text, extruderWeight[2]);
  w.XMLSetMaterialWeightE3(text, extruderWeight[3]);
  // CleanUp resets both sizes to -1, meaning not set. Such a size is left out altogether, while a
  // size of 0 is written.
  if (xSize >= 0.0f) w.XMLSetXsize(text, xSize);
  if (ySize >= 0.0f) w.XMLSetYsize(text, ySize);
  w.XMLDensity(text, density);
  w.XMLHatch(text, hatchPattern);
  // The value is the material code of the support extruder, not its number; -1 stands for no
  // support. Extruder 0 passes the first test but also ends as -1 through codeOf.
  w.XMLSupports(text, supportExtruder < 0 ? -1 : codeOf(supportExtruder));
  w.XMLRaft(text, raftExtruder < 1 ? -1 : codeOf(raftExtruder));
  w.XMLVersion(text, kGeneratorVersionText);
  // setAutomationTestFlags turns this on when a file named autotest lies in the output folder.
  if (reportLayerDistances) {
    // Layer distances in Z: the first three records give their height, each
    // later one the step from the record before.
    const std::vector<BTE_VECTOR_INFO>& records = w.layerRecords;
    for (std::size_t i = 0; i < records.size(); ++i) {
      // Heights 0.2, 0.4, 0.6, 0.8 give 0.2, 0.4, 0.6 and then 0.8 - 0.6 = 0.2. The i <= 2 branch
      // also keeps records[i - 1] from being read at index 0.
      const float distance = i <= 2 ? records[i].z : records[i].z - records[i - 1].z;
      w.XMLLayerDistance(text, static_cast<int>(i), distance);
    }
  }
  // The total comes from the writer's own reading of the build text, so the writer must still
  // exist here; ConvergeKorvo resets it only after both files are dealt with.
  w.XMLTotalBuildTime(text, w.GetTotalMinutes());
  w.XMLEndSummary(text);
}
