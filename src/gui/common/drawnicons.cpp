#include "drawnicons.h"

#include <algorithm>

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPolygonF>
#include <QWidget>

namespace app {

namespace {

// Every picture is laid out on a 32 x 32 canvas and scaled to the rectangle asked for,
// so a 16-pixel menu entry and a 32-pixel ribbon button show the same shapes, each
// filling its room.
constexpr double kCanvas = 32.0;
constexpr double kStroke = 2.4;

QPainterPath TagShape(const QRectF& r) {
  // A luggage tag pointing left, its eyelet near the point.
  QPainterPath path;
  const double tip = r.height() / 2;
  path.moveTo(r.left(), r.center().y());
  path.lineTo(r.left() + tip, r.top());
  path.lineTo(r.right(), r.top());
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left() + tip, r.bottom());
  path.closeSubpath();
  return path;
}

void DrawFolder(QPainter& p, const QRectF& r) {
  // A folder's back with its tab.
  QPainterPath back;
  back.moveTo(r.left(), r.bottom());
  back.lineTo(r.left(), r.top());
  back.lineTo(r.left() + r.width() * 0.38, r.top());
  back.lineTo(r.left() + r.width() * 0.48, r.top() + r.height() * 0.18);
  back.lineTo(r.right(), r.top() + r.height() * 0.18);
  back.lineTo(r.right(), r.bottom());
  back.closeSubpath();
  p.drawPath(back);
}

void Paint(QPainter& p, TDrawnIcon kind, const QColor& ink) {
  QPen pen(ink, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const auto fill = [&p, &ink] {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
  };
  switch (kind) {
    case TDrawnIcon::diOpenFolder: {
      // The back of the folder and its front flap swung open towards the viewer.
      QPainterPath back;
      back.moveTo(5, 26);
      back.lineTo(3, 7);
      back.lineTo(11, 7);
      back.lineTo(13.5, 10);
      back.lineTo(25, 10);
      back.lineTo(25, 14);
      p.drawPath(back);
      p.drawPolygon(QPolygonF({QPointF(5, 26), QPointF(9, 14), QPointF(30, 14), QPointF(26, 26)}));
      break;
    }
    case TDrawnIcon::diSelectSkin: {
      // A painter's palette: the board with its thumb hole and three dabs of paint.
      QPainterPath board;
      board.addEllipse(QRectF(3, 5, 26, 22));
      QPainterPath hole;
      hole.addEllipse(QRectF(17, 17, 6, 5));
      p.drawPath(board);
      p.drawPath(hole);
      fill();
      for (const QPointF& dab : {QPointF(10, 12), QPointF(17, 10.5), QPointF(9, 20)})
        p.drawEllipse(dab, 2.6, 2.6);
      break;
    }
    case TDrawnIcon::diWebsite: {
      // A globe: its outline, a meridian and three parallels.
      p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
      p.drawEllipse(QPointF(16, 16), 5.5, 12.5);
      p.drawLine(QPointF(3.5, 16), QPointF(28.5, 16));
      p.drawLine(QPointF(6, 9.5), QPointF(26, 9.5));
      p.drawLine(QPointF(6, 22.5), QPointF(26, 22.5));
      break;
    }
    case TDrawnIcon::diGetTags: {
      // A file name's lines turning into a tag: lines, an arrow, the tag.
      p.drawLine(QPointF(3, 6), QPointF(14, 6));
      p.drawLine(QPointF(3, 11), QPointF(10, 11));
      p.drawLine(QPointF(6, 14), QPointF(6, 22));
      p.drawPolyline(QPolygonF({QPointF(3, 19), QPointF(6, 22.5), QPointF(9, 19)}));
      p.drawPath(TagShape(QRectF(11, 15, 19, 13)));
      fill();
      p.drawEllipse(QPointF(17.5, 21.5), 1.8, 1.8);
      break;
    }
    case TDrawnIcon::diNumberingTracks: {
      // A numbered list: 1, 2, 3 down the left, a line of text beside each.
      QFont font;
      font.setPixelSize(10);
      font.setBold(true);
      p.setFont(font);
      for (int i = 0; i < 3; ++i) {
        const double y = 4 + i * 9.5;
        p.drawText(QRectF(1, y - 1, 9, 10), Qt::AlignCenter, QString::number(i + 1));
        p.drawLine(QPointF(13, y + 4.5), QPointF(29, y + 4.5));
      }
      break;
    }
    case TDrawnIcon::diSearchSubfolders: {
      // A folder with two folders under it on the branches of a tree.
      DrawFolder(p, QRectF(3, 3, 13, 9));
      p.drawPolyline(QPolygonF({QPointF(7, 12), QPointF(7, 25.5), QPointF(14, 25.5)}));
      p.drawLine(QPointF(7, 17.5), QPointF(14, 17.5));
      DrawFolder(p, QRectF(15, 14, 13, 7.5));
      DrawFolder(p, QRectF(15, 22, 13, 7.5));
      break;
    }
    case TDrawnIcon::diPasteTag: {
      // A clipboard with its clip, and a tag on it.
      p.drawRoundedRect(QRectF(5, 5, 22, 25), 2.5, 2.5);
      p.drawRoundedRect(QRectF(11, 2.5, 10, 5), 1.5, 1.5);
      p.drawPath(TagShape(QRectF(9, 13, 15, 11)));
      fill();
      p.drawEllipse(QPointF(14.5, 18.5), 1.6, 1.6);
      break;
    }
    case TDrawnIcon::diPlay:
      fill();
      p.drawPolygon(QPolygonF({QPointF(8, 4), QPointF(27, 16), QPointF(8, 28)}));
      break;
    case TDrawnIcon::diPause:
      fill();
      p.drawRoundedRect(QRectF(7, 5, 6.5, 22), 1.5, 1.5);
      p.drawRoundedRect(QRectF(18.5, 5, 6.5, 22), 1.5, 1.5);
      break;
    case TDrawnIcon::diStop:
      fill();
      p.drawRoundedRect(QRectF(6, 6, 20, 20), 2, 2);
      break;
    case TDrawnIcon::diPrevious:
      fill();
      p.drawRect(QRectF(5, 6, 3.5, 20));
      p.drawPolygon(QPolygonF({QPointF(27, 6), QPointF(10, 16), QPointF(27, 26)}));
      break;
    case TDrawnIcon::diNext:
      fill();
      p.drawPolygon(QPolygonF({QPointF(5, 6), QPointF(22, 16), QPointF(5, 26)}));
      p.drawRect(QRectF(23.5, 6, 3.5, 20));
      break;
  }
}

class TDrawnIconEngine : public QIconEngine {
 public:
  TDrawnIconEngine(TDrawnIcon kind, const QWidget* inkSource)
      : Kind_(kind), InkSource_(const_cast<QWidget*>(inkSource)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    QColor ink = Qt::black;
    if (InkSource_) {
      const QPalette palette = InkSource_->palette();
      ink = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
    }
    // A square in the middle of the rectangle: the shapes keep their proportions.
    const int side = std::min(rect.width(), rect.height());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
    painter->scale(side / kCanvas, side / kCanvas);
    Paint(*painter, Kind_, ink);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
  QIconEngine* clone() const override { return new TDrawnIconEngine(Kind_, InkSource_); }
  QString key() const override { return QStringLiteral("sonivex-drawn"); }

 private:
  TDrawnIcon Kind_;
  QPointer<QWidget> InkSource_;  // read only
};

}  // namespace

QIcon DrawnIcon(TDrawnIcon kind, const QWidget* inkSource) { return QIcon(new TDrawnIconEngine(kind, inkSource)); }

}  // namespace app
