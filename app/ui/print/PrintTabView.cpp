#include "app/ui/print/PrintTabView.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/shell/AppDelegate.h"
#include "app/ports/ShelfRepository.h"

namespace {

// One printer per row: its name, the sentence of its state and its
// cartridges, one line each.
class PrinterRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    QStringList lines{index.data(PrinterListModel::NameRole).toString()};
    for (const int role : {PrinterListModel::StateTextRole, PrinterListModel::CartridgesTextRole}) {
      const QString line = index.data(role).toString();
      if (!line.isEmpty()) lines.append(line);
    }
    option->text = lines.join(QLatin1Char('\n'));
  }
};

}  // namespace

PrintTabView::PrintTabView(AppDelegate& delegate, QWidget* parent) : QWidget(parent), delegate_(delegate) {
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(tr("Printers"), this);
  layout->addWidget(heading);
  printerList_ = new QListView(this);
  printerList_->setObjectName(QStringLiteral("printerList"));
  printerList_->setModel(&delegate_.printers());
  printerList_->setItemDelegate(new PrinterRowDelegate(printerList_));
  printerList_->setSelectionMode(QAbstractItemView::SingleSelection);
  printerList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(printerList_, 1);
  printFileLabel_ = new QLabel(this);
  printFileLabel_->setObjectName(QStringLiteral("printFileLabel"));
  printFileLabel_->setTextFormat(Qt::PlainText);
  layout->addWidget(printFileLabel_);
  sendButton_ = new QPushButton(tr("Send to printer"), this);
  sendButton_->setObjectName(QStringLiteral("sendButton"));
  sendButton_->setToolTip(tr("Send the print file to the chosen printer"));
  layout->addWidget(sendButton_);
  transferReport_ = new QLabel(this);
  transferReport_->setObjectName(QStringLiteral("transferReport"));
  transferReport_->setTextFormat(Qt::PlainText);
  layout->addWidget(transferReport_);

  PrinterListModel& printers = delegate_.printers();
  connect(printerList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) delegate_.printers().setCurrentPrinterIndex(current.row());
          });
  connect(&printers, &PrinterListModel::currentPrinterChanged, this, [this] { showCurrentPrinter(); });
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(&printers, signal, this, [this] { refresh(); });
  }
  connect(&printers, &QAbstractItemModel::dataChanged, this, [this] { refresh(); });
  connect(&printers, &QAbstractItemModel::modelReset, this, [this] { refresh(); });
  connect(&delegate_.printTab(), &PrintTabViewController::changed, this, [this] { refresh(); });
  connect(sendButton_, &QPushButton::clicked, this, [this] { delegate_.printTab().startKorvoFileTransfer(); });
  refresh();
}

void PrintTabView::showCurrentPrinter() {
  const int row = delegate_.printers().currentPrinterIndex();
  const QModelIndex index = delegate_.printers().index(row);
  if (index.isValid() && printerList_->currentIndex() != index) printerList_->setCurrentIndex(index);
  refresh();
}

void PrintTabView::refresh() {
  const PrintTabViewController& printTab = delegate_.printTab();
  QString printFile;
  for (const auto& model : printTab.modelsInView()) {
    if (model->isKorvoFile) printFile = model->modelFileName;
  }
  printFileLabel_->setText(printFile.isEmpty() ? tr("Choose a print file on the shelf to print it.")
                                               : tr("Print file: %1").arg(printFile));
  const auto printer = delegate_.printers().currentPrinterModel();
  sendButton_->setEnabled(!printFile.isEmpty() && printer && !printer->isOffline &&
                          printTab.isFileTransferComplete());
  transferReport_->setText(printTab.transferReport());
  setDisabled(printTab.controlsHidden());
}
