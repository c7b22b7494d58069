/*
 * Turns a list of build packages into the index XML and back. On the way out, BuildElement makes
 * one element tree per package from AddText and AddNumber, and the document is saved in one go. On
 * the way in, the nesting is measured before TinyXML sees the text, and then BuildOf and
 * MaterialOf fill packages by comparing element names, so the order of elements does not matter
 * there. Both directions share the XI_ names; a new field needs a line in BuildElement and a
 * branch in the matching reader.
 */
#include "connectivity/Source/QRNZPBXMLIndex.h"

#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNNumberText.h"
#include "connectivity/Source/QRNXmlElementNames.h"
#include "connectivity/Source/Utils/QRNUtils.h"
#include "platform/Foundation/XmlNesting.h"

#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace VarEze {

namespace {

const std::string kZPBXMLIndexTag = "QRNZPBXMLIndex";

// The index names the materials of the printers' three extruders.
constexpr std::size_t kIndexedMaterials = 3;
// An index is four levels deep. TinyXML parses nested elements recursively,
// so a crafted index nested a million levels deep would exhaust the stack;
// such a text is no index.
constexpr int kMaxIndexDepth = 64;

// TinyXML nodes own the children linked to them. The unique_ptr holds the element until its parent
// takes it over, so an exception in between does not leak it. Characters such as & and < need no
// care here, as TinyXML escapes them when it prints.
void AddText(TiXmlElement& parent, const std::string& name, const std::string& text) {
  auto element = std::make_unique<TiXmlElement>(name);
  element->LinkEndChild(new TiXmlText(text));  // owned by the element from here on
  parent.LinkEndChild(element.release());
}

// Integers and floating-point values share this path, so QRNUtils::to_string decides how each
// number in the index is spelled, and LeadingInt and LeadingFloat must be able to read that
// spelling.
template <typename T>
void AddNumber(TiXmlElement& parent, const char* name, T value) {
  AddText(parent, name, QRNUtils::to_string(value));
}

std::unique_ptr<TiXmlElement> BuildElement(const QRNBuildPackage& p) {
  auto build = std::make_unique<TiXmlElement>(XI_BUILD);
  AddText(*build, XI_TYPE, p.build.type);
  AddText(*build, XI_VERSION, p.build.version);
  AddText(*build, XI_BUILD_FILE, p.buildFile);
  AddText(*build, XI_PREVIEW_ISOMETRIC, p.isometricPreview);
  AddText(*build, XI_PREVIEW_ELEVATION, p.elevationPreview);
  AddText(*build, XI_PREVIEW_ELEVATION_GREYSCALE, p.elevationGreyscalePreview);
  AddText(*build, XI_PREVIEW_ELEVATION_LARGE, p.elevationPreviewLarge);
  auto materials = std::make_unique<TiXmlElement>(XI_MATERIALS);
  // The smaller of the two counts wins: two materials give two elements, five give three.
  for (std::size_t i = 0; i < std::min(kIndexedMaterials, p.materials.size()); ++i) {
    const Material& m = p.materials[i];
    // The name carries the material's own extruder number, but MaterialOf gets its number from the
    // position. The numbers survive a round trip when the materials are listed in the order 1, 2,
    // 3.
    auto extruder = std::make_unique<TiXmlElement>(XI_EXTRUDER + QRNUtils::to_string(m.extruder));
    AddNumber(*extruder, XI_CODE, m.code);
    AddNumber(*extruder, XI_LENGTH, m.length);
    AddNumber(*extruder, XI_RECYCLED_BOTTLES, m.recycled);
    AddNumber(*extruder, XI_MATERIAL_WEIGHT, m.weight);
    materials->LinkEndChild(extruder.release());
  }
  build->LinkEndChild(materials.release());
  AddNumber(*build, XI_PREVIEW_ELEVATION_FILLUP_PERCENT, p.fillPercent);
  AddNumber(*build, XI_BUILD_TIME, p.buildTime);
  AddNumber(*build, XI_BUILD_STYLE, p.buildStyle);
  AddNumber(*build, XI_LAYER_COUNT, p.layerCount);
  AddNumber(*build, XI_LAYER_HEIGHT, p.layerHeight);
  AddNumber(*build, XI_HATCH_PATTERN, p.hatchPattern);
  AddNumber(*build, XI_SUPPORTS, p.supports);
  AddNumber(*build, XI_RAFTS, p.rafts);
  AddNumber(*build, XI_X_EXTENTS, p.xExtents);
  AddNumber(*build, XI_Y_EXTENTS, p.yExtents);
  AddNumber(*build, XI_Z_EXTENTS, p.zExtents);
  return build;
}

// GetText gives null for an element that is empty or does not begin with text, and a std::string
// must not be built from null.
std::string TextOf(const TiXmlElement& element) {
  const char* text = element.GetText();
  return text != nullptr ? text : "";
}

// Elements with other names are skipped, and when a name occurs twice the later value replaces the
// earlier one. The comparisons are std::string against a C string, so they compare contents, not
// pointers.
Material MaterialOf(const TiXmlElement& element, int extruder) {
  Material m;
  m.extruder = extruder;
  for (const TiXmlElement* e = element.FirstChildElement(); e != nullptr;
       e = e->NextSiblingElement()) {
    const std::string& name = e->ValueStr();
    const std::string value = TextOf(*e);
    if (name == XI_CODE)
      m.code = LeadingInt(value);
    else if (name == XI_LENGTH)
      m.length = LeadingFloat(value);
    else if (name == XI_RECYCLED_BOTTLES)
      m.recycled = LeadingFloat(value);
    else if (name == XI_MATERIAL_WEIGHT)
      m.weight = LeadingFloat(value);
  }
  return m;
}

// Starts from a default package and overwrites what it finds, which is how a missing element keeps
// its default. A repeated plain element overwrites the earlier value, whereas a repeated materials
// element adds to the list, with its positions starting again at 1.
QRNBuildPackage BuildOf(const TiXmlElement& element) {
  QRNBuildPackage p;
  for (const TiXmlElement* e = element.FirstChildElement(); e != nullptr;
       e = e->NextSiblingElement()) {
    const std::string& name = e->ValueStr();
    const std::string value = TextOf(*e);
    if (name == XI_TYPE)
      p.build.type = value;
    else if (name == XI_VERSION)
      p.build.version = value;
    else if (name == XI_BUILD_FILE)
      p.buildFile = value;
    else if (name == XI_PREVIEW_ISOMETRIC)
      p.isometricPreview = value;
    else if (name == XI_PREVIEW_ELEVATION_LARGE)
      p.elevationPreviewLarge = value;
    else if (name == XI_PREVIEW_ELEVATION)
      p.elevationPreview = value;
    else if (name == XI_PREVIEW_ELEVATION_GREYSCALE)
      p.elevationGreyscalePreview = value;
    else if (name == XI_PREVIEW_ELEVATION_FILLUP_PERCENT)
      p.fillPercent = LeadingFloat(value);
    else if (name == XI_LAYER_HEIGHT)
      p.layerHeight = LeadingFloat(value);
    else if (name == XI_X_EXTENTS)
      p.xExtents = LeadingFloat(value);
    else if (name == XI_Y_EXTENTS)
      p.yExtents = LeadingFloat(value);
    else if (name == XI_Z_EXTENTS)
      p.zExtents = LeadingFloat(value);
    else if (name == XI_BUILD_TIME)
      p.buildTime = LeadingInt(value);
    else if (name == XI_BUILD_STYLE)
      p.buildStyle = LeadingInt(value);
    else if (name == XI_LAYER_COUNT)
      p.layerCount = LeadingInt(value);
    else if (name == XI_HATCH_PATTERN)
      p.hatchPattern = LeadingInt(value);
    else if (name == XI_SUPPORTS)
      p.supports = LeadingInt(value);
    else if (name == XI_RAFTS)
      p.rafts = LeadingInt(value);
    else if (name == XI_MATERIALS) {
      // Every child is one material, numbered by its position whatever its
      // name.
      int position = 0;
      for (const TiXmlElement* m = e->FirstChildElement(); m != nullptr;
           m = m->NextSiblingElement())
        p.materials.push_back(MaterialOf(*m, ++position));
    }
  }
  return p;
}

}  // namespace

