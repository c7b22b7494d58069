// korvoit as the print request runs it: the real tool, started by the
// runner from the application's korvoit folder on a job in the hand-off
// folder, followed through its signals; a job it builds, one it refuses,
// and a run that is cancelled.
#include "app/adapters/slicer/KorvoitRunner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/core/print/KorvoitTask.h"
#include "tests/app/qt_wait.h"
#include "tests/app/temp_folder.h"

namespace {

// Bounds the waits that include a real slice; the cancel test leaves this out and uses waitUntil's
// own limit.
constexpr std::chrono::seconds kSlicingPatience{240};

// A box of the size in millimetres, as an ASCII STL file.
QByteArray boxStl(double size) {
  // Corners 0 to 3 are the bottom at z 0 and 4 to 7 the top, in the same order, so corner n + 4
  // stands right above corner n: with size 400, corner 2 is (400, 400, 0) and corner 6 is (400,
  // 400, 400).
  const double v[8][3] = {{0, 0, 0},    {size, 0, 0},    {size, size, 0},    {0, size, 0},
                          {0, 0, size}, {size, 0, size}, {size, size, size}, {0, size, size}};
  // Two triangles for each side, their corners counter-clockwise seen from outside. {0, 2, 1}
  // turns so that its normal points down, out of the bottom. Swapping two indices would turn a
  // triangle inside out.
  const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                            {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  QByteArray text = "solid box\n";
  for (const auto& face : faces) {
    // The normal is written as zero, so only the order of the corners tells which side is out.
    text += "  facet normal 0 0 0\n    outer loop\n";
    for (int corner : face)
      text +=
          QStringLiteral("      vertex %1 %2 %3\n").arg(v[corner][0]).arg(v[corner][1]).arg(v[corner][2]).toLatin1();
    text += "    endloop\n  endfacet\n";
  }
  return text + "endsolid box\n";
}

// A throwaway support folder with the tool and the hand-off folder in it, and a task whose
// completion is kept in plain fields the tests can wait on. The support folder is announced
// through an environment variable, which is shared by the whole process, so two fixtures must not
// live at once.
struct KorvoitRunFixture {
  KorvoitRunFixture() {
    support = temp.file(QStringLiteral("support"));
    toolFolder = support + QStringLiteral("/korvoit");
    handOff = support + QStringLiteral("/KorvoFiles/ZPBArchive");
    QDir().mkpath(toolFolder);
    QDir().mkpath(handOff);
    const QString korvoit = QStringLiteral(KORVOIT_PATH);
    // The program is only linked, but its configuration is copied, so that both stand side by side
    // in the folder handed to the task.
    QFile::link(korvoit, toolFolder + QStringLiteral("/korvoit"));
    QFile::copy(QFileInfo(korvoit).absolutePath() + QStringLiteral("/ConfigurationKorvo123.xml"),
                toolFolder + QStringLiteral("/ConfigurationKorvo123.xml"));
    qputenv("VELMORA_SUPPORT_DIR", support.toLocal8Bit());
    // The result arrives by signal after runUnixTask was called, so a test waits for ended before
    // it reads the other three fields.
    QObject::connect(&task, &KorvoitTask::completed, [this](bool ok, bool wasCancelled, const QString& why) {
      ended = true;
      success = ok;
      cancelled = wasCancelled;
      failure = why;
    });
  }
  ~KorvoitRunFixture() { qunsetenv("VELMORA_SUPPORT_DIR"); }
  // The sample job with its models in the hand-off folder, the job file
  // naming the STL files by their full paths.
  QString writeJob(const QString& left, const QString& right) {
    QFile sample(QStringLiteral(VELMORA_SAMPLES_DIR "/cube.xml"));
    sample.open(QIODevice::ReadOnly);
    QByteArray job = sample.readAll();
    // An empty name simply removes the sample's: the refused job passes no right model, and
    // "cube_Right.stl" becomes an empty text in its job file.
    job.replace("cube_Left.stl", left.toUtf8()).replace("cube_Right.stl", right.toUtf8());
    // The job is called cube.xml whatever its models are called, which is why the outputs looked
    // for later are cube.korvo3 and cube_summary.xml.
    const QString path = handOff + QStringLiteral("/cube.xml");
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(job);
    return path;
  }

  TempFolder temp;
  QString support, toolFolder, handOff;
  KorvoitRunner runner;
  // Built on the runner, so it has to be declared after it; members are destroyed in reverse
  // order, and the task goes first.
  KorvoitTask task{runner};
  bool ended = false, success = false, cancelled = false;
  QString failure;
};

TEST(KorvoitRunTest, SampleJobIsBuiltAndItsHandOffFilesGo) {
  KorvoitRunFixture f;
  const QString left = f.handOff + QStringLiteral("/cube_Left.stl");
  const QString right = f.handOff + QStringLiteral("/cube_Right.stl");
  ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SAMPLES_DIR "/cube_Left.stl"), left));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SAMPLES_DIR "/cube_Right.stl"), right));
  const QString job = f.writeJob(left, right);
  f.task.runUnixTask(f.toolFolder, job, left, right);
  ASSERT_TRUE(waitUntil([&] { return f.ended; }, kSlicingPatience));
  EXPECT_TRUE(f.success) << f.failure.toStdString();
  EXPECT_EQ(f.task.progressText(), QStringLiteral("Success"));
  // The inputs are gone after a success, while the two outputs stay in the same folder.
  for (const QString& gone : {job, left, right}) EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
  EXPECT_TRUE(QFileInfo::exists(f.handOff + QStringLiteral("/cube.korvo3")));
  EXPECT_TRUE(QFileInfo::exists(f.handOff + QStringLiteral("/cube_summary.xml")));
}

