/*
 * Lays out the print tab's widgets and ties them to the controller, workspace, tools and printer
 * model handed over in Parts. Signals from those objects lead to refresh(), which works out texts,
 * enabling and visibility anew from their present state; clicks, row picks and menu entries go the
 * other way, as calls on those objects. The constructor's order matters: the workspace column
 * comes first, then the printers' column, and only then is the widget registered as the
 * controller's screen. The destructor withdraws the pointers it registered, since their holders
 * live longer than the widget.
 */
#include "app/ui/print/PrintTabView.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <functional>

#include "app/core/base/LocalizedString.h"
#include "app/core/print/ObjectToolsControl.h"
#include "app/core/print/PrintBuildControl.h"
#include "app/core/print/PrintRequestFlow.h"
#include "app/core/print/PrintTabObjectTools.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/QRNVitalParametersCallBack.h"
#include "app/core/shell/MainMenuItems.h"
#include "app/core/shell/Navigation.h"
#include "app/ports/StoreEntities.h"
#include "app/ui/common/HoverControls.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/common/WindowFrame.h"
#include "app/ui/print/BuildProgressPicture.h"
#include "app/ui/print/OpenGLView.h"
#include "app/ui/print/PrewiewOverviewView.h"
#include "app/ui/print/PrintControlHover.h"
#include "app/ui/print/PrintSettingsView.h"
#include "app/ui/print/PrintTabCartridgePanel.h"
#include "app/ui/print/PrintTabToolsView.h"
#include "app/ui/print/SelectedModelsTableView.h"

namespace {

// One printer per row: its name (bold), the sentence of its state and its
// cartridges, each on a line of its own with room between them.
class PrinterRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // paint() and rowHeight() both build on these two distances, so a change here moves the drawn
  // lines and the row's height together.
  static constexpr int kMargin = 6;
  static constexpr int kLineGap = 3;

  // Draws in two passes: the style paints the row's background and selection, then the lines from
  // fields() are drawn from the top down over it.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    // initStyleOption() has filled in the model's display text; left there, the style would draw
    // it beneath the lines painted below.
    item.text.clear();
    const QWidget* widget = item.widget;
    // An option may come without a widget; the application's style stands in then.
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The row's background and selection, without text.
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    const bool selected = item.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group =
        item.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    // The text colour follows both the selection and the enabled state, so the rows grey out when
    // refresh() disables the list.
    painter->setPen(item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // Only the top and the sides are inset here; the height is set for each line in the loop, from
    // the font that line is drawn in.
    QRect line = item.rect.adjusted(kMargin, kMargin, -kMargin, 0);
    const QStringList texts = fields(index);
    for (int at = 0; at < texts.size(); ++at) {
      QFont font = item.font;
      font.setBold(at == 0);
      painter->setFont(font);
      const QFontMetrics metrics(font);
      line.setHeight(metrics.height());
      painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                        metrics.elidedText(texts[at], Qt::ElideRight, line.width()));
      line.translate(0, metrics.height() + kLineGap);
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // As wide as the list gives; longer texts are cut with an ellipsis.
    return QSize(0, rowHeight(option.font, static_cast<int>(fields(index).size())));
  }

  // The height of a row of that many lines.
  static int rowHeight(const QFont& font, int lines) {
    // A margin above and below, the lines, and a gap between neighbours but not after the last.
    // With a font 16 high, three lines take 2 * 6 + 3 * 16 + 2 * 3 = 66, and one line takes 12 +
    // 16 + 0 = 28.
    return 2 * kMargin + lines * QFontMetrics(font).height() + (lines - 1) * kLineGap;
  }

 private:
  // The name is kept even when empty, while an empty state or cartridges text is dropped, so a row
  // has one to three lines. sizeHint() and paint() both ask here, which keeps the room reserved in
  // step with what is drawn.
  static QStringList fields(const QModelIndex& index) {
    QStringList lines{index.data(PrinterListModel::NameRole).toString()};
    for (const int role : {PrinterListModel::StateTextRole, PrinterListModel::CartridgesTextRole}) {
      const QString line = index.data(role).toString();
      if (!line.isEmpty()) lines.append(line);
    }
    return lines;
  }
};

// The printers' column: wide enough for the two cartridges.
constexpr int kPrintersColumnWidth = 300;

}  // namespace

