// The enciphered work STL, writer into reader: the job model writes it, the
// reader both stages use takes it back chunk by chunk.
#include "korvoit/base/WorkStl.h"

#include "korvoit/base/KeyText.h"
#include "korvoit/job/VelmoraModel.h"
#include "tests/korvoit/job/job_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

namespace work_stl_test {

using namespace work_stl_fixture;
using namespace job_fixture;
namespace ws = korvoit::work_stl;

class WorkStlTest : public work_stl_fixture::TempDirTest {};

TEST_F(WorkStlTest, ModelWritesWhatTheReaderReadsInChunksOfAnySize) {
  for (const int triangles : {0, 1, 5, 9}) {
    for (const std::size_t chunk : {1u, 4u, 8192u}) {
      SCOPED_TRACE(std::to_string(triangles) + " triangles, chunks of " + std::to_string(chunk));
      const Mesh mesh = SeparateTriangles(triangles);
      WriteBinaryStl(Path("part.stl"), mesh, "source header");
      Velmora::Model model(0.2f, Velmora::PART_MODEL, 1);
      ASSERT_EQ(model.ReadSTL(Path("part.stl")), 0);
      model.setModelWorkName(Path("part.stl"));
      ASSERT_EQ(model.WriteSTL(), 0) << model.lastError;
      EXPECT_EQ(ReadBytes(model.workName).size(), ws::FileBytes(mesh.size()));

      ws::Reader reader(model.workName, KorvoitCipherKey(), chunk);
      ASSERT_EQ(reader.status(), ws::Reader::kOk);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.header()), 13), "source header");
      EXPECT_EQ(reader.count(), triangles);
      EXPECT_EQ(reader.recordsThatFit(), triangles);
      std::size_t done = 0;
      while (done < mesh.size()) {
        const unsigned char* records = nullptr;
        const std::size_t n = reader.next(mesh.size() - done, records);
        ASSERT_GT(n, 0u);
        ASSERT_LE(n, std::max<std::size_t>(chunk, 4));
        for (std::size_t i = 0; i < n; ++i) {
          const Triangle& t = mesh[done + i];
          const unsigned char* record = records + ws::kRecordBytes * i;
          EXPECT_EQ(std::memcmp(record + ws::kCornerOffset, t.v, sizeof t.v), 0);
          std::uint16_t attribute;
          std::memcpy(&attribute, record + ws::kAttributeOffset, 2);
          EXPECT_EQ(attribute, t.attribute);
        }
        done += n;
      }
    }
  }
}

TEST_F(WorkStlTest, ShortAndMissingFiles) {
  const Mesh mesh = SeparateTriangles(5);
  WriteWorkStl(Path("five.stl"), mesh);
  std::vector<unsigned char> bytes = ReadBytes(Path("five.stl"));
  ASSERT_EQ(bytes.size(), 344u);  // 88 + 250 rounded up to whole blocks

  // Cut into the padding of the last record: four records remain whole.
  bytes.resize(bytes.size() - 8);
  WriteBytes(Path("cut.stl"), bytes);
  ws::Reader cut(Path("cut.stl"), KorvoitCipherKey(), 8);
  ASSERT_EQ(cut.status(), ws::Reader::kOk);
  EXPECT_EQ(cut.count(), 5);
  EXPECT_EQ(cut.recordsThatFit(), 4);
  const unsigned char* records = nullptr;
  EXPECT_EQ(cut.next(8, records), 0u);  // the chunk of five runs past the end

  bytes.resize(87);
  WriteBytes(Path("head.stl"), bytes);
  EXPECT_EQ(ws::Reader(Path("head.stl"), KorvoitCipherKey(), 8).status(), ws::Reader::kShortHead);
  EXPECT_EQ(ws::Reader(Path("missing.stl"), KorvoitCipherKey(), 8).status(),
            ws::Reader::kCannotOpen);
}

