/*
 * Shows the controller's fields in labels that are found by object name, and passes button clicks
 * on to the controller. Whenever the controller emits changed, showFields copies all the values
 * into the labels. The names in the constructor's table and in showFields must therefore agree.
 * The address dialog belongs to the surrounding window, so this view tracks it with a QPointer and
 * deletes it itself.
 */
#include "app/ui/printers/KorvoInfoView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/logging/ObjectLogName.h"
#include "app/ui/printers/AddKorvoDialog.h"
#include "app/ui/printers/PrinterPageWidgets.h"

// The context is copied into the controller, not moved, because its printers pointer is read again
// right after for the address dialog.
KorvoInfoView::KorvoInfoView(KorvoInfoViewController::Context context, IAlerts& alerts, QWidget* parent)
    : QWidget(parent), controller_(context), printers_(context.printers), alerts_(alerts) {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  const std::pair<const char*, QString> rows[] = {{"printername", tr("Name")},
                                                  {"serialNumber", tr("Serial number")},
                                                  {"firmwareVersionValue", tr("Firmware")},
                                                  {"partFanStatus", tr("Part fan")},
                                                  {"printJetFanStatus", tr("Print-jet fan")},
                                                  {"leftPrintJetTemp", tr("Left print jet")},
                                                  {"rightPrintJetTemp", tr("Right print jet")},
                                                  {"wifi", tr("Wi-Fi")},
                                                  {"bluetooth", tr("Bluetooth")}};
  // The first part of each pair is the name that field() looks up later; the second is the
  // translated caption the user sees.
  for (const auto& [name, title] : rows) form->addRow(title, makePlainLabel(QLatin1String(name), this));
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  updateFirmware_ = new QPushButton(tr("Update Firmware"), this);
  updateFirmware_->setToolTip(tr("Open the firmware page"));
  qrn_setLogName(updateFirmware_, QStringLiteral("Update Firmware"));
  refresh_ = new QPushButton(tr("Refresh Printers"), this);
  refresh_->setToolTip(tr("Look for printers again"));
  qrn_setLogName(refresh_, QStringLiteral("Refresh Printers"));
  enterIp_ = new QPushButton(tr("Enter IP"), this);
  enterIp_->setToolTip(tr("Add a printer by its address"));
  qrn_setLogName(enterIp_, QStringLiteral("Enter IP Manually"));
  buttons->addWidget(updateFirmware_);
  buttons->addWidget(refresh_);
  buttons->addWidget(enterIp_);
  layout->addLayout(buttons);

  connect(updateFirmware_, &QPushButton::clicked, this, [this] {
    qrn_log(updateFirmware_);
    controller_.firmwareUpdateAction();
  });
  connect(refresh_, &QPushButton::clicked, this, [this] {
    qrn_log(refresh_);
    controller_.refreshPrinterAction();
  });
  connect(enterIp_, &QPushButton::clicked, this, [this] {
    qrn_log(enterIp_);
    // A second click replaces the earlier dialog, with whatever was typed in it, so at most one
    // exists. If there is none the pointer is null and the delete does nothing.
    delete addKorvoDialog_.data();
    // The window is the parent, not this view, so the dialog doesn't disappear when only the view
    // is hidden.
    addKorvoDialog_ = new AddKorvoDialog(*printers_, alerts_, window());
    // Done before show, since changing the window flags hides a widget that is already visible.
    addKorvoDialog_->setWindowFlag(Qt::Window);
    addKorvoDialog_->show();
    controller_.manuallyEnterIpAction();
  });
  // The labels aren't filled here; they get their values with the first changed signal after this.
  connect(&controller_, &KorvoInfoViewController::changed, this, &KorvoInfoView::showFields);
}

// The window would otherwise keep the dialog alive after this view. If the window has already
// deleted it, the QPointer is null and nothing is deleted twice.
KorvoInfoView::~KorvoInfoView() { delete addKorvoDialog_.data(); }

// Searches the child labels at every call and gives null when no label has that name.
QLabel* KorvoInfoView::field(const char* objectName) const { return findChild<QLabel*>(QLatin1String(objectName)); }

void KorvoInfoView::showFields() {
  const KorvoInfoViewController::Fields& f = controller_.fields();
  // The pointers lead into the controller's own fields and are used only within this call, so no
  // strings are copied to build the table.
  const std::pair<const char*, const QString*> values[] = {{"printername", &f.printerName},
                                                           {"serialNumber", &f.serialNumber},
                                                           {"firmwareVersionValue", &f.firmwareVersion},
                                                           {"partFanStatus", &f.partFanStatus},
                                                           {"printJetFanStatus", &f.printJetFanStatus},
                                                           {"leftPrintJetTemp", &f.leftPrintJetTemp},
                                                           {"rightPrintJetTemp", &f.rightPrintJetTemp},
                                                           {"wifi", &f.wifi},
                                                           {"bluetooth", &f.bluetooth}};
  for (const auto& [name, value] : values) {
    // A name without a label is skipped without notice, so a new field needs a row in both tables
    // to show up.
    if (QLabel* label = field(name)) label->setText(*value);
  }
}