PrintTabView::PrintTabView(Parts parts, WindowFrame& window, QWidget* parent)
    : QWidget(parent), parts_(std::move(parts)), window_(window) {
  // buildWorkspace() reaches this layout again through layout() and casts it to QHBoxLayout, so it
  // has to stay a horizontal box made before that call.
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Right of the 3D view: the models list with its tools and settings, and
  // the printers. They lie in a panel that scrolls when the window is too
  // low for it, so no control is ever cut off.
  auto* rightPanel = new QScrollArea(this);
  rightPanel->setObjectName(QStringLiteral("rightPanel"));
  rightPanel->setFrameShape(QFrame::NoFrame);
  // The panel is stretched to the scroll area's height when there is room to spare, which lets the
  // lists inside grow; it scrolls only when its minimum no longer fits.
  rightPanel->setWidgetResizable(true);
  rightPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* panel = new QWidget(rightPanel);
  panelLayout_ = new QHBoxLayout(panel);
  panelLayout_->setContentsMargins(0, 0, 0, 0);
  // Comes before buildPrinters() for two reasons: the cartridge panel is handed openGLView_, and
  // the order of adding to panelLayout_ puts the models column left of the printers.
  buildWorkspace(this);
  buildPrinters(panel);
  rightPanel->setWidget(panel);
  // The vertical scroll bar's width is added up front. With the horizontal bar switched off, a
  // vertical bar appearing in a low window would otherwise cover part of the controls.
  rightPanel->setFixedWidth(panel->sizeHint().width() + rightPanel->verticalScrollBar()->sizeHint().width());
  layout->addWidget(rightPanel);

  PrintTabViewController& printTab = parts_.printTab;
  // The screen calls write straight to undoButton_, redoButton_ and modelsList_, so the widget
  // registers itself only once these exist.
  printTab.setScreen(this);
  connect(&printTab, &PrintTabViewController::changed, this, [this] { refresh(); });
  connect(&printTab, &PrintTabViewController::popoversClosed, this, [this] {
    if (previewPopover_) previewPopover_->hide();
    parts_.tools.closePopOverScale();
  });
  connectToolbar();
  buildMenus();
  // Without tracking, Qt delivers move events only while a mouse button is held, and
  // mouseMoveEvent() would not hear of plain hovering.
  setMouseTracking(true);
  // The workspace may hold models from before this widget was made; the list starts out with them.
  reloadModelList();
  refresh();
}

PrintTabView::~PrintTabView() {
  PrintTabViewController& printTab = parts_.printTab;
  printTab.setScreen(nullptr);
  // The workspace was given a view only if the 3D view was made. That view is a child widget,
  // deleted after this body has run, so the workspace lets go of it while it still exists.
  if (openGLView_) parts_.workspace.setView(nullptr);
  // The window's menus outlive the tab: nobody answers its entries then.
  window_.mainMenuItems().setAnswerer(MainMenuItems::Target::Print, nullptr);
}

