// The build summary ("<job>_summary.xml") korvoit writes beside the build
// file and the application reads to show and pack a build: root element
// "Summary", one element per line. Its element names and the words of its
// values live here for the writer and the reader.
#pragma once

#include <string>

namespace korvoit::formats {

inline constexpr const char* XC_KORVOSUMMARY_ROOT = "Summary";
inline constexpr const char* XC_KORVOSUMMARY_PMODEL = "PrinterModel";
inline constexpr const char* XC_KORVOSUMMARY_MINFIRMV = "Minfirmware";
inline constexpr const char* XC_KORVOSUMMARY_FIRMV = "Firmware";
inline constexpr const char* XC_KORVOSUMMARY_HEIGHT = "ModelHeight";
inline constexpr const char* XC_KORVOSUMMARY_LAYERCOUNT = "LayerCount";
inline constexpr const char* XC_KORVOSUMMARY_LAYERHEIGHT = "LayerHeight";
inline constexpr const char* XC_KORVOSUMMARY_MCE1 = "MaterialCodeE1";
inline constexpr const char* XC_KORVOSUMMARY_MCE2 = "MaterialCodeE2";
inline constexpr const char* XC_KORVOSUMMARY_MCE3 = "MaterialCodeE3";
inline constexpr const char* XC_KORVOSUMMARY_BBE1 = "BreloBottlesE1";
inline constexpr const char* XC_KORVOSUMMARY_BBE2 = "BreloBottlesE2";
inline constexpr const char* XC_KORVOSUMMARY_BBE3 = "BreloBottlesE3";
inline constexpr const char* XC_KORVOSUMMARY_MLE1 = "MaterialLengthE1";
inline constexpr const char* XC_KORVOSUMMARY_MLE2 = "MaterialLengthE2";
inline constexpr const char* XC_KORVOSUMMARY_MLE3 = "MaterialLengthE3";
inline constexpr const char* XC_KORVOSUMMARY_MWE1 = "MaterialWeightE1";
inline constexpr const char* XC_KORVOSUMMARY_MWE2 = "MaterialWeightE2";
inline constexpr const char* XC_KORVOSUMMARY_MWE3 = "MaterialWeightE3";
inline constexpr const char* XC_KORVOSUMMARY_LENGTH = "XSize";
inline constexpr const char* XC_KORVOSUMMARY_BREADTH = "YSize";
inline constexpr const char* XC_KORVOSUMMARY_DENSITY = "Density";
inline constexpr const char* XC_KORVOSUMMARY_PATTERN = "Pattern";
inline constexpr const char* XC_KORVOSUMMARY_SUPPORTS = "Supports";
inline constexpr const char* XC_KORVOSUMMARY_RAFT = "Raft";
inline constexpr const char* XC_KORVOSUMMARY_KORVOITV = "Version";
inline constexpr const char* XC_KORVOSUMMARY_TIME = "Time";
// Total filament of the build (written by an element writer the summary
// itself does not use).
inline constexpr const char* XC_KORVOSUMMARY_MATERIAL = "Material";

// The element of a layer's filament length: "Layer<i>_distance".
std::string SummaryLayerDistanceElement(int layer);

// The words of korvoit's numbers, as the summary and the build file's header
// write them.
// Printer model: 1 "KORVO1", 2 "KORVO2", 3 "KORVO3", 4 "KORVOX", 5
// "KORVOPRO", any other number (the recycled-material edition) "VERDALO".
const char* PrinterModelWord(int printerType);
// Density: 1 "Strong", 2 "Solid", any other "Hollow".
const char* DensityWord(int density);
// Hatch pattern: 1 "Lines", 2 "Diamond", any other "Hex".
const char* PatternWord(int hatchPattern);

}  // namespace korvoit::formats
