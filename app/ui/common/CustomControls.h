// Small controls of the main window's pages: a button with a plain
// rectangular border and the pointing-hand cursor, a button with a drawn
// arrow, a filled rounded view
// with a stroke, the dimming cover of a page that cannot load, a view that
// hides itself when clicked, a text link to a web site, and a popover that
// remembers two row numbers. Main thread only.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPointF>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

#include <functional>

#include "app/ui/common/BlockingViews.h"

class CustomBorderedButton : public QPushButton {
  Q_OBJECT
 public:
  explicit CustomBorderedButton(const QString& title = QString(), QWidget* parent = nullptr);
  QColor borderColor() const { return borderColor_; }
  void setBorderColor(const QColor& color);
  // Where the pointer entered the button last, in window coordinates.
  QPointF getClickCoordinates() const { return currentPoint_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  QColor borderColor_ = Qt::white;
  QPointF currentPoint_;
};

// A button that pages back or forward: its arrow is a chevron drawn in the
// colour the button's words have in its state, of the same size and stroke
// whatever the face (a "<" or ">" of some faces is too thin to read once
// dimmed). Its tooltip names it, for screen readers too.
class ArrowButton : public QPushButton {
  Q_OBJECT
 public:
  enum class Direction { Back, Forward };
  ArrowButton(Direction direction, const QString& toolTip, QWidget* parent = nullptr);
  Direction direction() const { return direction_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Direction direction_;
};

// One rounded rectangle, filled then stroked; the rectangle starts half a
// point inside the stroke at the top left and is one point narrower.
class ColoredView : public QWidget {
  Q_OBJECT
 public:
  explicit ColoredView(QWidget* parent = nullptr);
  QColor fillColor = Qt::darkGray;
  QColor strokeColor;  // none by default
  double strokeWidth = 0;
  double cornerRadius = 0;
  // The rectangle drawn, for the view's current size.
  QRectF drawnRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Black at 90 % over a page; it takes every click.
class CustomDisconnectView : public ClickSwallowingView {
  Q_OBJECT
 public:
  explicit CustomDisconnectView(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Hides itself when clicked.
class CloseOnTapView : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// The web site addresses the text links show (settings of the program).
struct TextLinkSites {
  QUrl product;  // the program's own site
  QUrl maker;    // the maker's site
};

// A web site address shown as a link with the pointing-hand cursor; a
// click opens it in the user's browser (web addresses only). The field
// with the product identifier shows the product's site, small and
// selectable; any other shows the maker's site, large and not selectable.
class TextLinkHover : public QLabel {
  Q_OBJECT
 public:
  static inline const QString kProductLinkIdentifier = QStringLiteral("_NS:54");
  TextLinkHover(const QString& identifier, const TextLinkSites& sites, std::function<void(const QUrl&)> openInBrowser,
                QWidget* parent = nullptr);
  QUrl link() const { return link_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QUrl link_;
  std::function<void(const QUrl&)> openInBrowser_;
};

// A popover's two row numbers; no behaviour of their own.
struct CustomPopover {
  qint64 row = 0;
  qint64 prerow = 0;
};