void PrintTabView::buildWorkspace(QWidget* area) {
  PrintTabViewController& printTab = parts_.printTab;
  // A program without a viewer factory gets a label in the same place; openGLView_ then stays
  // null, and the code that uses it has to allow for that.
  if (printTab.viewerFactory()) {
    openGLView_ = new OpenGLView(printTab.viewerFactory(), area);
    openGLView_->setDelegate(&parts_.workspace);
    parts_.workspace.setView(&openGLView_->logic());
    layout()->addWidget(openGLView_);
    // With stretch 1 against the fixed width of the right panel, the 3D view takes up the width
    // the window gains or loses.
    static_cast<QHBoxLayout*>(layout())->setStretchFactor(openGLView_, 1);
  } else {
    auto* placeholder = new QLabel(localizedString("3D view not available"), area);
    placeholder->setAlignment(Qt::AlignCenter);
    layout()->addWidget(placeholder);
    static_cast<QHBoxLayout*>(layout())->setStretchFactor(placeholder, 1);
  }

  auto* side = new QVBoxLayout;
  modelsList_ = new SelectedModelsTableView(area);
  SelectedModelsTableView::Delegate list;
  list.mouseeDown = [this](int row) { logic().mouseeDown(row); };
  list.deselectObjectAtIndex = [this](int row, int count) { logic().deselectObjectAtIndex(row, count); };
  // The row is ignored: the workspace gives one answer for the whole list.
  list.shouldSelectRow = [this](int) { return logic().tableViewShouldSelectRow(); };
  modelsList_->setCustomDelegate(std::move(list));
  side->addWidget(modelsList_, 1);
  auto* buttons = new QHBoxLayout;
  // The button's handler copies `action`, because it runs long after this helper's arguments are
  // gone. The member pointer is called on the workspace at each click.
  auto makeButton = [&](const char* title, const char* tooltip, void (PrintTabModel::*action)()) {
    auto* button = new QPushButton(localizedString(title), area);
    button->setToolTip(localizedString(tooltip));
    connect(button, &QPushButton::clicked, this, [this, action] { (logic().*action)(); });
    buttons->addWidget(button);
    return button;
  };
  undoButton_ = makeButton("Undo", "undo-tooltip", &PrintTabModel::undoClicked);
  redoButton_ = makeButton("Redo", "redo-tooltip", &PrintTabModel::redoClicked);
  removeButton_ = makeButton("Remove", "delete-tooltip", &PrintTabModel::deleteModelWithPrompt);
  // Both stay off until the workspace reports something to undo or redo through
  // setUndoControlsEnabled() and setRedoControlsEnabled().
  undoButton_->setEnabled(false);
  redoButton_->setEnabled(false);
  side->addLayout(buttons);
  auto* toolRow = new QHBoxLayout;
  toolsView_ = new PrintTabToolsView(parts_.tools, window_.optionView(), this, toolRow);
  side->addLayout(toolRow);
  side->addWidget(new PrintSettingsView(parts_.settings, parts_.printers, parts_.printTab, area));
  panelLayout_->addLayout(side);

  previewPopover_ = new PrewiewOverviewView(parts_.workspace.previewController(), area);
  previewPopover_->hide();
}

void PrintTabView::buildPrinters(QWidget* panel) {
  auto* area = new QWidget(panel);
  area->setFixedWidth(kPrintersColumnWidth);
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(6, 6, 6, 6);
  // Closer than the style's spacing: the column fits the smallest window
  // with a build shown.
  column->setSpacing(4);
  auto* heading = new QLabel(tr("Printers"), area);
  column->addWidget(heading);
  // Without a scheduler the panel is left out and cartridgePanel() returns null; the rest of the
  // column is built the same.
  if (AppScheduler* scheduler = parts_.scheduler) {
    const PrintTabCartridgePanel::Parts panel{parts_.printTab,     parts_.cartridges,   parts_.printerChoice,
                                              parts_.printerTypes, parts_.settingsList, *scheduler,
                                              parts_.printers};
    cartridgePanel_ = new PrintTabCartridgePanel(panel, openGLView_, this, area);
    column->addWidget(cartridgePanel_);
  }
  printerList_ = new QListView(area);
  printerList_->setObjectName(QStringLiteral("printerList"));
  // Setting the model gives the view a new selection model, so the currentRowChanged connection
  // further down has to be made after this line.
  printerList_->setModel(&parts_.printers);
  printerList_->setItemDelegate(new PrinterRowDelegate(printerList_));
  printerList_->setSelectionMode(QAbstractItemView::SingleSelection);
  printerList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  printerList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // At least one printer's row (its three lines) high, and whatever the
  // column has left: it does not ask for more, so the panel fits the
  // smallest window with a build shown.
  printerList_->setMinimumHeight(PrinterRowDelegate::rowHeight(printerList_->font(), 3) +
                                 2 * printerList_->frameWidth());
  printerList_->setSizePolicy(printerList_->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
  column->addWidget(printerList_, 1);
  printFileLabel_ = new QLabel(area);
  printFileLabel_->setObjectName(QStringLiteral("printFileLabel"));
  // File names and reports come from outside the widget; as plain text, characters such as < and &
  // are shown as they are and not read as markup.
  printFileLabel_->setTextFormat(Qt::PlainText);
  printFileLabel_->setWordWrap(true);
  column->addWidget(printFileLabel_);
  sendButton_ = new QPushButton(tr("Send to printer"), area);
  sendButton_->setObjectName(QStringLiteral("sendButton"));
  sendButton_->setToolTip(tr("Send the print file to the chosen printer"));
  column->addWidget(sendButton_);
  transferReport_ = new QLabel(area);
  transferReport_->setObjectName(QStringLiteral("transferReport"));
  transferReport_->setTextFormat(Qt::PlainText);
  transferReport_->setWordWrap(true);
  column->addWidget(transferReport_);
  buildPrintControls(area, column);
  panelLayout_->addWidget(area);

  PrinterListModel& printers = parts_.printers;
  connect(printerList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // The current index turns invalid when the list loses its last row; there is no
            // printer to switch to then.
            if (!current.isValid()) return;
            // The list following the current printer only shows it again: a
            // printer is switched to, and woken, when the user picks its row;
            // a row that moves as printers come and go is no pick.
            if (current.row() == parts_.printers.currentPrinterIndex()) {
              parts_.printTab.loadPrinters();
            } else if (parts_.printers.rowsChanging()) {
              parts_.printTab.followPrinterTo(current.row());
            } else {
              parts_.printTab.changePrinterTo(current.row());
            }
          });
  connect(&printers, &PrinterListModel::currentPrinterChanged, this, [this] { showCurrentPrinter(); });
  // The two signals share one signature, which is what lets their pointers stand in one list.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(&printers, signal, this, [this] { refresh(); });
  }
  connect(&printers, &QAbstractItemModel::dataChanged, this, [this] { refresh(); });
  connect(&printers, &QAbstractItemModel::modelReset, this, [this] { refresh(); });
  connect(sendButton_, &QPushButton::clicked, this, [this] { parts_.printTab.startKorvoFileTransfer(); });
}