TEST(KorvoitRunTest, JobLargerThanThePlateIsRefusedWithTheToolsReason) {
  KorvoitRunFixture f;
  const QString big = f.handOff + QStringLiteral("/big_Left.stl");
  QFile stl(big);
  ASSERT_TRUE(stl.open(QIODevice::WriteOnly));
  // A cube of 400 mm a side, meant to exceed the build volume; the tool itself has to say so, as
  // the failure text checked below shows.
  stl.write(boxStl(400.0));
  stl.close();
  const QString job = f.writeJob(big, QString());
  f.task.runUnixTask(f.toolFolder, job, big, QString());
  ASSERT_TRUE(waitUntil([&] { return f.ended; }, kSlicingPatience));
  EXPECT_FALSE(f.success);
  EXPECT_FALSE(f.cancelled);
  EXPECT_TRUE(f.failure.contains(QLatin1String("does not fit the build volume"))) << f.failure.toStdString();
  // A refused job loses its hand-off files just as a built one does.
  EXPECT_FALSE(QFileInfo::exists(job));
  EXPECT_FALSE(QFileInfo::exists(big));
}

TEST(KorvoitRunTest, CancelledRunEndsAndIsToldAsCancelled) {
  KorvoitRunFixture f;
  // A tool that would run for a long time.
  const QString tool = f.temp.file(QStringLiteral("slow"));
  QDir().mkpath(tool);
  // Under the tool's name stands the system's sleep, and the job's place holds "600", which sleep
  // takes as ten minutes. The run therefore has no reason to end by itself while the test waits.
  QFile::link(QStringLiteral("/bin/sleep"), tool + QStringLiteral("/korvoit"));
  f.task.runUnixTask(tool, QStringLiteral("600"), QString(), QString());
  // Cancel only once the child process is up, so that a running tool is what gets stopped.
  ASSERT_TRUE(waitUntil([&] { return f.runner.isRunning(); }));
  f.task.cancelKorvoitOperation();
  ASSERT_TRUE(waitUntil([&] { return f.ended; }));
  // A cancelled run is neither a success nor a plain failure: the refused job above ends with
  // cancelled false, this one with it true.
  EXPECT_FALSE(f.success);
  EXPECT_TRUE(f.cancelled);
  EXPECT_FALSE(f.runner.isRunning());
}

}  // namespace
