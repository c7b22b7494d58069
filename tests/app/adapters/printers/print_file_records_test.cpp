// The print-file records of the port against the bridge's, through the
// printers adapter's mapping: a default record of one side maps to the other
// side's default, value for value, and a record with every value changed
// maps whole, so neither the defaults nor the values can drift apart. Each
// record is bound value by value, in declaration order: a value added on
// one side only, or moved, fails to build or to compare here.
#include "app/adapters/printers/PrinterSnapshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <concepts>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// The values of a record, in declaration order (the binding holds only
// while the record has exactly this many).
template <class T>
requires std::is_same_v<std::remove_cvref_t<T>, SlicingJobExtruder> ||
    std::is_same_v<std::remove_cvref_t<T>, QRNBridgeExtruderSettings>
auto extruderValues(T&& record) {
  auto& [v1, v2, v3] = record;
  return std::tie(v1, v2, v3);
}
template <class T>
requires std::is_same_v<std::remove_cvref_t<T>, SlicingJobConfig> ||
    std::is_same_v<std::remove_cvref_t<T>, QRNBridgeKorvoConfig>
auto jobValues(T&& record) {
  auto& [v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15] = record;
  return std::tie(v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15);
}
template <class T>
requires std::is_same_v<std::remove_cvref_t<T>, PrintFileInputs> ||
    std::is_same_v<std::remove_cvref_t<T>, QRNBridgeKorvoZPBInput>
auto inputValues(T&& record) {
  auto& [v1, v2, v3, v4, v5, v6, v7, v8] = record;
  return std::tie(v1, v2, v3, v4, v5, v6, v7, v8);
}
template <class T>
requires std::is_same_v<std::remove_cvref_t<T>, PrintFileHeader> ||
    std::is_same_v<std::remove_cvref_t<T>, QRNBridgeKorvoHeader>
auto headerValues(T&& record) {
  auto& [v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16, v17, v18, v19, v20, v21, v22, v23, v24,
         v25, v26] = record;
  return std::tie(v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16, v17, v18, v19, v20, v21, v22,
                  v23, v24, v25, v26);
}

// One value of one record and the value at the same place of the other:
// values of one type compared as they are, texts as the bridge writes them,
// extruders and their lists value by value.
template <class T>
concept Extruder = std::is_same_v<T, SlicingJobExtruder> || std::is_same_v<T, QRNBridgeExtruderSettings>;
template <class T>
concept Extruders = Extruder<typename T::value_type>;

template <class A, class B>
requires std::is_same_v<A, B> && std::equality_comparable<A> &&(!Extruders<A>)bool same(const A& a, const B& b) {
  return a == b;
}
bool same(const QString& a, const std::string& b) { return a.toStdString() == b; }

template <class L, class R>
std::vector<int> differing(const L& left, const R& right);

template <Extruder A, Extruder B>
bool same(const A& a, const B& b) {
  return differing(extruderValues(a), extruderValues(b)).empty();
}
template <Extruders L, Extruders R>
bool same(const L& a, const R& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) { return same(x, y); });
}

// The places (from 1, in declaration order) where the two differ.
template <class L, class R>
std::vector<int> differing(const L& left, const R& right) {
  static_assert(std::tuple_size_v<L> == std::tuple_size_v<R>, "the two records hold different numbers of values");
  std::vector<int> places;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((same(std::get<I>(left), std::get<I>(right)) ? void() : places.push_back(static_cast<int>(I) + 1)), ...);
  }
  (std::make_index_sequence<std::tuple_size_v<L>>());
  return places;
}

const std::vector<int> kNone;

TEST(PrintFileRecordsTest, DefaultRecordsMapToTheBridgesDefaults) {
  // The port's defaults are the bridge's, place by place...
  EXPECT_EQ(differing(jobValues(SlicingJobConfig()), jobValues(QRNBridgeKorvoConfig())), kNone);
  EXPECT_EQ(differing(inputValues(PrintFileInputs()), inputValues(QRNBridgeKorvoZPBInput())), kNone);
  EXPECT_EQ(differing(headerValues(PrintFileHeader()), headerValues(QRNBridgeKorvoHeader())), kNone);
  // ...and the adapter's mapping hands a default record on as the other
  // side's default.
  EXPECT_EQ(differing(jobValues(PrinterSnapshots::toBridge(SlicingJobConfig())), jobValues(QRNBridgeKorvoConfig())),
            kNone);
  EXPECT_EQ(
      differing(inputValues(PrinterSnapshots::toBridge(PrintFileInputs())), inputValues(QRNBridgeKorvoZPBInput())),
      kNone);
  EXPECT_EQ(
      differing(headerValues(PrinterSnapshots::fromBridge(QRNBridgeKorvoHeader())), headerValues(PrintFileHeader())),
      kNone);
}

TEST(PrintFileRecordsTest, RecordsWithEveryValueChangedMapWhole) {
  SlicingJobConfig job;
  job.clientVersion = QStringLiteral("3.1");
  job.firmwareVersion = QStringLiteral("2.4.1");
  job.minFirmwareVersion = QStringLiteral("2.0");
  job.units = 1;
  job.raftExtruderId = 2;
  job.supportsExtruderId = 1;
  job.printerKind = 5;
  job.extruders = 3;
  job.layerThickness = 0.1925f;
  job.xSize = 40.5f;
  job.ySize = 12.25f;
  job.verifySTL = true;
  job.hatchType = 1;
  job.density = 2;
  job.extruderSettings = {{1, 7, QStringLiteral("/jobs/left.stl")}, {2, 9, QString()}};
  const QRNBridgeKorvoConfig bridgeJob = PrinterSnapshots::toBridge(job);
  EXPECT_EQ(differing(jobValues(job), jobValues(bridgeJob)), kNone);
  EXPECT_EQ(differing(jobValues(job), jobValues(SlicingJobConfig())).size(), 15u) << "a value left at its default";

  PrintFileInputs inputs;
  inputs.deviceType = 5;
  inputs.slicedFile = QStringLiteral("/out/a.gcode");
  inputs.slicedFileSummary = QStringLiteral("/out/a_summary.xml");
  inputs.thumbnailImage = QStringLiteral("/out/iso.png");
  inputs.statusViewImage = QStringLiteral("/out/front.png");
  inputs.statusViewBMPImage = QStringLiteral("/out/front.bmp");
  inputs.basePath = QStringLiteral("/out/");
  inputs.percentFillup = 37.5f;
  EXPECT_EQ(differing(inputValues(inputs), inputValues(PrinterSnapshots::toBridge(inputs))), kNone);
  EXPECT_EQ(differing(inputValues(inputs), inputValues(PrintFileInputs())).size(), 8u) << "a value left at its default";

  // Every value of the header moved off its default, each by its own step.
  QRNBridgeKorvoHeader header;
  int place = 0;
  std::apply(
      [&](auto&... value) { ((value += static_cast<std::remove_reference_t<decltype(value)>>(10 * ++place)), ...); },
      headerValues(header));
  EXPECT_EQ(differing(headerValues(header), headerValues(QRNBridgeKorvoHeader())).size(), 26u);
  EXPECT_EQ(differing(headerValues(PrinterSnapshots::fromBridge(header)), headerValues(header)), kNone);
}

}  // namespace
