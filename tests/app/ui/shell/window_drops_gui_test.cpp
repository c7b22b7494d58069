// Files dragged onto the main window: the window answers the drag as the
// load flow decides, and a drop puts the files on the shelf.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <cerrno>
#include <system_error>

#include "tests/app/log_capture.h"
#include "tests/app/model_files.h"
#include "tests/app/qt_wait.h"
#include "tests/app/ui/shell/window_fixture.h"

namespace {

bool dragAccepted(QMainWindow* window, const QMimeData* data, Qt::DropActions actions, Qt::DropAction* chosen) {
  QDragEnterEvent event(QPoint(10, 10), actions, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &event);
  if (chosen) *chosen = event.dropAction();
  return event.isAccepted();
}

TEST(WindowDropsTest, DragIsAnsweredForTheWholeSelection) {
  WindowFixture f;
  QMainWindow* window = f.controller->window();
  Qt::DropAction chosen = Qt::IgnoreAction;
  EXPECT_FALSE(dragAccepted(window, droppedFiles({QStringLiteral("/m/a.stl"), QStringLiteral("/m/notes.txt")}).get(),
                            Qt::CopyAction | Qt::LinkAction, nullptr));
  EXPECT_TRUE(dragAccepted(window, droppedFiles({QStringLiteral("/m/a.STL"), QStringLiteral("/m/b.korvo3")}).get(),
                           Qt::CopyAction | Qt::LinkAction, &chosen));
  EXPECT_EQ(chosen, Qt::LinkAction);
}

TEST(WindowDropsTest, DroppedFilesLandOnTheShelf) {
  WindowFixture f;
  // Past the first start's help: the files' questions wait behind it.
  f.controller->didContinueShelfHelp();
  const QString path = writeModelFile(f.temp.file(QStringLiteral("dropped.stl")));
  const auto data = droppedFiles({path});
  // Qt hands a drop only to a drag it is running itself, so the test drops
  // through the controller, as the window's drop handler does.
  ASSERT_NE(f.controller->draggingEntered(data.get(), Qt::CopyAction), Qt::IgnoreAction);
  f.controller->performDragOperation(data.get());
  ASSERT_TRUE(waitUntil([&] { return f.delegate->modelLoading().isIdle(); }));
  // The file's row is in the store beside the first launch's samples.
  QStringList names;
  for (const auto& row : f.fixture.shelf.retrieveModelsFromDatabase())
    names.append(row->modelFileName.value_or(QString()));
  EXPECT_TRUE(names.contains(QStringLiteral("dropped.stl"))) << qPrintable(names.join(QLatin1Char(',')));
}

// A file the 3D view cannot load, dropped on the window, is refused with
// its parse error and leaves the shelf and the model folder as they were.
TEST(WindowDropsTest, ARefusedFileLeavesTheShelfAndTheModelFolderAsTheyWere) {
  WindowFixture f;
  f.controller->didContinueShelfHelp();
  const auto rowNames = [&f] {
    QStringList names;
    for (const auto& row : f.fixture.shelf.retrieveModelsFromDatabase())
      names.append(row->modelFileName.value_or(QString()));
    return names;
  };
  const QString folder = f.fixture.supportFolder + QStringLiteral("/PublicModels");
  const struct {
    const char* name;
    QByteArray bytes;
  } files[] = {{"empty.stl", QByteArray()}, {"part.3dm", QByteArray("3D Geometry File Format        ", 32)}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const QStringList rowsBefore = rowNames();
    const QStringList folderBefore = QDir(folder).entryList(QDir::Files);
    int rowChanges = 0;
    const QMetaObject::Connection watch =
        QObject::connect(&f.fixture.shelf, &VPStorageManager::modelsChanged, [&rowChanges] { ++rowChanges; });
    const QString path = f.temp.file(QLatin1String(file.name));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file.bytes);
    out.close();
    f.fixture.questions.asked.clear();
    const auto data = droppedFiles({path});
    ASSERT_NE(f.controller->draggingEntered(data.get(), Qt::CopyAction), Qt::IgnoreAction);
    f.controller->performDragOperation(data.get());
    ASSERT_TRUE(waitUntil([&] { return f.delegate->modelLoading().isIdle(); }));
    QObject::disconnect(watch);
    ASSERT_EQ(f.fixture.questions.asked.size(), 1u);
    EXPECT_EQ(f.fixture.questions.asked.front().message, QStringLiteral("Failed to add model to shelf"));
    EXPECT_EQ(rowChanges, 0);
    EXPECT_EQ(rowNames(), rowsBefore);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), folderBefore);
  }
}

// A model reader that cannot be started (not where the program looks for
// it, or without its execute bit) is named in the refusal of the OBJ file
// it was to read, and the system's reason is logged.
TEST(WindowDropsTest, AnObjWhoseReaderCannotStartIsRefusedNamingTheReader) {
  WindowFixture f;
  f.controller->didContinueShelfHelp();
  const QString model = f.temp.file(QStringLiteral("part.obj"));
  QFile out(model);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("v 0 0 0\nv 10 0 0\nv 0 10 0\nf 1 2 3\n");
  out.close();
  const QString notExecutable = writeModelFile(f.temp.file(QStringLiteral("velmora-model-reader")));
  ASSERT_TRUE(QFile::setPermissions(notExecutable, QFile::ReadOwner | QFile::WriteOwner));
  // The reader is looked up at each load; the test's own comes back however
  // the test ends.
  struct ReaderVariable {
    const QByteArray kept = qgetenv("VELMORA_MODEL_READER");
    ~ReaderVariable() { qputenv("VELMORA_MODEL_READER", kept); }
  } variable;
  const struct {
    QString reader;
    int error;
  } cases[] = {{f.temp.file(QStringLiteral("missing/velmora-model-reader")), ENOENT}, {notExecutable, EACCES}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader.toStdString());
    qputenv("VELMORA_MODEL_READER", QFile::encodeName(c.reader));
    const LogCapture log;
    f.fixture.questions.asked.clear();
    const auto data = droppedFiles({model});
    ASSERT_NE(f.controller->draggingEntered(data.get(), Qt::CopyAction), Qt::IgnoreAction);
    f.controller->performDragOperation(data.get());
    ASSERT_TRUE(waitUntil([&] { return f.delegate->modelLoading().isIdle(); }));
    ASSERT_EQ(f.fixture.questions.asked.size(), 1u);
    const QString text = f.fixture.questions.asked.front().informativeText;
    EXPECT_TRUE(text.contains(QStringLiteral("The model reader %1 could not be started (code 0204)").arg(c.reader)))
        << text.toStdString();
    EXPECT_TRUE(log.contains(QRNLogFlagError, std::generic_category().message(c.error)));
  }
}

}  // namespace
