// Printer snapshots: copies of what the library's printer objects hold,
// read by device index. The printers here are fed their answers directly,
// as the dispatch would pass them on from a control connection.
#include "connectivity/bridge/QRNBridgeDevice.h"

#include "tests/connectivity/Source/answer_text.h"
#include "tests/connectivity/Source/dispatch_fixture.h"
#include "tests/connectivity/Source/loopback_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qrn_bridge_snapshot_test {

namespace {

using answer_text::Answer;
using Type = VarEze::QRNDeviceTypeId;

// Holds the address of the printer made last, so that a test can send it more answers after
// PrinterWith has returned.
class QRNBridgeSnapshotTest : public dispatch_fixture::DispatchTest {
 protected:
  // A printer of that model whose control connection delivered `answers`.
  int PrinterWith(Type type, const std::vector<std::string>& answers) {
    // The address is what ties the fed answers to the printer, so each call takes a new one; the
    // hardware id and the name are built from it too.
    address_ = loopback_address::Unique();
    const int index = AddPrinter(type, address_, "HW-" + address_, "Lab " + address_);
    // The added char is a real zero byte that ends the answer. Written as the string "\0" it would
    // add nothing.
    for (const std::string& answer : answers) Feed(address_, answer + '\0');
    return index;
  }
  // Goes to the printer of the last PrinterWith call, which must come first.
  void FeedMore(const std::string& answer) { Feed(address_, answer + '\0'); }