void PrintTabView::buildPrintControls(QWidget* area, QLayout* column) {
  printButton_ = new QPushButton(tr("Print"), area);
  printButton_->setObjectName(QStringLiteral("printButton"));
  printButton_->setToolTip(localizedString("printBtn-Tooltip"));
  column->addWidget(printButton_);
  // The offline printer's second way out: the print file to a drive.
  saveToUsbButton_ = new QPushButton(tr("Save to Drive"), area);
  saveToUsbButton_->setObjectName(QStringLiteral("saveToUsbButton"));
  saveToUsbButton_->setToolTip(localizedString("saveToBtn-Tooltip"));
  saveToUsbButton_->hide();
  column->addWidget(saveToUsbButton_);
  connect(saveToUsbButton_, &QPushButton::clicked, this, [this] { parts_.printTab.saveToUsbClicked(); });
  buildStatus_ = new QLabel(area);
  buildStatus_->setObjectName(QStringLiteral("buildStatus"));
  buildStatus_->setTextFormat(Qt::PlainText);
  buildStatus_->setWordWrap(true);
  column->addWidget(buildStatus_);
  progressPicture_ = new QLabel(area);
  progressPicture_->setObjectName(QStringLiteral("progressPicture"));
  progressPicture_->hide();
  percentageText_ = new QLabel(area);
  percentageText_->setObjectName(QStringLiteral("percentageText"));
  percentageText_->setTextFormat(Qt::PlainText);
  percentageText_->hide();
  pauseResumeButton_ = new QPushButton(tr("Pause"), area);
  pauseResumeButton_->setObjectName(QStringLiteral("pauseResumeButton"));
  cancelBuildButton_ = new QPushButton(tr("Cancel"), area);
  cancelBuildButton_->setObjectName(QStringLiteral("cancelBuildButton"));
  // The build's picture with its completion, Pause and Cancel beside it,
  // not under it: at the smallest window they are in sight with the
  // picture shown.
  auto* build = new QGridLayout;
  // The picture spans four rows while the text and the two buttons fill only the first three of
  // the second column. The empty fourth row takes the spare height, so the controls stay together
  // at the top beside the picture.
  build->addWidget(progressPicture_, 0, 0, 4, 1, Qt::AlignTop);
  build->addWidget(percentageText_, 0, 1);
  build->addWidget(pauseResumeButton_, 1, 1);
  build->addWidget(cancelBuildButton_, 2, 1);
  build->setRowStretch(3, 1);
  build->setColumnStretch(1, 1);
  // Only a box layout can take a nested layout this way; the caller has to pass one, as
  // buildPrinters() does with its QVBoxLayout.
  static_cast<QBoxLayout*>(column)->addLayout(build);
  auto* hover = new PrintControlHover(this);
  for (QPushButton* control : {printButton_, saveToUsbButton_, cancelBuildButton_}) hover->track(control);

  connect(printButton_, &QPushButton::clicked, this, [this] { parts_.printTab.printClicked(); });
  connect(&parts_.buildStatus, &QRNVitalParametersCallBack::buildStatusUpdated, this, [this] { refresh(); });
  PrintRequestFlow* flow = parts_.printRequest;
  // Without a flow, the connections below are not made and Pause and Cancel lead nowhere.
  // Connections that do not need the flow belong above this line.
  if (!flow) return;
  // The print job machine's moves reach the tab's changed().
  connect(&flow->buildControl(), &PrintBuildControl::buildStatusChanged, this, [this] { refresh(); });
  // The flow is the connection's context object, so the handler, which holds a bare pointer to it,
  // is disconnected when the flow is destroyed.
  connect(pauseResumeButton_, &QPushButton::clicked, flow, [flow] { flow->buildControl().pauseResumeClicked(); });
  connect(cancelBuildButton_, &QPushButton::clicked, flow, [flow] { flow->buildControl().cancelClicked(); });
}

