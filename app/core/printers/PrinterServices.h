// The printers and what follows them, as the flows and models of the
// printers area and the areas above it are given them: the printers' port,
// the application's printer list, the print-job table and the questions.
// None is owned; a pointer left null is a thing the holder does without.
// Main thread only.
#pragma once

class IAlerts;
class PrintJobTable;
class PrinterListModel;
class Printers;

struct PrinterServices {
  Printers* printers = nullptr;
  PrinterListModel* printerList = nullptr;
  PrintJobTable* jobs = nullptr;
  IAlerts* alerts = nullptr;
};
