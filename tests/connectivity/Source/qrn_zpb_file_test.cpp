/*
 * Checks the archive reader and writer against bytes built by hand, so that a mistake shared by
 * both cannot hide. U32, Entry and Archive lay out the format: a 10-byte header, then for each
 * entry a 264-byte header followed by its data. IndexFor supplies the index.xml that an archive
 * needs to open as valid. The tests write and reopen archives in a temporary folder, then feed in
 * refused files, oversized files and damaged bytes. Failures are checked by return value, by the
 * exact log lines and by what is left on disk.
 */
#include "connectivity/Source/QRNZPBFile.h"
#include "connectivity/Source/QRNZPBXMLIndex.h"
#include "tests/connectivity/Source/Utils/bmp_bytes.h"
#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qrn_zpb_file_test {

namespace {

using bmp_bytes::ReadFile;
using bmp_bytes::WriteFile;
using VarEze::QRNBuildPackage;
using VarEze::QRNZPBFile;
using Bytes = std::vector<std::uint8_t>;

// Lowest byte first, whatever the machine's own order: 281 is 0x119 and becomes 19 01 00 00.
Bytes U32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

// One entry as the archive stores it; the length field may lie.
Bytes Entry(const std::string& name, const Bytes& data, std::int64_t length = -1) {
  // A negative length means the true data size. The parameter is 64 bits wide so that every 32-bit
  // value, 0x80000000 included, can still be passed as a false length.
  Bytes out = U32(
      static_cast<std::uint32_t>(length >= 0 ? length : static_cast<std::int64_t>(data.size())));
  // The name sits in a zero-padded field of 256 bytes and must not be longer than that. A name of
  // exactly 256 bytes fills the field and leaves no zero byte, which one of the corrupt cases
  // relies on.
  Bytes field(256, 0);
  std::copy(name.begin(), name.end(), field.begin());
  out.insert(out.end(), field.begin(), field.end());
  // Four more bytes complete the entry header: 4 + 256 + 4 = 264.
  out.insert(out.end(), 4, 0);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// The count is passed separately from the entries, so a test can announce more entries than it
// stores. The total stays 0, and tests that compare a written archive patch the real size in at
// offset 4.
Bytes Archive(std::uint32_t count, const std::vector<Bytes>& entries) {
  Bytes out = U32(count);
  const Bytes total = U32(0);  // never consulted by the reader
  out.insert(out.end(), total.begin(), total.end());
  // These two bytes bring the archive header to 4 + 4 + 2 = 10 bytes.
  out.insert(out.end(), {8, 1});
  for (const Bytes& e : entries) out.insert(out.end(), e.begin(), e.end());
  return out;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The index of one build naming the packed files.
Bytes IndexFor(const temp_folder::TempFolder& folder) {
  // The file names given here are the ones the view getters later look up in the archive. The
  // index is written to the folder as index.xml and its bytes are returned, so a caller can pack
  // that file or place the bytes in an entry itself.
  QRNBuildPackage p("", "thumb.png", "front.png", "front.mrl", "front_g.mrl", 0, "", 1, 0, 2,
                    0.1925f, 2, -1, -1, 1, 2, 3, {{1, 132, 1, 0, 2}},
                    VarEze::Build("korvo", "914"));
  EXPECT_EQ(VarEze::QRNZPBXMLIndex::serializeArchiveXML(folder.Path("index.xml"), {p}), 0);
  return ReadFile(folder.Path("index.xml"));
}

// Compares the whole file after adding, so both the appended bytes and the rewritten count and
// total are covered.
TEST(QRNZPBFileTest, EachAddAppendsOneEntryAndRewritesTheHeader) {
  temp_folder::TempFolder folder;
  WriteFile(folder.Path("first.bin"), Text("seven b"));
  WriteFile(folder.Path("second.bin"), Text("abc"));
  WriteFile(folder.Path("empty.bin"), {});
  // The second argument is 1 for an archive to be written and 0 for one to be read. For writing,
  // the file need not exist yet: the object is valid before anything has been added.
  QRNZPBFile archive(folder.Path("a.zpb"), 1);
  ASSERT_EQ(archive.IsValid(), 1);

  // The base folder is cut off the path, so the entry is stored as first.bin.
  ASSERT_EQ(archive.AddToArchive(folder.Path("first.bin"), folder.Path("")), 0);
  const Bytes first = Entry("first.bin", Text("seven b"));
  Bytes expected = Archive(1, {first});
  // The total counts the whole file: 10 for the header, 264 for the entry header and 7 for the
  // data, 281 in all. It goes in at offset 4, behind the count.
  std::copy_n(U32(10 + 264 + 7).begin(), 4, expected.begin() + 4);
  EXPECT_EQ(ReadFile(folder.Path("a.zpb")), expected);

  ASSERT_EQ(archive.AddToArchive(folder.Path("second.bin"), folder.Path("")), 0);
  ASSERT_EQ(archive.AddToArchive(folder.Path("empty.bin"), folder.Path("")), 0);
  // An empty file still takes a full entry header with length 0. The total is now 281 + 267 + 264
  // = 812.
  expected = Archive(3, {first, Entry("second.bin", Text("abc")), Entry("empty.bin", {})});
  std::copy_n(U32(10 + 264 + 7 + 264 + 3 + 264).begin(), 4, expected.begin() + 4);
  EXPECT_EQ(ReadFile(folder.Path("a.zpb")), expected);
}

TEST(QRNZPBFileTest, OpensAnArchiveAndFindsItsEntries) {
  temp_folder::TempFolder folder;
  std::filesystem::create_directories(folder.Path("b"));
  WriteFile(folder.Path("b/index.xml"), IndexFor(folder));
  WriteFile(folder.Path("b/thumb.png"), Text("thumbnail"));
  WriteFile(folder.Path("b/front.png"), Text("front view"));
  WriteFile(folder.Path("b/empty.bin"), {});
  QRNZPBFile writer(folder.Path("a.zpb"), 1);
  // The empty entry stands between the index and the images, so a search for either image has to
  // step over an entry without data.
  for (const char* name : {"index.xml", "empty.bin", "thumb.png", "front.png"})
    ASSERT_EQ(writer.AddToArchive(folder.Path("b/") + name, folder.Path("b/")), 0) << name;

  log_capture::LogCapture log;
  const QRNZPBFile archive(folder.Path("a.zpb"), 0);
  ASSERT_EQ(archive.IsValid(), 1);
  EXPECT_EQ(archive.FileCount(), 4u);
  EXPECT_EQ(archive.TotalSize(), ReadFile(folder.Path("a.zpb")).size());
  EXPECT_EQ(archive.EntryHeaderSize(), 264);
  ASSERT_EQ(archive.Builds().size(), 1u);
  EXPECT_EQ(archive.GetInfo().isometricPreview, "thumb.png");
  QRNBuildPackage build;
  EXPECT_EQ(archive.GetBuildPackageAtNode(0, build), 0);
  EXPECT_EQ(build.build.version, "914");
  // There is one build, so node 1 is already past the end and gives 1.
  EXPECT_EQ(archive.GetBuildPackageAtNode(1, build), 1);

  // The old content shows whether the buffer was touched: a found entry replaces it, while a name
  // that is not there returns 0 as well and leaves the x in place. The return value alone does not
  // tell the two apart.
  std::vector<char> buffer = {'x'};
  ASSERT_EQ(archive.ReadFileBuffer("front.png", buffer), 0);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "front view");
  buffer = {'x'};
  EXPECT_EQ(archive.ReadFileBuffer("not-there.png", buffer), 0);
  EXPECT_EQ(buffer, std::vector<char>{'x'});

  // The caller names only the output file; which entry is copied comes from the index, thumb.png
  // here and front.png below.
  EXPECT_EQ(archive.GetIsometricViewImage(folder.Path("thumb.out")), 0);
  EXPECT_EQ(ReadFile(folder.Path("thumb.out")), Text("thumbnail"));
  EXPECT_EQ(archive.GetFrontViewColorImage(folder.Path("front.out")), 0);
  EXPECT_EQ(ReadFile(folder.Path("front.out")), Text("front view"));
  // An entry without data still produces an output file.
  EXPECT_EQ(archive.GetFileFromArchive("empty.bin", folder.Path("empty.out")), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.Path("empty.out")));
  EXPECT_EQ(archive.GetFileFromArchive("front_g.mrl", folder.Path("absent.out")),
            0);  // not packed: empty
  EXPECT_EQ(ReadFile(folder.Path("absent.out")), Bytes{});
  // An empty entry name, an empty target and a target in a folder that does not exist all fail,
  // but only the last one logs a problem, as the check below shows.
  EXPECT_EQ(archive.GetFileFromArchive("", folder.Path("x.out")), 1);
  EXPECT_EQ(archive.GetFileFromArchive("front.png", ""), 1);
  EXPECT_EQ(archive.GetFileFromArchive("front.png", folder.Path("none/x.out")), 1);
  EXPECT_EQ(log.Problems(), std::vector<std::string>{"GetFileFromArchive: Cannot open file."});
}

TEST(QRNZPBFileTest, AddsTheFilesOfAPrintFileInTheirOrder) {
  temp_folder::TempFolder folder;
  const std::vector<std::string> names = {"index.xml", "job.korvo3", "thumb.png",
                                          "front.png", "front.mrl",  "front_g.mrl"};
  // Each file contains its own name, so data stored under the wrong entry would show in the
  // comparison.
  for (const std::string& name : names) WriteFile(folder.Path(name), Text(name));
  QRNZPBFile archive(folder.Path("a.zpb"), 1);
  ASSERT_EQ(
      archive.AddFilesToZPB(folder.Path("index.xml"), folder.Path("job.korvo3"),
                            folder.Path("thumb.png"), folder.Path("front.png"),
                            folder.Path("front.mrl"), folder.Path("front_g.mrl"), folder.Path("")),
      0);
  // The stored order differs from the order of the arguments: front.png is passed fourth but
  // stored last, behind both mrl files.
  std::vector<Bytes> entries;
  for (const char* name :
       {"index.xml", "job.korvo3", "thumb.png", "front.mrl", "front_g.mrl", "front.png"})
    entries.push_back(Entry(name, Text(name)));
  Bytes expected = Archive(6, entries);
  // Six entries give 10 + 6 * 264 + 57 bytes of data, a total of 1651.
  std::copy_n(U32(static_cast<std::uint32_t>(expected.size())).begin(), 4, expected.begin() + 4);
  EXPECT_EQ(ReadFile(folder.Path("a.zpb")), expected);

  // The first failing add ends the sequence; what was added stays.
  log_capture::LogCapture log;
  QRNZPBFile partial(folder.Path("b.zpb"), 1);
  // The third file is missing, so the index and the job are already stored when the sequence
  // stops.
  EXPECT_EQ(
      partial.AddFilesToZPB(folder.Path("index.xml"), folder.Path("job.korvo3"),
                            folder.Path("none.png"), folder.Path("front.png"),
                            folder.Path("front.mrl"), folder.Path("front_g.mrl"), folder.Path("")),
      1);
  EXPECT_EQ(log.Problems(),
            (std::vector<std::string>{"AddToArchive: Cannot open file: " + folder.Path("none.png"),
                                      "AddFilesToZPB: Add to Archive failed."}));
  // The first byte is the low byte of the entry count: two entries were added before the failure.
  EXPECT_EQ(ReadFile(folder.Path("b.zpb"))[0], 2);
}

TEST(QRNZPBFileTest, RefusesEntriesItCouldNotReadBack) {
  temp_folder::TempFolder folder;
  std::filesystem::create_directories(folder.Path("dir.bin"));
  // Four bytes, one short of the shortest name the archive takes.
  WriteFile(folder.Path("abcd"), Text("4"));
  const std::string longName(256, 'n');
  // A name of 200 bytes is one the file system accepts. Its case uses "/" as the base, so the
  // entry name is the whole path without the first slash, and the folders in front add to the 200
  // bytes.
  WriteFile(folder.Path(longName.substr(0, 200)), Text("long"));
  WriteFile(folder.Path("good.bin"), Text("good"));
  // One call of AddToArchive and the single line it must log. The cases cover the source file, the
  // base folder, the name's length and the archive's own path.
  struct Case {
    std::string file, base, archive, logged;
  };
  const Case cases[] = {
      {folder.Path("missing.bin"), folder.Path(""), folder.Path("a.zpb"),
       "AddToArchive: Cannot open file: " + folder.Path("missing.bin")},
      {folder.Path("dir.bin"), folder.Path(""), folder.Path("a.zpb"),
       "AddToArchive: Cannot open file: " + folder.Path("dir.bin")},
      {folder.Path("good.bin"), "/elsewhere/", folder.Path("a.zpb"),
       "AddToArchive: " + folder.Path("good.bin") + " is not inside the base folder /elsewhere/"},
      {folder.Path("abcd"), folder.Path(""), folder.Path("a.zpb"),
       "AddToArchive: The name abcd does not fit the archive (5 to 255 bytes)."},
      {folder.Path(longName.substr(0, 200)), "/", folder.Path("a.zpb"),
       "AddToArchive: The name " + folder.Path(longName.substr(0, 200)).substr(1) +
           " does not fit the archive (5 to 255 bytes)."},
      {folder.Path("good.bin"), folder.Path(""), folder.Path("none/a.zpb"),
       "AddToArchive: Cannot open the ZPB archive " + folder.Path("none/a.zpb")},
  };
  // An archive with one entry: every refused add leaves it as it was.
  QRNZPBFile archive(folder.Path("a.zpb"), 1);
  ASSERT_EQ(archive.AddToArchive(folder.Path("good.bin"), folder.Path("")), 0);
  const Bytes before = ReadFile(folder.Path("a.zpb"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A fresh capture for each case, so the comparison sees only the line of that case.
    log_capture::LogCapture log;
    QRNZPBFile writer(c.archive, 1);
    EXPECT_EQ(writer.AddToArchive(c.file, c.base), 1);
    EXPECT_EQ(log.Problems(), std::vector<std::string>{c.logged});
    // Compared even when the case names another archive. A refused add may not change the count,
    // the total or the data already there.
    EXPECT_EQ(ReadFile(folder.Path("a.zpb")), before);
  }
  // The last case names an archive in a missing folder; the failed add must not create that
  // folder.
  EXPECT_FALSE(std::filesystem::exists(folder.Path("none")));
}

// Sparse files stand in for the large ones: nothing of them is read.
TEST(QRNZPBFileTest, SizesBeyondWhatTheReaderTakesAreRefused) {
  temp_folder::TempFolder folder;
  WriteFile(folder.Path("huge.bin"), {});
  // The size is 2147483648, which no longer fits a signed 32-bit length.
  std::filesystem::resize_file(folder.Path("huge.bin"),
                               std::uint64_t{1} << 31);  // one past 2^31 - 1
  WriteFile(folder.Path("small.bin"), Text("small"));
  QRNZPBFile archive(folder.Path("a.zpb"), 1);
  ASSERT_EQ(archive.AddToArchive(folder.Path("small.bin"), folder.Path("")), 0);
  // Another entry header and 4 bytes would bring the archive to exactly 0xFFFFFFFF, the largest
  // total its 32-bit field can hold. small.bin has 5 bytes, one too many. The archive object was
  // made before the file grew, so the add has to go by the file's present size.
  std::filesystem::resize_file(folder.Path("a.zpb"),
                               0xFFFFFFFFu - 264 - 4);  // room for 4 bytes of data

  log_capture::LogCapture log;
  // The huge file is refused for its own size, before the size of the archive comes into it; the
  // small one is refused only for the sum.
  EXPECT_EQ(archive.AddToArchive(folder.Path("huge.bin"), folder.Path("")), 1);
  EXPECT_EQ(archive.AddToArchive(folder.Path("small.bin"), folder.Path("")), 1);
  EXPECT_EQ(log.Problems(),
            (std::vector<std::string>{
                "AddToArchive: " + folder.Path("huge.bin") + " is too large for the archive.",
                "AddToArchive: Adding " + folder.Path("small.bin") +
                    " would make the archive larger than 4 GiB."}));
  // The size is unchanged, so neither refusal left part of an entry behind.
  EXPECT_EQ(std::filesystem::file_size(folder.Path("a.zpb")), 0xFFFFFFFFu - 264 - 4);
}

TEST(QRNZPBFileTest, CorruptArchivesAreRefusedWithTheirReason) {
  temp_folder::TempFolder folder;
  const Bytes index = IndexFor(folder);
  const Bytes data = Text("payload");
  const std::string headerFailed = "QRNZPBFile: ReadArchiveHeader failed.";
  const std::vector<std::string> indexFailed = {"Reading file buffer failed.",
                                                "QRNZPBFile: ReadIndexFile failed."};
  // Every damaged archive is noticed while searching for index.xml, so the specific reason is
  // logged first and the same two lines follow it.
  const auto then = [&](const std::string& first) {
    std::vector<std::string> lines = {first};
    lines.insert(lines.end(), indexFailed.begin(), indexFailed.end());
    return lines;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<std::string> problems;
  };
  // The valid index behind this entry must not be reached: a bad name ends the search.
  Bytes shortName = Entry("abcd", data);
  // Each case damages one thing. A length of 0x7FFFFFF0 is positive but leads far past the end,
  // while 0x80000000 is negative when read as a signed 32-bit number. The count of 0x7FFFFFFF must
  // end with the stored data, not run on to the number claimed.
  const Case cases[] = {
      {"count 1, no entry", Archive(1, {}),
       then("ReadFileBuffer: Bad file cannot read the file metadata.")},
      {"entry header cut short",
       [&] {
         // 100 bytes hold the archive header and only 90 of the 264 bytes of the entry header.
         Bytes b = Archive(1, {Entry("index.xml", index)});
         b.resize(100);
         return b;
       }(),
       then("ReadFileBuffer: Bad file cannot read the file metadata.")},
      {"more entries counted than stored", Archive(0x7FFFFFFF, {Entry("other.bin", data)}),
       then("ReadFileBuffer: Bad file cannot read the file metadata.")},
      {"4-byte name", Archive(2, {shortName, Entry("index.xml", index)}),
       then("ReadFileBuffer: Bad filename in archive.")},
      {"name without its zero byte", Archive(1, {Entry(std::string(256, 'n'), data)}),
       then("ReadFileBuffer: Bad filename in archive.")},
      {"entry longer than the archive",
       Archive(2, {Entry("other.bin", data, 0x7FFFFFF0), Entry("index.xml", index)}),
       then("ReadFileBuffer: Bad file cannot jump to the next file in archive.")},
      {"negative length",
       Archive(2, {Entry("other.bin", data, 0x80000000u), Entry("index.xml", index)}),
       then("ReadFileBuffer: Bad file cannot jump to the next file in archive.")},
      {"index longer than the archive", Archive(1, {Entry("index.xml", index, 0x7FFFFFF0)}),
       then("ReadFileBuffer: Bad file cannot read the file data.")},
      {"index data cut short",
       [&] {
         // The length stays true to the full index, so a single missing byte must be enough to
         // fail the read.
         Bytes b = Archive(1, {Entry("index.xml", index)});
         b.pop_back();
         return b;
       }(),
       then("ReadFileBuffer: Bad file cannot read the file data.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(folder.Path("bad.zpb"), c.bytes);
    log_capture::LogCapture log;
    const QRNZPBFile archive(folder.Path("bad.zpb"), 0);
    EXPECT_EQ(archive.IsValid(), 0);
    EXPECT_EQ(log.Problems(), c.problems);
  }

  // Too short for the header, or not there at all.
  WriteFile(folder.Path("short.zpb"), {1, 0, 0, 0, 0});
  // The file above has 5 bytes where the header needs 10. It logs two lines, the read error and
  // the failed header, and the missing file logs one, which makes the three expected below.
  log_capture::LogCapture log;
  EXPECT_EQ(QRNZPBFile(folder.Path("short.zpb"), 0).IsValid(), 0);
  EXPECT_EQ(QRNZPBFile(folder.Path("none.zpb"), 0).IsValid(), 0);
  ASSERT_EQ(log.Problems().size(), 3u);
  // Only the start of the line is compared, since the text after it is not fixed by this test.
  EXPECT_EQ(
      log.Problems()[0].rfind("Error opening/reading file " + folder.Path("short.zpb") + ": ", 0),
      0u);
  EXPECT_EQ(log.Problems()[1], headerFailed);
  EXPECT_EQ(log.Problems()[2], "QRNZPBFile: " + folder.Path("none.zpb") + " not found.");
}

// A corrupt entry stops only the searches that reach it.
TEST(QRNZPBFileTest, EntriesBeforeACorruptOneAreFound) {
  // Opening needs only the index, which comes first, so the archive is valid although the name of
  // its third entry is too short.
  temp_folder::TempFolder folder;
  WriteFile(folder.Path("a.zpb"),
            Archive(3, {Entry("index.xml", IndexFor(folder)), Entry("thumb.png", Text("t")),
                        Entry("abc", Text("bad"))}));
  const QRNZPBFile archive(folder.Path("a.zpb"), 0);
  ASSERT_EQ(archive.IsValid(), 1);
  std::vector<char> buffer;
  EXPECT_EQ(archive.ReadFileBuffer("thumb.png", buffer), 0);
  EXPECT_EQ(buffer, std::vector<char>{'t'});
  log_capture::LogCapture log;
  // front.png is not stored before the bad entry, so the search runs into it and fails with 1. An
  // entry that is merely absent from a sound archive gives 0 and an empty file; here no output
  // file may appear.
  EXPECT_EQ(archive.GetFrontViewColorImage(folder.Path("front.out")), 1);
  EXPECT_EQ(log.Problems(), std::vector<std::string>{"ReadFileBuffer: Bad filename in archive."});
  EXPECT_FALSE(std::filesystem::exists(folder.Path("front.out")));
}

}  // namespace

}  // namespace qrn_zpb_file_test