void PrintTabView::connectToolbar() {
  // The toolbar's model buttons reach the print tab through the main
  // window's toolbar dispatch.
}

// The tab answers its own entries of the window's menus while it is in
// front; nobody answers painting from the menu.
bool PrintTabView::answersMenuItem(const QString& menu, const QString& key) const {
  // An empty key names no single entry, so it is accepted here and in validatesMenuItem() without
  // looking at the menu.
  if (key.isEmpty()) return true;
  for (const MainMenuItems::EntryKey& entry : MainMenuItems::printTabEntries()) {
    // Menu and key must both match, so an entry with the same key in another menu is not claimed
    // for the tab.
    if (menu == QLatin1String(entry.menu) && key == QLatin1String(entry.key)) {
      return key != QLatin1String("Paint");
    }
  }
  return false;
}

bool PrintTabView::validatesMenuItem(const QString&, const QString& key) const {
  if (key.isEmpty()) return true;
  PrintTabMenuItems::MenuState state = parts_.workspace.menuState();
  // The workspace supplies the rest of the state, but whether the tab is in front is known from
  // the window, so that field is filled in here before the check.
  state.actionAnswered = window_.getCurrentTab() == kPrintTab;
  // The check works on the entry's localized title, not on its key, hence the translation first.
  return PrintTabMenuItems::validateMenuItem(localizedString(key.toUtf8().constData()), state);
}

void PrintTabView::performMenuItem(const QString&, const QString& key) {
  // Dispatches on the key alone: the view, history and delete entries go to the workspace, and
  // Scale, Rotate and Move go to the object tools. An unknown key falls through with no action.
  PrintTabModel& workspace = logic();
  if (key == QLatin1String("Zoom In"))
    workspace.zoomIN();
  else if (key == QLatin1String("Zoom Out"))
    workspace.zoomOut();
  else if (key == QLatin1String("3DPrev"))
    workspace.threedPreview();
  else if (key == QLatin1String("Front"))
    workspace.frontView();
  else if (key == QLatin1String("Side"))
    workspace.sideView();
  else if (key == QLatin1String("Top"))
    workspace.topView();
  else if (key == QLatin1String("PrintPrg"))
    workspace.printProgress();
  else if (key == QLatin1String("Scale"))
    parts_.tools.menuscaleClicked();
  else if (key == QLatin1String("Rotate"))
    parts_.tools.menurotateClicked();
  else if (key == QLatin1String("Move"))
    parts_.tools.menumoveClicked();
  else if (key == QLatin1String("Undo"))
    workspace.undoClicked();
  else if (key == QLatin1String("Redo"))
    workspace.redoClicked();
  else if (key == QLatin1String("Delete"))
    workspace.deleteModelWithPrompt();
  // Runs after whichever entry was performed, so the popover follows a view direction chosen from
  // the menu.
  previewPopover_->refresh();
}

void PrintTabView::buildMenus() {
  QMainWindow* mainWindow = window_.isWindowLoaded() ? window_.window() : nullptr;
  // Does nothing before the main window is loaded, and nothing again once entries have been
  // collected.
  if (!mainWindow || !menuActions_.isEmpty()) return;
  window_.mainMenuItems().setAnswerer(MainMenuItems::Target::Print, this);
  // The entries are the window's; the tab answers them while it is there.
  for (const MainMenuItems::EntryKey& entry : MainMenuItems::printTabEntries()) {
    // An entry the window does not have is skipped. The actions belong to the window and are kept
    // as QPointer, so menuAction() can pass over those already deleted.
    if (QAction* action = window_.mainMenuAction(QLatin1String(entry.menu), QLatin1String(entry.key))) {
      menuActions_.append(action);
    }
  }
  window_.refreshMainMenu();
}