int QRNZPBXMLIndex::serializeArchiveXML(const std::string& path,
                                        const std::vector<QRNBuildPackage>& builds) {
  TiXmlDocument document;
  // Children are printed in the order they were linked, and an XML declaration has to come first
  // in the file, so it is linked before the root.
  document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
  auto package = std::make_unique<TiXmlElement>(XI_BUILD_PACKAGE);
  // An empty list still writes the root element, which reads back as an index with no builds.
  for (const QRNBuildPackage& build : builds) package->LinkEndChild(BuildElement(build).release());
  document.LinkEndChild(package.release());
  if (!document.SaveFile(path)) return 1;
  QRNLogger::LogToConsole(LogLevel::Verbose, kZPBXMLIndexTag,
                          "Successfully created the index file " + path);
  return 0;
}

int QRNZPBXMLIndex::deSerializeArchiveXML(const char* text, std::vector<QRNBuildPackage>& builds) {
  // Null is treated as an empty text. The view covers a zero-terminated string to its end, so
  // data() can be handed to Parse, which relies on the terminator; a view of part of a buffer
  // could not.
  const std::string_view index = text != nullptr ? text : "";
  // This has to come before Parse, because the recursion it guards against happens inside Parse. A
  // depth of exactly 64 is still accepted.
  if (Foundation::XmlNestingDepth(index) > kMaxIndexDepth) {
    QRNLogger::LogToConsole(LogLevel::Error, kZPBXMLIndexTag,
                            "deSerializeArchiveXML: The index is nested too deeply.");
    return 0;
  }
  TiXmlDocument document;
  document.Parse(index.data());
  // A syntax error anywhere discards the whole text: builds that stood before the error are not
  // appended either. An empty text ends here too, as TinyXML reports an empty document as an
  // error.
  if (document.Error()) return 0;
  const TiXmlElement* package = document.FirstChildElement(XI_BUILD_PACKAGE);
  if (package == nullptr) return 0;
  for (const TiXmlElement* build = package->FirstChildElement(); build != nullptr;
       build = build->NextSiblingElement())
    builds.push_back(BuildOf(*build));
  return 0;
}

}  // namespace VarEze
