// The model details page: the picture, name, size, designer and date of
// the model shown, and for a print file its settings, print time,
// materials and recycled bottles, inside a scroll area; previous and next,
// rename, delete and back. It shows the details controller's page and
// forwards the buttons.
#pragma once

#include <QWidget>

#include <functional>

class PrintPreviewViewController;
class QLabel;
class QPushButton;
class QScrollArea;

class PrintPreviewView : public QWidget {
  Q_OBJECT
 public:
  PrintPreviewView(PrintPreviewViewController& controller, std::function<void()> back, QWidget* parent = nullptr);

  // Shows the controller's page.
  void refresh();

  QLabel* modelImage() const { return modelImage_; }
  QLabel* modelName() const { return modelName_; }
  QLabel* modelSize() const { return modelSize_; }
  QLabel* modelDesigner() const { return modelDesigner_; }
  QLabel* modelDate() const { return modelDate_; }
  QLabel* korvoPrintTime() const { return korvoPrintTime_; }
  QLabel* modelLayers() const { return modelLayers_; }
  QLabel* modelDensity() const { return modelDensity_; }
  QLabel* modelFillPattern() const { return modelFillPattern_; }
  QLabel* modelRafts() const { return modelRafts_; }
  QLabel* modelSupports() const { return modelSupports_; }
  QLabel* color1Used() const { return color1Used_; }
  QLabel* color2Used() const { return color2Used_; }
  QLabel* bottleCount() const { return bottleCount_; }
  QWidget* printSettingsView() const { return printSettings_; }
  QWidget* colorsUsedView() const { return colorsUsed_; }
  QWidget* bottleCountView() const { return bottleCountView_; }
  QPushButton* prevButton() const { return prevButton_; }
  QPushButton* nextButton() const { return nextButton_; }
  QPushButton* deleteButton() const { return deleteButton_; }
  QPushButton* backButton() const { return backButton_; }
  QPushButton* renameButton() const { return renameButton_; }

 private:
  PrintPreviewViewController& controller_;
  QScrollArea* customScrollView_ = nullptr;
  QLabel* modelImage_ = nullptr;
  QLabel* modelName_ = nullptr;
  QLabel* modelSize_ = nullptr;
  QLabel* modelDesigner_ = nullptr;
  QLabel* modelDate_ = nullptr;
  QLabel* korvoPrintTime_ = nullptr;
  QLabel* modelLayers_ = nullptr;
  QLabel* modelDensity_ = nullptr;
  QLabel* modelFillPattern_ = nullptr;
  QLabel* modelRafts_ = nullptr;
  QLabel* modelSupports_ = nullptr;
  QLabel* color1Used_ = nullptr;
  QLabel* color2Used_ = nullptr;
  QLabel* bottleCount_ = nullptr;
  QWidget* printSettings_ = nullptr;
  QWidget* colorsUsed_ = nullptr;
  QWidget* bottleCountView_ = nullptr;
  QPushButton* prevButton_ = nullptr;
  QPushButton* nextButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* backButton_ = nullptr;
  QPushButton* renameButton_ = nullptr;
};
