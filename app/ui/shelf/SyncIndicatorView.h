// The strip above the shelf that shows a moving "Syncing content with
// Velmora" while a cloud sync runs: 55 points high with a spinner while
// shown, collapsed to nothing while hidden. Each tick adds a dot, up to
// five, then starts again with none.
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

class SyncIndicatorView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShownHeight = 55;
  static constexpr int kTickMs = 500;
  static constexpr int kMostDots = 5;

  explicit SyncIndicatorView(QWidget* parent = nullptr);

  void showSyncIndicatorView();
  void hideSyncIndicatorView();
  // One tick: another dot, or none after the fifth; nothing while hidden.
  void updateSyncLabel();

  bool isSyncing() const { return isSyncing_; }
  int progressPoints() const { return progressPoints_; }
  QString labelText() const;
  bool isSpinning() const;
  QColor fillColor() const { return fillColor_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool isSyncing_ = false;
  int progressPoints_ = 0;
  QColor fillColor_;
  QLabel* activityLabel_ = nullptr;
  QProgressBar* activityIndicatorView_ = nullptr;
  QTimer tick_;
};
