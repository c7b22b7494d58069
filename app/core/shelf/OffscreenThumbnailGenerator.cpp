/*
 * Turns queued shelf models into PNG thumbnails, one queue entry per timer tick, and reports
 * results to the delegate. Adding models or selecting the shelf tab starts the timer, provided
 * canProcess_ is set; leaving the tab clears that flag, stops the timer and keeps the queue for
 * the next visit. step() settles entries that need no drawing and sends the others through
 * render(), which draws with a viewer made on first use and saves the picture under an unused
 * name. Where no picture can be had, the placeholder path is used instead.
 */
#include "app/core/shelf/OffscreenThumbnailGenerator.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include "app/core/base/LocalizedString.h"
#include "app/core/shelf/ModelFileTypes.h"
#include "app/core/shelf/SafeFileName.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/ModelFileCheck.h"

namespace {

struct StatusText {
  int status;
  const char* text;
};

// The viewer's model-load statuses and the texts the shelf shows for them.
constexpr StatusText kStatusTexts[] = {
    {0x201, "There was an error reading the file"},
    {0x202, "The file type is not supported"},
    {0x203, "The requested file was not found"},
    {0x204, "The model reader could not be started"},
    {0x301, "The file is not in the correct format"},
    {0x302, "Bad 3D Model"},
    {0x303, "The file holds no mesh: save it with render meshes, or export it as STL or OBJ"},
    {0x401, "Mesh segregation error"},
    {0x402, "Mesh segregation error"},
    {0x501, "Too many triangles"},
    {0x502, "The file size exceeds the maximum limit"},
};

}  // namespace

OffscreenThumbnailGenerator::OffscreenThumbnailGenerator(ViewerSurface& surface, ModelViewerFactory makeViewer,
                                                         Settings settings, QObject* parent)
    : QObject(parent), surface_(surface), makeViewer_(std::move(makeViewer)), settings_(std::move(settings)) {
  if (!settings_.randomNumber) {
    // The remainder runs from 0 to 999998, so adding 1 gives the 1 to kNameNumbers range that
    // Settings promises.
    settings_.randomNumber = [] { return QRandomGenerator::global()->generate() % kNameNumbers + 1; };
  }
  if (!settings_.imageFolderPath.isEmpty()) QDir().mkpath(settings_.imageFolderPath);
  timer_.setInterval(settings_.stepIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &OffscreenThumbnailGenerator::step);
}

OffscreenThumbnailGenerator::~OffscreenThumbnailGenerator() {
  // The timer stops first so that no step can run once the drawing is released.
  timer_.stop();
  if (drawing_) drawing_->release(false, true);
}

// Searches the table in order and returns the first match; a code without an entry, such as 0x205,
// gets the general text.
QString OffscreenThumbnailGenerator::textForStatus(int status) {
  for (const StatusText& entry : kStatusTexts) {
    if (entry.status == status) return localizedString(entry.text);
  }
  return localizedString("File parse error");
}

// Returns null when there is no factory or the factory gives no viewer; viewer_ then stays null,
// so the next call tries again. drawing_ holds references into *viewer_, and its later declaration
// in the class means it is destroyed before the viewer.
ThumbnailDrawing* OffscreenThumbnailGenerator::drawing() {
  if (!viewer_ && makeViewer_) {
    viewer_ = makeViewer_();
    if (viewer_) drawing_ = std::make_unique<ThumbnailDrawing>(surface_, *viewer_, *viewer_);
  }
  return drawing_.get();
}

// Does nothing while the timer runs, as the running loop reaches new entries by itself, or while
// the tab is away, when they wait for shelfTabSelected().
void OffscreenThumbnailGenerator::startLoopWhenAllowed() {
  if (!shouldStartDisplayLink()) return;
  QRNLogVerbose(QStringLiteral("thumbnailgenerator: Starting thumbnail generation loop"));
  timer_.start();
}

void OffscreenThumbnailGenerator::generateThumbnailForModel(const ThumbnailRequest& model) {
  queue_.append(model);
  QRNLogVerbose(QStringLiteral("thumbnailgenerator: Added %1 to the thumbnail generation queue").arg(model.modelName));
  startLoopWhenAllowed();
}

void OffscreenThumbnailGenerator::generateThumbnailsForModels(const QList<ThumbnailRequest>& models) {
  // An empty list must not start the loop, or its first step would report a finished run with
  // nothing done.
  if (models.isEmpty()) return;
  queue_.append(models);
  QRNLogVerbose(
      QStringLiteral("thumbnailgenerator: Added %1 models to the thumbnail generation queue").arg(models.size()));
  startLoopWhenAllowed();
}

void OffscreenThumbnailGenerator::shelfTabWillBeLeft() {
  QRNLogVerbose(QStringLiteral("thumbnailgenerator: Leaving the shelf tab"));
  // Cleared even when the timer is idle, so that models queued while the tab is away do not start
  // the loop.
  canProcess_ = false;
  if (timer_.isActive()) {
    QRNLogVerbose(QStringLiteral("thumbnailgenerator: stopping thumbnail generation loop"));
    stopThumbnailRender();
  }
}