QAction* PrintTabView::menuAction(const QString& key) const {
  for (const QPointer<QAction>& action : menuActions_) {
    if (action && action->data().toString() == key) return action;
  }
  return nullptr;
}

void PrintTabView::refreshMenuStates() { window_.refreshMainMenu(); }

void PrintTabView::previewPopOverHandler(QWidget* sender) {
  if (!previewPopover_) return;
  // The view buttons are set before the popover opens: hidden while a print file is displayed,
  // shown for models.
  if (logic().isKorvoFileDisplayed()) {
    logic().previewController().hideViewManipulationButtonsforZPBShow();
  } else {
    logic().previewController().showViewManipulationButtonsforZPBShow();
  }
  previewPopover_->popUp(sender);
}

void PrintTabView::mouseMoveEvent(QMouseEvent* event) {
  // The tools are given positions in the window's coordinates, not the tab's. For a tab whose
  // corner lies at (0, 80) in the window, a pointer at (10, 20) in the tab is passed on as (10,
  // 100).
  const QPointF at = mapTo(window(), event->position().toPoint());
  parts_.tools.mouseMoved(static_cast<float>(at.x()), static_cast<float>(at.y()));
  QWidget::mouseMoveEvent(event);
}

void PrintTabView::showCurrentPrinter() {
  const int row = parts_.printers.currentPrinterIndex();
  const QModelIndex index = parts_.printers.index(row);
  // With no current printer the index is invalid and the selection stays as it was. An unchanged
  // index is not set again; a changed one triggers the currentRowChanged handler, which recognises
  // it as the current printer.
  if (index.isValid() && printerList_->currentIndex() != index) printerList_->setCurrentIndex(index);
  refresh();
}

// Safe to call at any time once the widgets are built, and as often as wanted: it keeps no memory
// of the last call apart from progressKey_, and takes its values from the controller, the
// workspace and the printer model.
void PrintTabView::refresh() {
  const PrintTabViewController& printTab = parts_.printTab;
  QString printFile;
  // A model whose flag is not set counts as no print file. Should several be print files, the last
  // one in the list gives the name.
  for (const auto& model : parts_.workspace.globalListOfModels()) {
    if (model->isKorvoFile.value_or(false)) printFile = model->modelFileName.value_or(QString());
  }
  printFileLabel_->setText(printFile.isEmpty() ? tr("Choose a print file on the shelf to print it.")
                                               : tr("Print file: %1").arg(printFile));
  const auto printer = parts_.printers.currentPrinterModel();
  // Sending needs four things at once: a named print file, a current printer, that printer online,
  // and no transfer still under way.
  sendButton_->setEnabled(!printFile.isEmpty() && printer && !printer->isOffline && printTab.isFileTransferComplete());
  transferReport_->setText(printTab.transferReport());
  // No room kept for a report not given.
  transferReport_->setHidden(printTab.transferReport().isEmpty());
  printButton_->setEnabled(printTab.canPrint());
  printButton_->setText(printTab.printButtonTitle());
  printButton_->setToolTip(localizedString(printTab.printButtonToolTip()));
  saveToUsbButton_->setVisible(printTab.saveToDriveShown());
  // Saving to a drive follows the same condition as printing; only its visibility is decided
  // separately.
  saveToUsbButton_->setEnabled(printTab.canPrint());
  buildStatus_->setText(printTab.buildStatusText());
  showProgress(printTab.progressFace());
  pauseResumeButton_->setText(printTab.buildPaused() ? tr("Resume") : tr("Pause"));
  pauseResumeButton_->setEnabled(printTab.canControlBuild());
  cancelBuildButton_->setEnabled(printTab.canControlBuild());
  const bool hidden = printTab.controlsHidden();
  printerList_->setDisabled(hidden);
  // Hidden controls can only take the button's enabling away. When they are not hidden, the result
  // worked out above is kept, so this has to come after it.
  sendButton_->setDisabled(hidden || !sendButton_->isEnabled());
  modelsList_->setHidden(hidden);
  // A popover out of sight is left alone; previewPopOverHandler() prepares it when it is next
  // opened.
  if (previewPopover_ && previewPopover_->isVisible()) previewPopover_->refresh();
  refreshMenuStates();
}

