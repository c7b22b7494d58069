// The get operation on its own, fed as the data connection would feed it:
// how the stream's length and bytes may arrive, and what a get must refuse.
#include "connectivity/Source/QRNFileGetOperationUsingBoost.h"
#include "connectivity/Source/QRNFileTransferEvents.h"

#include "tests/connectivity/Source/command_fixture.h"
#include "tests/connectivity/Source/dispatch_fixture.h"
#include "tests/connectivity/Source/loopback_address.h"
#include "tests/connectivity/Source/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qrn_file_get_operation_test {

namespace {

using namespace VarEze;
using dispatch_fixture::Announced;

using QRNFileGetOperationTest = dispatch_fixture::DispatchTest;

// Runs one get per table row, feeding its blocks by hand in place of a data connection, then
// checks the end code and what is left on disk.
TEST_F(QRNFileGetOperationTest, LengthAndBytesInAnyBlocks) {
  const std::string file = command_fixture::Pattern(3000);
  // The header takes 8 bytes, so the stream is 3008 long and the file's own bytes start at offset
  // 8, where the cases below cut it.
  const std::string stream = FileLengthHeader(file.size()) + file;
  struct Case {
    const char* what;
    std::vector<std::string> blocks;
    bool loseConnection;
    // The largest file the get may accept: with 2999, the 3000-byte file is refused although its
    // stream is complete.
    std::uint64_t limit;
    bool delivered;
  };
  const std::uint64_t noLimit = std::uint64_t{4} << 30;
  const std::vector<Case> cases = {
      {"length and file in one block", {stream}, false, noLimit, true},
      {"length split over blocks",
       {stream.substr(0, 3), stream.substr(3, 4), stream.substr(7)},
       false,
       noLimit,
       true},
      {"length alone, then the file in pieces",
       {stream.substr(0, 8), stream.substr(8, 1000), stream.substr(1008)},
       false,
       noLimit,
       true},
      {"an empty file", {FileLengthHeader(0)}, false, noLimit, true},
      {"more bytes than announced", {stream + "extra"}, false, noLimit, false},
      {"more bytes in a later block",
       {stream.substr(0, 100), stream.substr(100) + "x"},
       false,
       noLimit,
       false},
      {"connection lost before the end", {stream.substr(0, 2000)}, true, noLimit, false},
      {"connection lost inside the length", {stream.substr(0, 5)}, true, noLimit, false},
      {"file over the size limit", {stream}, false, 2999, false},
  };
  temp_folder::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case announces under index -1, so an end code kept from the case before could satisfy
    // the wait below.
    Reset();
    // The path is the same for each case, so a failing get must also leave no file from an earlier
    // delivery there.
    const std::string path = folder.Path("got");
    // The address names no printer: its events carry -1.
    QRNFileGetOperationUsingBoost get(path, 0, loopback_address::Unique(), 30305, c.limit);
    get.Start();
    for (const std::string& block : c.blocks) get.PutDataIntoQueue(block);
    // Comes after the blocks are queued: in the 2000-byte case the get has 1992 of 3000 file bytes
    // when the connection goes.
    if (c.loseConnection) get.ConnectionLost();
    const int end = c.delivered ? 3011 : 3012;
    // Only the last code is compared, so codes announced before the end don't matter.
    ASSERT_TRUE(dispatch_fixture::WaitFor([end](const Announced& a) {
      const std::vector<int> codes = a.CodesOf(-1);
      return !codes.empty() && codes.back() == end;
    }));
    if (c.delivered) {
      std::uint64_t done = 0;
      std::uint64_t total = 0;
      EXPECT_EQ(get.GetFileTransferStatus(done, total), 1);
      EXPECT_EQ(done, total);
      // Only the empty file's case is a single block of 8 bytes; the case that sends the length
      // alone has three blocks.
      const std::string expected = c.blocks.size() == 1 && c.blocks[0].size() == 8 ? "" : file;
      EXPECT_TRUE(command_fixture::ReadFile(path) == expected);
    } else {
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
}

TEST_F(QRNFileGetOperationTest, AbortWhileWaitingEndsTheGet) {
  temp_folder::TempFolder folder;
  QRNFileGetOperationUsingBoost get(folder.Path("got"), 0, loopback_address::Unique(), 30305,
                                    std::uint64_t{1} << 20);
  get.Start();
  // Three of ten announced bytes arrive, so the get is still waiting for seven when it is aborted.
  get.PutDataIntoQueue(FileLengthHeader(10) + "abc");
  get.Abort();
  // Read without waiting: the abort must have announced the end, once, before it returns.
  EXPECT_EQ(dispatch_fixture::Snapshot().CodesOf(-1), (std::vector<int>{3012}));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("got")));
  // A second abort, on a get that has already ended, must simply return.
  get.Abort();
}

}  // namespace

}  // namespace qrn_file_get_operation_test
