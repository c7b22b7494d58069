/*
 * Builds the printer management page on first request and ties its widgets to a controller. Input
 * goes to the controller, whose changed signal runs showFace() to copy the current face back into
 * the widgets. Adding a printer by address takes a separate path: a dialog sends the address to
 * the printer search, and the search's own changed signal writes its text into the status label.
 * That path exists only when the context supplies a printer list.
 */
#include "app/ui/printers/SettingsView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/printers/AddPrinterSearch.h"
#include "app/logging/ObjectLogName.h"
#include "app/ui/printers/AddKorvoDialog.h"

namespace {
QString settingsViewText(const char* text) { return QCoreApplication::translate("SettingsView", text); }
}  // namespace

// The two pointers are copied out of the context here, in the initializer list, because the body
// moves the context into the controller and it must not be read after that.
SettingsView::SettingsView(SettingsViewController::Context context)
    : printers_(context.printers), alerts_(context.alerts) {
  controller_ = std::make_unique<SettingsViewController>(std::move(context));
  if (printers_) addPrinterSearch_ = std::make_unique<AddPrinterSearch>(*printers_);
  // This connection is made before the one for the log-in button in build(), so on each change
  // showFace() runs first and the button's text follows.
  QObject::connect(controller_.get(), &SettingsViewController::changed, controller_.get(), [this] { showFace(); });
}

// Both pointers are QPointers: a dialog or page that is already gone reads as null, and deleting
// null does nothing. The page is deleted here only while it has no parent; otherwise the parent
// deletes it.
SettingsView::~SettingsView() {
  delete addKorvoDialog_.data();
  if (view_ && !view_->parent()) delete view_.data();
}

QWidget* SettingsView::view() {
  if (!view_) {
    build();
    // Fills the new widgets from the controller's present face, since changes signalled before
    // build() were skipped.
    showFace();
  }
  return view_;
}

void SettingsView::initializeSettingsPage() { controller_->initializeSettingsPage(); }

void SettingsView::build() {
  view_ = new QWidget;
  view_->setObjectName(QStringLiteral("printerSettingsPage"));
  auto* layout = new QVBoxLayout(view_);

  auto* top = new QHBoxLayout;
  auto* back = new QPushButton(settingsViewText("Back"), view_);
  back->setToolTip(settingsViewText("Back"));
  qrn_setLogName(back, QStringLiteral("Back"));
  top->addWidget(back);
  top->addStretch();
  layout->addLayout(top);

  carousel_ = new PrinterCarouselView(view_);
  layout->addWidget(carousel_);

  auto* middle = new QHBoxLayout;
  left_ = new CartridgePieView(view_);
  right_ = new CartridgePieView(view_);
  auto* details = new QFormLayout;
  firmware_ = makePlainLabel(QStringLiteral("firmwareVersionText"), view_);
  serial_ = makePlainLabel(QStringLiteral("serialNumberText"), view_);
  wifi_ = makePlainLabel(QStringLiteral("wifiConnectionText"), view_);
  bluetooth_ = makePlainLabel(QStringLiteral("bluetoothConnectedText"), view_);
  renameField_ = new QLineEdit(view_);
  renameField_->setObjectName(QStringLiteral("renameKorvoTextField"));
  renameField_->setPlaceholderText(settingsViewText("New printer name"));
  details->addRow(settingsViewText("Firmware"), firmware_);
  details->addRow(settingsViewText("Serial number"), serial_);
  details->addRow(settingsViewText("Wi-Fi"), wifi_);
  details->addRow(settingsViewText("Bluetooth"), bluetooth_);
  details->addRow(settingsViewText("Rename"), renameField_);
  middle->addWidget(left_);
  middle->addLayout(details, 1);
  middle->addWidget(right_);
  layout->addLayout(middle, 1);

  auto* buttons = new QHBoxLayout;
  auto* discover = new QPushButton(settingsViewText("Discover"), view_);
  discover->setToolTip(settingsViewText("Look for printers on the network"));
  qrn_setLogName(discover, QStringLiteral("Discover Printers"));
  addButton_ = makePageButton(settingsViewText("Add a Korvo"), QStringLiteral("Add Korvo"), hover_, view_);
  addButton_->setObjectName(QStringLiteral("addAKorvoButton"));
  auto* order = makePageButton(settingsViewText("Order Material"), QStringLiteral("Order Material"), hover_, view_);
  auto* login = makePageButton(settingsViewText("Log In"), QStringLiteral("Log In Log Out"), hover_, view_);
  login->setObjectName(QStringLiteral("logInLogOutbutton"));
  logInLogOutText_ = makePlainLabel(QStringLiteral("logInLogOutText"), view_);
  // This label is in no layout and stays hidden, yet showFace() keeps its text current. The
  // visible text is that of the button itself.
  logInLogOutText_->hide();
  userName_ = makePlainLabel(QStringLiteral("userNameText"), view_);
  buttons->addWidget(discover);
  buttons->addWidget(addButton_);
  buttons->addWidget(order);
  buttons->addStretch();
  buttons->addWidget(userName_);
  buttons->addWidget(login);
  layout->addLayout(buttons);
  addKorvoStatus_ = makePlainLabel(QStringLiteral("addKorvoStatusText"), view_);
  addKorvoStatus_->setWordWrap(true);
  layout->addWidget(addKorvoStatus_);
  // Without a search the status label stays empty. The label is the context object, so the
  // connection ends when the page's widgets are destroyed.
  if (addPrinterSearch_) {
    QObject::connect(addPrinterSearch_.get(), &AddPrinterSearch::changed, addKorvoStatus_,
                     [this] { addKorvoStatus_->setText(addPrinterSearch_->text()); });
  }

  auto* bottom = new QHBoxLayout;
  unitsMenu_ = new QComboBox(view_);
  unitsMenu_->setObjectName(QStringLiteral("displayUnitsMenu"));
  // The order matters: the row number is what displayUnitsIndex() supplies and
  // displayUnitsClicked() receives, with MM as 0 and IN as 1.
  unitsMenu_->addItems({QStringLiteral("MM"), QStringLiteral("IN")});
  unitsMenu_->setToolTip(settingsViewText("Display units"));
  unitsMenu_->setCurrentIndex(controller_->displayUnitsIndex());
  version_ = makePlainLabel(QStringLiteral("versionText"), view_);
  auto* about = new QLabel(view_);
  const QUrl site = controller_->aboutLink();
  // Our own address, never outside text.
  about->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(site.toString(), site.host()));
  // Rich text is needed for the anchor to work as a link. The link target is the full URL, while
  // only its host is shown.
  about->setTextFormat(Qt::RichText);
  QFont font(QStringLiteral("Lucida Grande"));
  font.setPointSizeF(15.0);
  about->setFont(font);
  bottom->addWidget(new QLabel(settingsViewText("Units"), view_));
  bottom->addWidget(unitsMenu_);
  bottom->addStretch();
  bottom->addWidget(version_);
  bottom->addWidget(about);
  layout->addLayout(bottom);

  // The button is a local of build(), so the lambda keeps its own copy of the pointer; the fields
  // can be reached through this.
  QObject::connect(back, &QPushButton::clicked, view_, [this, back] {
    qrn_log(back);
    controller_->backClicked();
  });
  // The carousel only reports the wanted index, already wrapped round the list. Its title follows
  // when showFace() passes it the controller's index.
  QObject::connect(carousel_, &PrinterCarouselView::moved, view_, [this](int index, bool forward) {
    if (forward) {
      controller_->nextClicked(index);
    } else {
      controller_->previousClicked(index);
    }
  });
  QObject::connect(discover, &QPushButton::clicked, view_, [this, discover] {
    qrn_log(discover);
    controller_->discoverPrinters();
  });
  QObject::connect(addButton_, &QPushButton::clicked, view_, [this] {
    qrn_log(addButton_);
    addKorvoClicked();
  });
  QObject::connect(order, &QPushButton::clicked, view_, [this, order] {
    qrn_log(order);
    controller_->orderMaterial();
  });
  QObject::connect(login, &QPushButton::clicked, view_, [this, login] {
    qrn_log(login);
    controller_->logInLogOutClicked();
  });
  // Renaming happens on Return, not while typing. showFace() enables or disables the field but
  // does not write to it, so a refresh in the middle of typing keeps the text.
  QObject::connect(renameField_, &QLineEdit::returnPressed, view_, [this] {
    qrn_log(renameField_);
    controller_->renameKorvo(renameField_->text());
  });
  // activated comes only from a choice made by the user. The setCurrentIndex() calls in build()
  // and showFace() do not emit it, so showing the units cannot loop back into the controller.
  QObject::connect(unitsMenu_, &QComboBox::activated, view_,
                   [this](int index) { controller_->displayUnitsClicked(index); });
  // QLabel leaves links unopened by default and emits this signal instead, which lets the
  // controller do the opening.
  QObject::connect(about, &QLabel::linkActivated, view_, [this] {
    // The about link opens as the store page does, in the default browser.
    controller_->openAboutLink();
  });
  // The button is a local of build() and out of showFace()'s reach, so it gets its text and
  // tooltip through this second connection.
  QObject::connect(controller_.get(), &SettingsViewController::changed, login, [this, login] {
    login->setText(controller_->face().logInLogOutText);
    login->setToolTip(controller_->face().logInLogOutText);
  });
}