namespace {
// The side of the progress picture, in points: beside Pause and Cancel,
// within the column at the smallest window.
constexpr int kProgressPictureSide = 96;
}  // namespace

void PrintTabView::showProgress(const PrintTabViewController::ProgressFace& face) {
  progressPicture_->setVisible(face.shown);
  percentageText_->setVisible(face.shown);
  if (!face.shown) {
    // Forgetting the key makes the next build draw its picture afresh, even if it starts with the
    // same picture and percentage as the last one shown.
    progressKey_.clear();
    return;
  }
  percentageText_->setText(face.percentageText);
  // Drawn again only when the picture or the completion changed.
  const QString key = face.picturePath + QLatin1Char('|') + face.percentageText;
  if (key == progressKey_) return;
  progressKey_ = key;
  progressPicture_->setPixmap(buildProgressPixmap(face.picturePath, face.fillFraction, kProgressPictureSide));
}

// --- The window around the tab ----------------------------------------------

void PrintTabView::translationViewControl(int index) {
  // The print tab has turned its tools off already: the toolbar shows them.
  const ObjectToolsControl control = ObjectToolsControl::translationViewControl(index, parts_.navigation.selectedTab());
  // Without a toolbar only the menu part below is carried out.
  if (OptionView* toolbar = window_.optionView()) {
    if (control.toolsEnabled) {
      // Showing and enabling are separate steps, both needed to bring the tools into use; turning
      // them off only disables the container and does not hide it.
      toolbar->displayObjectManipulationButtonsContainerView();
      toolbar->enableObjectManipulationButtonsContainerView();
    } else {
      toolbar->disableObjectManipulationButtonsContainerView();
    }
    if (control.showCenterAlign) toolbar->displayCenterAlignButton();
  }
  if (control.updateMenuItems) {
    // The menu items are updated before the window's menu is refreshed, so the refresh already
    // sees the new state.
    window_.mainMenuItems().updateMenuItems(MainMenuItems::Target::Print);
    window_.refreshMainMenu();
  }
}

void PrintTabView::showPrintTab() { parts_.navigation.showPrintTabForModels(); }

void PrintTabView::goToPrintStatusView() { parts_.navigation.goToPrintStatusView(); }

void PrintTabView::setUndoControlsEnabled(bool enabled) {
  undoButton_->setEnabled(enabled);
  OptionView* toolbar = window_.optionView();
  // The toolbar has an Undo button of its own, which is kept the same as the tab's; either the
  // toolbar or its button may be absent. Redo below works alike.
  if (toolbar && toolbar->undoObjectManipulation()) toolbar->undoObjectManipulation()->setEnabled(enabled);
}

void PrintTabView::setRedoControlsEnabled(bool enabled) {
  redoButton_->setEnabled(enabled);
  OptionView* toolbar = window_.optionView();
  if (toolbar && toolbar->redoObjectManipulation()) toolbar->redoObjectManipulation()->setEnabled(enabled);
}

bool PrintTabView::deleteButtonEnabled() const {
  OptionView* toolbar = window_.optionView();
  // The answer is read from the toolbar's button, not from the tab's own Remove button; no toolbar
  // or no such button counts as disabled.
  return toolbar && toolbar->deleteButton() && toolbar->deleteButton()->isEnabled();
}

void PrintTabView::selectListRow(int row) { modelsList_->selectItemAtIndex(row); }

void PrintTabView::deselectListRows() { modelsList_->deselectAll(); }

void PrintTabView::reloadModelList() {
  QStringList names;
  const PrintTabModel& workspace = parts_.workspace;
  // A print file shows as its one row.
  for (const auto& model : workspace.globalListOfModels()) {
    // A null model still gets an empty row, so the list's row numbers stay equal to the positions
    // in the workspace's list.
    names.append(model ? model->description() : QString());
    if (workspace.isKorvoFileDisplayed()) break;
  }
  modelsList_->setModelNames(names);
  // refresh() writes to widgets that buildPrinters() creates; a reload before that only fills the
  // names.
  if (printButton_) refresh();
}
