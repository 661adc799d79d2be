// Draws the Sonivex application icon: a price tag with a pair of beamed eighth notes.
// One description of the shapes feeds both outputs, the scalable SVG and the PNG
// sizes of the freedesktop icon theme, so the two never drift apart. The PNGs are
// drawn with QPainter rather than rendered from the SVG so that the small sizes can
// leave out details (the eyelet, the shadow) that would only blur at 16 or 32 pixels.
//
// Usage: makeicons OUTPUT_FOLDER   (writes sonivex.svg and sonivex-<size>.png)
//        makeicons --spin-arrows OUTPUT_FOLDER   (the skins' spin box arrows)

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QTextStream>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Everything is laid out on a 256 x 256 canvas.
constexpr double kCanvas = 256.0;

// The tag, before it is turned: pointing right, centred on the origin, its body from
// x = -86 to the shoulders at x = 84, its tip at x = 150. Turned by 45 degrees about the
// canvas centre it runs from the lower left to the upper right, the direction in which
// a beamed pair of notes is widest.
struct Corner {
  QPointF at;
  double radius;
};
const std::vector<Corner> kTagCorners = {
    {{150, 0}, 12}, {{84, 64}, 12}, {{-86, 64}, 16}, {{-86, -64}, 16}, {{84, -64}, 12}};
const QPointF kHoleLocal{106, 0};
constexpr double kHoleRadius = 12;
constexpr double kEyeletRadius = 17;
constexpr double kEyeletWidth = 8;
constexpr double kOutlineWidth = 6;

// The notes, upright, in canvas coordinates.
struct Head {
  QPointF centre;
};
const Head kHeads[] = {{{100, 162}}, {{156, 148}}};
constexpr double kHeadRx = 17, kHeadRy = 12.5, kHeadAngle = -22;
const QRectF kStems[] = {QRectF(108, 84, 8, 76), QRectF(164, 70, 8, 76)};
const QPolygonF kBeam =
    QPolygonF({QPointF(108, 84), QPointF(172, 70), QPointF(172, 92), QPointF(108, 106)});
const QPointF kShadowOffset{2.5, 3.5};
const QPointF kNoteCentre{128, 122};

const QColor kFillTop("#ffb347");
const QColor kFillBottom("#ef6418");
const QColor kOutline("#8f3a08");
const QColor kEyelet("#ffe2bd");
const QColor kNote("#ffffff");
const QColor kShadow(110, 35, 0, 90);

QPointF Turned(QPointF p) {
  const double c = std::cos(-M_PI / 4), s = std::sin(-M_PI / 4);
  return {kCanvas / 2 + p.x() * c - p.y() * s, kCanvas / 2 + p.x() * s + p.y() * c};
}

QPointF Toward(QPointF from, QPointF to, double distance) {
  const QPointF d = to - from;
  const double length = std::hypot(d.x(), d.y());
  return from + d * (distance / length);
}

// The tag outline in canvas coordinates, every corner rounded with a quadratic curve,
// and the hole as a second subpath (even-odd fill, so it is cut out).
QPainterPath TagPath(bool withHole) {
  QPainterPath path;
  const size_t n = kTagCorners.size();
  for (size_t i = 0; i < n; ++i) {
    const Corner& prev = kTagCorners[(i + n - 1) % n];
    const Corner& here = kTagCorners[i];
    const Corner& next = kTagCorners[(i + 1) % n];
    const QPointF in = Turned(Toward(here.at, prev.at, here.radius));
    const QPointF out = Turned(Toward(here.at, next.at, here.radius));
    if (i == 0)
      path.moveTo(in);
    else
      path.lineTo(in);
    path.quadTo(Turned(here.at), out);
  }
  path.closeSubpath();
  if (withHole) path.addEllipse(Turned(kHoleLocal), kHoleRadius, kHoleRadius);
  path.setFillRule(Qt::OddEvenFill);
  return path;
}

QString Num(double v) {
  QString s = QString::number(std::round(v * 100) / 100, 'f', 2);
  while (s.endsWith(QLatin1Char('0'))) s.chop(1);
  if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  return s;
}

QString Pt(QPointF p) {
  return Num(p.x()) + QLatin1Char(' ') + Num(p.y());
}