// Needs both printers_ and alerts_ to be set, as they are dereferenced for the dialog. Calling it
// before view() is allowed; the dialog then has no parent.
void SettingsView::addKorvoClicked() {
  // Each press makes a fresh dialog; the last one is kept.
  delete addKorvoDialog_.data();
  // Deleting the previous dialog first means at most one exists, and anything typed into it is
  // lost.
  addKorvoDialog_ = new AddKorvoDialog(*printers_, *alerts_, view_ ? view_->window() : nullptr);
  // Makes the dialog a window of its own despite its parent. The flag is set before show(),
  // because changing window flags hides a widget that is already visible.
  addKorvoDialog_->setWindowFlag(Qt::Window);
  if (addPrinterSearch_) {
    // The search is the context and is captured directly, so the connection does not depend on
    // this page object and ends when either the dialog or the search goes.
    QObject::connect(addKorvoDialog_, &AddKorvoDialog::addressSent, addPrinterSearch_.get(),
                     [search = addPrinterSearch_.get()](const QString& address) { search->searching(address); });
  }
  addKorvoDialog_->show();
}

// Copies the whole face each time instead of tracking what changed. It may be called at any
// moment: without a page it returns before touching a widget pointer.
void SettingsView::showFace() {
  if (!view_) return;
  const SettingsViewController::Face& face = controller_->face();
  carousel_->setItems(controller_->printerNames(), controller_->carouselIndex());
  left_->changeCartridgeView(face.cartridges[0]);
  right_->changeCartridgeView(face.cartridges[1]);
  firmware_->setText(face.firmwareVersion);
  serial_->setText(face.serialNumber);
  wifi_->setText(face.wifiConnection);
  bluetooth_->setText(face.bluetoothConnected);
  renameField_->setEnabled(face.renameEnabled);
  logInLogOutText_->setText(face.logInLogOutText);
  userName_->setText(face.userNameText);
  userName_->setToolTip(face.userNameToolTip);
  version_->setText(face.versionText);
  unitsMenu_->setCurrentIndex(controller_->displayUnitsIndex());
}