  std::string address_;
};

std::string Cartridge(int type, int material, int color, int percent) {
  return R"({"is_present":true,"cartridge_type":)" + std::to_string(type) +
         R"(,"cartridge_material":)" + std::to_string(material) + R"(,"cartridge_color":)" +
         std::to_string(color) + R"(,"cartridge_percent_remain":)" + std::to_string(percent) + "}";
}

// A comma goes before each entry but the first; no entries give an empty array.
std::string Cartridges(const std::vector<std::string>& entries) {
  std::string list;
  for (const std::string& entry : entries) list += (list.empty() ? "" : ",") + entry;
  return Answer(16, R"({"cartridge":[)" + list + "]}");
}

// `more` is put in just before the closing brace, so it must be empty or start with a comma, as in
// `,"total_recycled_bottles":12`.
std::string DeviceInfo(Type type, const std::string& more) {
  return Answer(15, R"({"device_name":"Renamed","model_name":"M","model_id":)" +
                        std::to_string(static_cast<int>(type)) +
                        R"(,"hw_id":"HW-X","is_printer_fan_on":true,"is_parts_fan_on":false,)"
                        R"("wifi_ssid":"lab-net","firmware_version":"2.0","is_btle_on":true)" +
                        more + "}");
}

// A printer is registered all the same, so the defaults come from the index and not from an empty
// list of printers.
TEST_F(QRNBridgeSnapshotTest, NegativeIndexGivesDefaults) {
  PrinterWith(Type::KORVO_3, {});
  const QRNBridgeKorvo3Printer korvo(-1);
  const QRNBridgeVerdalo verdalo(-1);
  // Both are viewed through their common base; the casts give the braced list one element type,
  // without which the loop would not compile.
  for (const QRNBridgeFDMPrinter* snapshot : {static_cast<const QRNBridgeFDMPrinter*>(&korvo),
                                              static_cast<const QRNBridgeFDMPrinter*>(&verdalo)}) {
    EXPECT_EQ(snapshot->GetDeviceHandle(), 0);
    EXPECT_EQ(snapshot->GetDeviceType(), 0);
    EXPECT_EQ(snapshot->GetDeviceName(), "");
    EXPECT_EQ(snapshot->GetDeviceUniqueID(), "");
    EXPECT_TRUE(snapshot->cartridges.empty());
    EXPECT_EQ(snapshot->totalRecycledBottles, -1);
  }
}

TEST_F(QRNBridgeSnapshotTest, CopiesWhatThePrinterReported) {
  const int index = PrinterWith(
      Type::KORVO_3,
      {Cartridges({Cartridge(7, 1, 132, 80), Cartridge(3, 0, 86, 15)}),
       DeviceInfo(Type::KORVO_3, ""),
       Answer(
           17,
           R"({"build_id":77,"build_filename":"p.korvo3","device_state":7,"build_total_time_min":120,)"
           R"("build_print_time_remaining":45,"build_max_height":50.5,"build_current_height":12.9,)"
           R"("build_print_percent":62,"build_is_heater_on":true,"build_current_temp":[215,220],)"
           R"("build_target_temp":[230,230]})")});
  // A negative index would yield a snapshot of defaults and make the checks below fail for the
  // wrong reason.
  ASSERT_GE(index, 0);
  QRNBridgeKorvo3Printer snapshot(index);
  EXPECT_EQ(snapshot.GetDeviceHandle(), index);
  EXPECT_EQ(snapshot.GetDeviceType(), 10002);
  // The reported name has replaced the "Lab" name the printer was registered with.
  EXPECT_EQ(snapshot.deviceName, "Renamed");
  EXPECT_EQ(snapshot.GetDeviceModel(), snapshot.GetDeviceUniqueID());
  EXPECT_EQ(snapshot.GetDeviceAddress(), address_);
  EXPECT_EQ(snapshot.wifiSsid, "lab-net");
  EXPECT_EQ(snapshot.firmwareVersion, "2.0");
  EXPECT_TRUE(snapshot.isPrinterFanON);
  EXPECT_FALSE(snapshot.isPartsFanON);
  EXPECT_TRUE(snapshot.isBluetoothON);
  // This device info carried no bottle count, so the value stays at -1 and not 0.
  EXPECT_EQ(snapshot.totalRecycledBottles, -1);
  EXPECT_EQ(snapshot.GetTotalRecycledBottlesFromArch(index), -1);
  EXPECT_EQ(snapshot.GetFileTransferProgress(index), -1);  // no transfer

  ASSERT_EQ(snapshot.cartridges.size(), 2u);
  // Fields in order: present, type, material, color, percent left. The outer parentheses keep the
  // macro from splitting the braces at their commas.
  EXPECT_EQ(snapshot.cartridges[0], (QRNBridgeCartridgeInfo{true, 7, 1, 132, 80}));
  EXPECT_EQ(snapshot.cartridges[1], (QRNBridgeCartridgeInfo{true, 3, 0, 86, 15}));

  const QRNBridgeBuildStatusInfo& build = snapshot.buildStatus;
  EXPECT_EQ(build.jobID, 77);
  EXPECT_EQ(build.fileName, "p.korvo3");
  EXPECT_EQ(build.deviceState, 7);
  EXPECT_EQ(build.currentHeight, 12);  // cut toward zero
  EXPECT_EQ(build.maxHeight, 50);
  EXPECT_EQ(build.percentComplete, 62);
  EXPECT_EQ(build.timeRemaining, 45);
  EXPECT_EQ(build.totalTime, 120);
  EXPECT_TRUE(build.isHeaterOn);

  // A later report replaces the list; a reader stores only its own value.
  FeedMore(Cartridges({Cartridge(9, 3, 5, 50)}));
  // A mark set by hand, as the printer reported false. It must still be true at the end, which
  // shows that the readers called in between did not refresh the whole snapshot.
  snapshot.isPartsFanON = true;
  // One entry where there were two: the new report was not appended to the old.
  EXPECT_EQ(snapshot.GetCartridgesFromArch(index),
            (std::vector<QRNBridgeCartridgeInfo>{{true, 9, 3, 5, 50}}));
  // Set wrong on purpose, so that the reader has to both return the printer's value and put it
  // back into this field.
  snapshot.isPrinterFanON = false;
  EXPECT_TRUE(snapshot.GetIsPrinterFanOnFromArch(index));
  EXPECT_TRUE(snapshot.isPrinterFanON);
  EXPECT_TRUE(snapshot.isPartsFanON);
}

TEST_F(QRNBridgeSnapshotTest, VerdaloCountsItsBottles) {
  const int index =
      PrinterWith(Type::VERDALO, {DeviceInfo(Type::VERDALO, R"(,"total_recycled_bottles":12)")});
  ASSERT_GE(index, 0);
  const QRNBridgeVerdalo snapshot(index);
  EXPECT_EQ(snapshot.GetDeviceType(), 10005);
  EXPECT_EQ(snapshot.deviceName, "Renamed");
  // The same device info as before plus the count gives 12 in place of the -1 default.
  EXPECT_EQ(snapshot.totalRecycledBottles, 12);
}

}  // namespace

}  // namespace qrn_bridge_snapshot_test