// Sizes around the pieces both directions work on their own (4096 records
// a piece when writing; a chunk of 4096 split over the threads when
// reading): the file is the whole image enciphered at once, and reading it
// back on any number of threads gives the plain records.
TEST_F(WorkStlTest, PiecesOnSeveralThreadsGiveTheWholeFileResult) {
  for (const int triangles : {0, 1, 3, 4, 5, 4095, 4096, 4097, 8192, 8193, 12289}) {
    SCOPED_TRACE(std::to_string(triangles) + " triangles");
    const Mesh mesh = SeparateTriangles(triangles);
    std::vector<unsigned char> whole = PlainWorkStlBytes(mesh, "pieces");
    const std::vector<unsigned char> plain = whole;
    Encipher(whole);
    const std::vector<unsigned char> header = HeaderField("pieces");
    for (const int threads : {1, 3}) {
      ws::Image image(reinterpret_cast<const char*>(header.data()),
                      static_cast<std::uint32_t>(triangles));
      // Each piece as it is reported final: together they are the file,
      // every byte reported once.
      std::vector<unsigned char> reported(image.size(), 0);
      std::vector<int> times(image.size(), 0);
      image.build(
          KorvoitCipherKey(),
          [&](std::size_t first, std::size_t n, unsigned char* records) {
            for (std::size_t i = 0; i < n; ++i)
              PutRecord(records + kRecordBytes * i, mesh[first + i]);
          },
          threads,
          [&](std::size_t offset, std::size_t bytes) {
            std::copy_n(image.data() + offset, bytes, reported.begin() + offset);
            for (std::size_t i = offset; i < offset + bytes; ++i) ++times[i];
          });
      ASSERT_EQ(std::vector<unsigned char>(image.data(), image.data() + image.size()), whole)
          << threads << " threads";
      ASSERT_EQ(reported, whole) << threads << " threads";
      ASSERT_EQ(std::count(times.begin(), times.end(), 1), static_cast<long>(times.size()));
    }
    WriteBytes(Path("pieces.stl"), whole);
    for (const int threads : {1, 4}) {
      for (const auto pace : {ws::Reader::kChunkWhenAsked, ws::Reader::kNextChunkMeanwhile}) {
        SCOPED_TRACE(std::to_string(threads) + " threads, pace " + std::to_string(pace));
        ws::Reader reader(Path("pieces.stl"), KorvoitCipherKey(), 4096, threads, pace);
        ASSERT_EQ(reader.status(), ws::Reader::kOk);
        std::vector<unsigned char> read(plain.begin(), plain.begin() + ws::kHeadBytes);
        // Every other call asks for less than the rest, so that a chunk read
        // ahead is also passed over.
        int call = 0;
        for (const unsigned char* records = nullptr; read.size() < plain.size();) {
          const std::size_t rest = (plain.size() - read.size()) / kRecordBytes;
          const std::size_t wanted = call++ % 2 == 0 ? rest : std::min<std::size_t>(rest, 1000);
          const std::size_t n = reader.next(wanted, records);
          if (n == 0) break;
          const std::size_t bytes = n == rest ? plain.size() - read.size() : kRecordBytes * n;
          read.insert(read.end(), records, records + bytes);
        }
        EXPECT_EQ(read, plain);
      }
    }
    // The same records read in pieces of one's own (the last with the
    // padding), from a reader shared by the calls.
    ws::Reader reader(Path("pieces.stl"), KorvoitCipherKey(), 4096, 1);
    std::vector<unsigned char> read(plain.begin(), plain.begin() + ws::kHeadBytes);
    for (std::size_t first = 0; first < mesh.size(); first += 1000) {
      const std::size_t n = std::min<std::size_t>(1000, mesh.size() - first);
      std::vector<unsigned char> piece(ws::Reader::PieceBytes(n));
      ASSERT_TRUE(reader.readPiece(first, n, piece.data())) << first;
      read.insert(read.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(read, plain);
  }
}

// A file cut inside a later piece of a chunk: the chunk is refused on any
// number of threads, and so is every read after it.
TEST_F(WorkStlTest, AChunkCutShortIsRefusedOnAnyThreadCount) {
  std::vector<unsigned char> bytes = PlainWorkStlBytes(SeparateTriangles(9000));
  Encipher(bytes);
  bytes.resize(ws::kHeadBytes + kRecordBytes * 8192 - 3);
  WriteBytes(Path("cut.stl"), bytes);
  for (const int threads : {1, 4}) {
    for (const auto pace : {ws::Reader::kChunkWhenAsked, ws::Reader::kNextChunkMeanwhile}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, pace " + std::to_string(pace));
      ws::Reader reader(Path("cut.stl"), KorvoitCipherKey(), 4096, threads, pace);
      const unsigned char* records = nullptr;
      EXPECT_EQ(reader.next(9000, records), 4096u);
      EXPECT_EQ(reader.next(9000 - 4096, records), 0u);
      EXPECT_EQ(reader.next(1, records), 0u);
    }
  }
  // A piece of one's own is refused when it runs past the cut, whatever
  // was read before.
  ws::Reader reader(Path("cut.stl"), KorvoitCipherKey(), 4096);
  std::vector<unsigned char> piece(ws::Reader::PieceBytes(4096));
  EXPECT_FALSE(reader.readPiece(4096, 4096, piece.data()));
  EXPECT_TRUE(reader.readPiece(4092, 100, piece.data()));
  EXPECT_FALSE(reader.readPiece(8188, 4, piece.data()));
}

}  // namespace work_stl_test
