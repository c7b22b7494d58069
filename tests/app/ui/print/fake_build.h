// Test support: a Korvo 3 on the fake network builds a print file from the
// shelf, moved there by the application's own print job machine as a real
// build is (found, sent, arrived, glue confirmed, building), and made its
// current printer. The file's front picture is a real image, so the tab
// shows the build's progress picture at its full size.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QString>

#include <memory>

#include "app/core/print/PrintJobMachine.h"
#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/shell/AppDelegate.h"
#include "app/ports/Alerts.h"
#include "app/ports/Printers.h"
#include "app/ports/StoreEntities.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/launch_fixture.h"

namespace fake_build {

// With red ABS on the left and white PLA on the right.
inline PrinterSnapshot korvo(int index, int state) {
  PrinterSnapshot printer = FakePrinters::korvo3(index, state);
  printer.cartridges = {{true, 1, 0, 132, 80}, {true, 2, 1, 86, 60}};
  return printer;
}

// A front picture the model fills whole, in blue.
inline QImage wholeFront() {
  QImage front(400, 400, QImage::Format_ARGB32);
  front.fill(QColor(0x30, 0x60, 0xC0));
  return front;
}

// True once the printer builds, `percent` done, with `front` as the print
// file's front picture (each step that fails says so).
inline bool startBuild(LaunchFixture& launch, AppDelegate& delegate, const QString& folder, int percent, int index = 3,
                       const QImage& front = wholeFront()) {
  launch.printers.raise(2002, korvo(index, 0));
  PrinterListModel& printers = delegate.printers();
  if (printers.rowOfDevice(index) < 0) {
    ADD_FAILURE() << "the printer was not listed";
    return false;
  }
  const QString picture = folder + QStringLiteral("/cube_front.png");
  if (!front.save(picture)) {
    ADD_FAILURE() << "no picture";
    return false;
  }
  QFile printFile(folder + QStringLiteral("/cube.korvo3"));
  if (!printFile.open(QIODevice::WriteOnly) || printFile.write("print file") < 0) {
    ADD_FAILURE() << "no print file";
    return false;
  }
  printFile.close();
  auto file = std::make_shared<QRNModel>();
  file->modelFileName = QStringLiteral("cube.korvo3");
  file->modelPath = folder + QStringLiteral("/cube.korvo3");
  file->frontViewThumbnailPath = picture;
  file->isKorvoFile = true;
  PrintJobMachine& machine = delegate.printJobMachine();
  if (!machine.sendShelfFile(index, file)) {
    ADD_FAILURE() << "the file was not sent";
    return false;
  }
  // Arrived; the glue prompt is confirmed.
  launch.questions.answers = {IAlerts::kFirstButton};
  launch.printers.raise(3004, korvo(index, 0));
  QCoreApplication::processEvents();
  const auto job = delegate.printJobs().value(index);
  if (!job || !job->printStarted) {
    ADD_FAILURE() << "no build started, the machine is in state " << static_cast<int>(machine.state(index));
    return false;
  }
  PrinterSnapshot building = korvo(index, 7);
  building.buildStatus.percentComplete = percent;
  building.buildStatus.timeRemaining = 3600;
  launch.printers.raise(2000, building);
  launch.printers.raise(2500, building);
  launch.printers.raise(2504, building);
  printers.setCurrentPrinterIndex(printers.rowOfDevice(index));
  if (!printjob::isBuilding(machine.state(index))) {
    ADD_FAILURE() << "not building, the machine is in state " << static_cast<int>(machine.state(index));
    return false;
  }
  return true;
}

}  // namespace fake_build
