// The print tab's list of the models loaded in its 3D view, one row per
// model in load order. A click on a row toggles that model's selection
// without any modifier key; selected rows are bold and dark grey, the
// others semibold and grey. The keyboard never changes the selection.
#pragma once

#include <QListWidget>

#include <functional>

class SelectedModelsTableView : public QListWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 30;

  struct Delegate {
    // A row was added to the selection.
    std::function<void(int row)> mouseeDown;
    // A row was taken out of it; the number of rows still selected.
    std::function<void(int row, int selectedCount)> deselectObjectAtIndex;
    // Whether rows can be chosen at all (not while a print file is shown).
    std::function<bool(int row)> shouldSelectRow;
  };

  explicit SelectedModelsTableView(QWidget* parent = nullptr);
  void setCustomDelegate(Delegate delegate) { delegate_ = std::move(delegate); }

  // Replaces the rows with these names.
  void setModelNames(const QStringList& names);
  // Adds the row to the selection with the selected look; nobody is told.
  void selectItemAtIndex(int row);
  // Every row gets the unselected look; the selection stays.
  void deselectHighlightedItems();
  // Nothing selected and nothing highlighted.
  void deselectAll();
  bool isRowHighlighted(int row) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void setRowLook(int row, bool selected);
  Delegate delegate_;
};