void OffscreenThumbnailGenerator::shelfTabSelected() {
  // Set before shouldStartDisplayLink() is asked, because that test reads it.
  canProcess_ = true;
  if (!queue_.isEmpty() && shouldStartDisplayLink()) {
    QRNLogVerbose(QStringLiteral("thumbnailgenerator: On the shelf tab, starting thumbnail generation loop"));
    timer_.start();
  }
}

// Leaves queue_ as it is. With canProcess_ cleared, adding models does not restart the loop;
// shelfTabSelected() does.
void OffscreenThumbnailGenerator::stopThumbnailRender() {
  timer_.stop();
  canProcess_ = false;
  if (drawing_) drawing_->release(true, true);
}

void OffscreenThumbnailGenerator::deliver(const ThumbnailResult& result) {
  if (delegate_) delegate_->thumbnailGenerated(result);
}

// Builds folder/name_number.png: a stem of "Thumbnails/cup" and the number 481 give
// "Thumbnails/cup_481.png". After kNameAttempts taken names it returns an empty string, and
// render() keeps the placeholder.
QString OffscreenThumbnailGenerator::newPicturePath(const QString& modelName) const {
  const QString stem = settings_.imageFolderPath + QLatin1Char('/') + safeFileNameComponent(modelName);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const QString path = QStringLiteral("%1_%2.png").arg(stem).arg(settings_.randomNumber());
    // A name another model's picture already has is drawn again: that
    // picture stays.
    if (!QFileInfo::exists(path)) return path;
  }
  return {};
}

// A missing viewer or an empty draw result counts as success with the placeholder. A nonzero
// status returns with path untouched, though extents are already copied by then.
int OffscreenThumbnailGenerator::render(const ThumbnailRequest& model, QString& path,
                                        std::optional<std::array<double, 3>>& extents) {
  ThumbnailDrawing* drawer = drawing();
  const std::optional<ThumbnailDrawing::Drawn> drawn =
      drawer ? drawer->draw(model.modelPath, kThumbnailSide) : std::nullopt;
  if (!drawn) {
    path = settings_.placeholderPath;
    return 0;
  }
  extents = drawn->extents;
  if (drawn->status != 0) return drawn->status;

  path = settings_.placeholderPath;
  if (settings_.imageFolderPath.isEmpty() || drawn->picture.isNull()) return 0;
  const QString target = newPicturePath(model.modelName);
  // The path moves from the placeholder to the new file only after the save succeeds, so the
  // delegate is not given a picture that was not written.
  if (!target.isEmpty() && drawer->save(drawn->picture, target)) path = target;
  return 0;
}

// The end of the queue is noticed one tick after the last entry: two queued models take three
// steps, the third of which releases the drawing, stops the timer and tells the delegate.
void OffscreenThumbnailGenerator::step() {
  if (queue_.isEmpty()) {
    if (drawing_) drawing_->release(true, false);
    // Stopped before the delegate is told, so that models it queues from that call can start the
    // loop again.
    timer_.stop();
    if (delegate_) delegate_->didFinishLoadingThumbnails();
    return;
  }
  // The entry leaves the queue before any check, so each early return below drops it, except the
  // one that puts it back.
  const ThumbnailRequest model = queue_.takeFirst();
  // A cloud model whose file is not here yet is left alone: its row stays
  // and gets its picture once the file has come.
  if (!model.isModelPresent) return;

  ThumbnailResult result;
  result.modelId = model.modelId;
  // Tested before isThumbnailGenerated, so an unsupported file is reported with an empty path even
  // when its row is already marked.
  if (!StorageManagerFileTypes::isModelSupportedWithFileName(model.modelFileName)) {
    result.thumbnailPath = QString();
    deliver(result);
    return;
  }
  if (model.isThumbnailGenerated) return;
  QRNLogInfo(QStringLiteral("thumbnailgenerator: generating thumbnail for model \"%1\"").arg(model.modelFileName));

  // A path other than the placeholder counts as a finished picture: nothing is drawn, and the
  // result goes out without a new path.
  const bool usable = !model.modelThumbnailPath.isEmpty() && model.modelThumbnailPath != settings_.placeholderPath;
  if (!usable) {
    QString path;
    if (model.modelPath.isEmpty() || model.isKorvoFile) {
      path = settings_.placeholderPath;
    } else {
      if (!canProcess_) {
        // The tab was left: the model waits at the front of the queue.
        queue_.prepend(model);
        return;
      }
      const int status = render(model, path, result.extents);
      if (status == ModelFileCheck::kReaderNotStarted) {
        // None of the file's doing: the row stays, with the placeholder,
        // and is drawn on a later run.
        QRNLogError(QStringLiteral("thumbnailgenerator: the model reader could not be started for \"%1\"")
                        .arg(model.modelFileName));
        path = settings_.placeholderPath;
        result.generated = false;
      } else if (status != 0) {
        // A load failure goes out as modelParseError instead of a thumbnail result, so the
        // delegate gets one or the other for a model, not both.
        if (delegate_) delegate_->modelParseError({model.modelId, status, textForStatus(status)});
        return;
      }
    }
    result.thumbnailPath = path;
  }
  QRNLogInfo(QStringLiteral("thumbnailgenerator: creating thumbnail for model \"%1\"").arg(model.modelName));
  deliver(result);
}