// The outline as SVG path data, written from the same corner list as TagPath.
QString TagPathData() {
  QString d;
  const size_t n = kTagCorners.size();
  for (size_t i = 0; i < n; ++i) {
    const Corner& prev = kTagCorners[(i + n - 1) % n];
    const Corner& here = kTagCorners[i];
    const Corner& next = kTagCorners[(i + 1) % n];
    d += (i == 0 ? QStringLiteral("M") : QStringLiteral(" L")) +
         Pt(Turned(Toward(here.at, prev.at, here.radius)));
    d += QStringLiteral(" Q") + Pt(Turned(here.at)) + QLatin1Char(' ') +
         Pt(Turned(Toward(here.at, next.at, here.radius)));
  }
  d += QStringLiteral(" Z");
  const QPointF h = Turned(kHoleLocal);
  const QString r = Num(kHoleRadius);
  // The hole as two half circles.
  d += QStringLiteral(" M") + Pt(h - QPointF(kHoleRadius, 0)) + QStringLiteral(" A") + r +
       QLatin1Char(' ') + r + QStringLiteral(" 0 1 0 ") + Pt(h + QPointF(kHoleRadius, 0)) +
       QStringLiteral(" A") + r + QLatin1Char(' ') + r + QStringLiteral(" 0 1 0 ") +
       Pt(h - QPointF(kHoleRadius, 0)) + QStringLiteral(" Z");
  return d;
}

QString NoteSvg(const QColor& fill, QPointF offset) {
  QString s;
  QTextStream out(&s);
  out << "  <g fill=\"" << fill.name() << '"';
  if (fill.alpha() != 255) out << " fill-opacity=\"" << Num(fill.alphaF()) << '"';
  out << ">\n";
  for (const Head& h : kHeads) {
    const QPointF c = h.centre + offset;
    out << "    <ellipse cx=\"" << Num(c.x()) << "\" cy=\"" << Num(c.y()) << "\" rx=\""
        << Num(kHeadRx) << "\" ry=\"" << Num(kHeadRy) << "\" transform=\"rotate(" << Num(kHeadAngle)
        << ' ' << Num(c.x()) << ' ' << Num(c.y()) << ")\"/>\n";
  }
  for (const QRectF& r : kStems)
    out << "    <rect x=\"" << Num(r.x() + offset.x()) << "\" y=\"" << Num(r.y() + offset.y())
        << "\" width=\"" << Num(r.width()) << "\" height=\"" << Num(r.height()) << "\"/>\n";
  out << "    <polygon points=\"";
  for (int i = 0; i < kBeam.size(); ++i) {
    const QPointF p = kBeam[i] + offset;
    out << (i ? " " : "") << Num(p.x()) << ',' << Num(p.y());
  }
  out << "\"/>\n  </g>\n";
  return s;
}

QString Svg() {
  QString s;
  QTextStream out(&s);
  const QPointF h = Turned(kHoleLocal);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!-- Sonivex application icon: a price tag carrying a pair of beamed notes.\n"
      << "     Written by scripts/make-icons together with the PNG sizes; edit the shapes there. "
         "-->\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 "
         "256\">\n"
      << "  <title>Sonivex</title>\n"
      << "  <defs>\n"
      << "    <linearGradient id=\"tagFill\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"22\" "
         "x2=\"0\" y2=\"234\">\n"
      << "      <stop offset=\"0\" stop-color=\"" << kFillTop.name() << "\"/>\n"
      << "      <stop offset=\"1\" stop-color=\"" << kFillBottom.name() << "\"/>\n"
      << "    </linearGradient>\n"
      << "  </defs>\n"
      << "  <path d=\"" << TagPathData()
      << "\" fill=\"url(#tagFill)\" fill-rule=\"evenodd\" stroke=\"" << kOutline.name()
      << "\" stroke-width=\"" << Num(kOutlineWidth) << "\" stroke-linejoin=\"round\"/>\n"
      << "  <circle cx=\"" << Num(h.x()) << "\" cy=\"" << Num(h.y()) << "\" r=\""
      << Num(kEyeletRadius) << "\" fill=\"none\" stroke=\"" << kEyelet.name()
      << "\" stroke-width=\"" << Num(kEyeletWidth) << "\"/>\n"
      << NoteSvg(kShadow, kShadowOffset) << NoteSvg(kNote, {0, 0}) << "</svg>\n";
  return s;
}

