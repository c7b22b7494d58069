// The units question on a display: the window shows a small model's size
// in millimetres and in inches, starts in inches, and its answer is the
// scale the print tab loads the model with.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <vector>

#include "app/ui/print/UnitConversionPopup.h"
#include "app/ui/print/UnitConversionQuestion.h"
#include "tests/app/core/print/print_tab_fixture.h"
#include "tests/app/log_capture.h"

namespace {

QStringList texts(const UnitConversionPopup& popup) {
  QStringList out;
  for (const QString& text : popup.sizeTexts()) out.append(text);
  return out;
}

// Answers each units window as it is shown, in turn, through its buttons;
// records what each showed first.
class PopupAnswerer : public QObject {
 public:
  explicit PopupAnswerer(std::vector<std::function<void(UnitConversionPopup&)>> answers)
      : answers_(std::move(answers)) {
    qApp->installEventFilter(this);
  }
  ~PopupAnswerer() override { qApp->removeEventFilter(this); }
  QList<QStringList> shown;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* popup = qobject_cast<UnitConversionPopup*>(watched);
    if (popup && event->type() == QEvent::Show) {
      shown.append(texts(*popup));
      QMetaObject::invokeMethod(
          popup,
          [this, popup] {
            if (next_ < answers_.size()) {
              answers_[next_++](*popup);
            } else {
              popup->reject();
            }
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  std::vector<std::function<void(UnitConversionPopup&)>> answers_;
  std::size_t next_ = 0;
};

void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

TEST(UnitConversionGuiTest, TheWindowShowsTheSizeBothWaysAndAnswersWhatTheSwitchShows) {
  UnitConversionPopup popup({QStringLiteral("peg"), 1, 0, 1.0f, 2.0f, 3.0f});
  popup.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
  EXPECT_EQ(texts(popup), (QStringList{"25.400", "50.800", "76.200", "1.000", "2.000", "3.000"}));
  EXPECT_FALSE(popup.mmSelected());
  click(popup.toggleSwitch());
  EXPECT_TRUE(popup.mmSelected());
  EXPECT_EQ(texts(popup), (QStringList{"1.000", "2.000", "3.000", "0.039", "0.079", "0.118"}));
  LogCapture log;
  click(popup.selectButton());
  EXPECT_TRUE(popup.millimetresChosen());
  EXPECT_EQ(popup.result(), QDialog::Accepted);
  EXPECT_TRUE(log.contains(QRNLogFlagInfo, "Inches selected=0"));
}

class UnitConversionTabTest : public TabFixture {};

TEST_F(UnitConversionTabTest, EachSmallModelIsAskedInTurnAndLoadsAtItsAnswersScale) {
  UnitConversionQuestion question;
  logic.setUnitsQuestion(&question);
  // Select as shown (inches), the switch to millimetres then Select, and
  // Cancel after the switch (inches again).
  PopupAnswerer answerer({[](UnitConversionPopup& p) { click(p.selectButton()); },
                          [](UnitConversionPopup& p) {
                            click(p.toggleSwitch());
                            click(p.selectButton());
                          },
                          [](UnitConversionPopup& p) {
                            click(p.toggleSwitch());
                            click(p.cancelButton());
                          }});
  std::vector<std::shared_ptr<QRNModel>> rows;
  for (const char* name : {"inches", "big", "millimetres", "cancelled"}) {
    auto row = model(QString::fromLatin1(name));
    const double side = QByteArray(name) == "big" ? 40.0 : 2.0;
    row->geometryExtentsX = side;
    row->geometryExtentsY = 1.0;
    row->geometryExtentsZ = 0.5;
    rows.push_back(row);
  }
  logic.load3DPrintPreviewView({rows.begin(), rows.end()});
  // Three windows, one after the other, each first in inches.
  const QStringList inches{"50.800", "25.400", "12.700", "2.000", "1.000", "0.500"};
  EXPECT_EQ(answerer.shown, (QList<QStringList>{inches, inches, inches}));
  EXPECT_EQ(
      viewer->calls.filter(QStringLiteral("loadModelInMemory")),
      (QStringList{"loadModelInMemory /shelf/inches.stl,1,25.4", "loadModelInMemory /shelf/big.stl,1,1",
                   "loadModelInMemory /shelf/millimetres.stl,1,1", "loadModelInMemory /shelf/cancelled.stl,1,25.4"}));
}

}  // namespace
