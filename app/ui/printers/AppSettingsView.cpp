/*
 * Centres a fixed-size panel in a larger view and uses mouse presses to decide when to close: the
 * panel accepts its own presses, and one that reaches the outer view hides it. The controls take
 * their first state from logic_ and send later changes back to it. Hiding destroys nothing, so the
 * same view can be shown again with its controls as they were.
 */
#include "app/ui/printers/AppSettingsView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/logging/ObjectLogName.h"

void AppSettingSubView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // At 90 percent opacity, a little of what lies behind the panel still shows through.
  painter.setOpacity(0.9);
  painter.fillRect(rect(), Qt::black);
}

// A plain QWidget ignores the press, which would then go to the outer view and hide the settings.
void AppSettingSubView::mousePressEvent(QMouseEvent* event) { event->accept(); }

AppSettingsView::AppSettingsView(AppSettingsViewModel::Context context, QWidget* parent)
    : QWidget(parent), logic_(std::move(context)) {
  setObjectName(QStringLiteral("appSettingsView"));
  auto* outer = new QVBoxLayout(this);
  subView_ = new AppSettingSubView(this);
  subView_->setFixedSize(360, 200);
  outer->addWidget(subView_, 0, Qt::AlignCenter);
  auto* layout = new QVBoxLayout(subView_);
  version_ = new QLabel(subView_);
  version_->setTextFormat(Qt::PlainText);
  version_->setStyleSheet(QStringLiteral("color: white;"));
  version_->setText(tr("Version %1").arg(logic_.versionText()));
  buttonInchMM_ = new QPushButton(subView_);
  buttonInchMM_->setObjectName(QStringLiteral("buttonInchMM"));
  buttonInchMM_->setCheckable(true);
  // Set before toggled is connected, so the starting state is neither logged nor sent back to the
  // logic.
  buttonInchMM_->setChecked(logic_.isMillimetresOn());
  buttonInchMM_->setText(logic_.isMillimetresOn() ? tr("Millimetres") : tr("Inches"));
  buttonInchMM_->setToolTip(tr("Units of the displayed print values"));
  qrn_setLogName(buttonInchMM_, QStringLiteral("Inch MM"));
  segments_ = new QTabBar(subView_);
  segments_->setObjectName(QStringLiteral("segmentControll"));
  // The order of the tabs is the meaning of the segment number shared with the logic: 0 is
  // Staging, 1 Pre-production, 2 Production.
  segments_->addTab(tr("Staging"));
  segments_->addTab(tr("Pre-production"));
  segments_->addTab(tr("Production"));
  segments_->setCurrentIndex(logic_.selectedSegment());
  layout->addWidget(version_);
  layout->addWidget(buttonInchMM_);
  layout->addWidget(segments_);

  // toggled reports a change made by program as well as a click, so both reach the logic and
  // update the caption.
  connect(buttonInchMM_, &QPushButton::toggled, this, [this](bool on) {
    qrn_log(buttonInchMM_);
    buttonInchMM_->setText(on ? tr("Millimetres") : tr("Inches"));
    logic_.inchMMButton(on);
  });
  // tabBarClicked fires only for the user's clicks, also on the tab already current;
  // setCurrentIndex doesn't trigger it.
  connect(segments_, &QTabBar::tabBarClicked, this, [this](int segment) { logic_.segmentChange(segment); });
}

void AppSettingsView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  hide();
}