void DrawNote(QPainter& p, const QColor& colour, QPointF offset) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  for (const Head& h : kHeads) {
    p.save();
    p.translate(h.centre + offset);
    p.rotate(kHeadAngle);
    p.drawEllipse(QPointF(0, 0), kHeadRx, kHeadRy);
    p.restore();
  }
  for (const QRectF& r : kStems) p.drawRect(r.translated(offset));
  p.drawPolygon(kBeam.translated(offset));
}

QImage Render(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double scale = size / kCanvas;
  p.scale(scale, scale);
  // Small sizes keep only what still reads: the shape, its outline and the notes.
  const bool detailed = size >= 48;
  QLinearGradient fill(0, 22, 0, 234);
  fill.setColorAt(0, kFillTop);
  fill.setColorAt(1, kFillBottom);
  // An outline under one pixel wide vanishes into the anti-aliasing.
  const double outline = std::max(kOutlineWidth, 1.0 / scale);
  p.setPen(QPen(kOutline, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(TagPath(size >= 32));
  if (detailed) {
    p.setPen(QPen(kEyelet, kEyeletWidth));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(Turned(kHoleLocal), kEyeletRadius, kEyeletRadius);
    DrawNote(p, kShadow, kShadowOffset);
  }
  // At the smallest sizes the notes are drawn larger, or they blur into a white spot.
  const double noteScale = size <= 16 ? 1.25 : size <= 32 ? 1.12 : 1.0;
  p.translate(kNoteCentre);
  p.scale(noteScale, noteScale);
  p.translate(-kNoteCentre);
  DrawNote(p, kNote, {0, 0});
  p.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

// The spin boxes' up and down arrows of the skins, one pair per colour a skin draws them
// in (its text colour and its disabled text colour). A style sheet can style the arrows
// only with a picture, and a skin that styles a spin box's frame loses the style's own
// arrows. Drawn at twice the size the sheets show them, for high-density screens.
const char* const kArrowColours[] = {"d8dadf", "6b7079", "1f2328", "80868f", "ffffff", "b0b0b0"};

QImage Arrow(bool up, const QColor& colour) {
  QImage image(18, 10, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  const QPolygonF triangle = up ? QPolygonF({QPointF(1, 9.5), QPointF(9, 0.5), QPointF(17, 9.5)})
                                : QPolygonF({QPointF(1, 0.5), QPointF(9, 9.5), QPointF(17, 0.5)});
  painter.drawPolygon(triangle);
  return image;
}

int WriteArrows(const QDir& out) {
  for (const char* colour : kArrowColours)
    for (const bool up : {true, false}) {
      const QString name = out.filePath(QStringLiteral("%1-%2.png").arg(up ? "up" : "down", colour));
      if (!Arrow(up, QColor(QStringLiteral("#") + QLatin1String(colour))).save(name, "PNG")) {
        std::fprintf(stderr, "makeicons: cannot write %s\n", qPrintable(name));
        return 1;
      }
    }
  return 0;
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--spin-arrows") == 0) {
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!out.exists() && !QDir().mkpath(out.path())) return 1;
    return WriteArrows(out);
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: makeicons OUTPUT_FOLDER | makeicons --spin-arrows OUTPUT_FOLDER\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.exists() && !QDir().mkpath(out.path())) {
    std::fprintf(stderr, "makeicons: cannot create %s\n", argv[1]);
    return 1;
  }
  QFile svg(out.filePath(QStringLiteral("sonivex.svg")));
  if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) || svg.write(Svg().toUtf8()) < 0) {
    std::fprintf(stderr, "makeicons: cannot write %s\n", qPrintable(svg.fileName()));
    return 1;
  }
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const QString name = out.filePath(QStringLiteral("sonivex-%1.png").arg(size));
    if (!Render(size).save(name, "PNG")) {
      std::fprintf(stderr, "makeicons: cannot write %s\n", qPrintable(name));
      return 1;
    }
  }
  return 0;
}
