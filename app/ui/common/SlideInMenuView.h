// What the slide-in panels share: a one-column list filling the panel, the
// panel's shown flag, and a press outside the list's rows, which the menu
// hears as a mouse-down (its delegate then slides the panel out).
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class QListWidget;
class QListWidgetItem;

class SlideInMenuView : public QWidget {
 public:
  bool isDisplayed() const { return isDisplayed_; }
  void setIsDisplayed(bool displayed) { isDisplayed_ = displayed; }

 protected:
  // How one row looks. Page texts are plain text; a list item never reads
  // markup.
  struct Row {
    QString text;
    int height = 0;
    bool selectable = false;
    bool group = false;  // shown bold
    QIcon icon;
    QString identifier;
    bool checked = false;
  };

  explicit SlideInMenuView(QWidget* parent);

  QListWidget* table() const { return table_; }
  // Makes count rows anew and shows each.
  void showRows(int count);
  // Shows the row again, if the list has it.
  void showRow(int row);
  static void applyRow(QListWidgetItem& item, const Row& look);

  virtual Row rowLook(int row) = 0;
  virtual void rowClicked(QListWidgetItem* item) = 0;
  virtual void menuMouseDown() = 0;

  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QListWidget* table_ = nullptr;  // owned by the widget tree
  bool isDisplayed_ = false;
};
