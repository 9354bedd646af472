/*
 * Paints a result graph with a QPainter onto a pixel rectangle at a given resolution, for a window
 * or for print. PaintPlot blanks the rectangle, asks PlotLayoutFor for the panel and strip
 * rectangles, then draws in a fixed order: titles, grid and ticks per panel, curves, the printed
 * legend box, the layer strip, and finally the panel frames on top. Every helper takes sizes from
 * the target's dpi and the character height `h`, so the same code scales from screen to printer.
 * Helpers that change the clip or transform wrap it in save/restore so nothing leaks into the next
 * step.
 */
#include "plot_painter.h"

#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QPolygonF>
#include <QRect>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <utility>
#include <vector>
#include <cmath>

#include "layer_patterns.h"

namespace kestra {
namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

QColor Colour(int k) {
  // The palette index is the curve's legend position, so a curve and its legend entry share one
  // colour.
  const Rgb c = PaletteColour(k);
  return QColor(c.R, c.G, c.B);
}

// The pixels from (Left, Top) to (Right, Bottom), both edges included.
QRect Inclusive(const PixelRect& r) {
  // QRect counts a width, so one is added to cover both the Right and Bottom edge pixels.
  return QRect(r.Left, r.Top, r.Width() + 1, r.Height() + 1);
}

constexpr int kWide = 100000;  // room for a label of any length

void DrawCentred(QPainter& p, int left, int top, int width, int height,
                 const QString& s) {
  // TextDontClip lets a label wider than its box spill over instead of being cut, which the kWide
  // boxes elsewhere rely on.
  p.drawText(QRect(left, top, width, height),
             Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine, s);
}

// Text turned a quarter counter-clockwise (reading upward), centred on
// (cx, cy), `height` across.
void DrawRotated(QPainter& p, int cx, int cy, int height, const QString& s) {
  p.save();
  // Moving the origin to the centre first makes the rotation turn the text about its own middle;
  // the kWide-by-height box is then centred on that origin.
  p.translate(cx, cy);
  p.rotate(-90);
  p.drawText(QRect(-kWide / 2, -height / 2, kWide, height),
             Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine, s);
  p.restore();
}

QPen ThinPen(const QColor& colour = Qt::black) {
  QPen pen(colour, 1);
  // A flat cap keeps a one-pixel tick or frame line from overrunning its end point by half a pen
  // width.
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

CurveGroup PanelGroup(int panel) {
  // Panel 0 maps to Lines, panel 1 to Lines2, and any other index to Lines3.
  return panel == 0 ? CurveGroup::Lines
                    : panel == 1 ? CurveGroup::Lines2 : CurveGroup::Lines3;
}

void DrawMarker(QPainter& p, int curve_index, double x, double y,
                const PlotTarget& t) {
  QPolygonF polygon;
  // The marker size is dpi/32 on each axis, e.g. 3 by 3 pixels at 96 dpi and 18 by 18 at 600 dpi,
  // so markers keep their physical size on paper.
  for (const TFloatPoint& v :
       MarkerPolygon(curve_index, x, y, t.dpi_x / 32.0, t.dpi_y / 32.0))
    polygon << QPointF(static_cast<double>(v.X), static_cast<double>(v.Y));
  p.drawPolygon(polygon);
}

struct Titles {
  QString x, y;
};

Titles PanelTitles(const TGraphPlot& plot, int panel) {
  // Panels 1 and 2 take their captions and units from the second and third caption sets; any other
  // index uses the main set.
  const int u = plot.Units();
  switch (panel) {
    case 1:
      return {Text(AxisTitle(plot.XCaption2, plot.XUnits2, u)),
              Text(AxisTitle(plot.YCaption2, plot.YUnits2, u))};
    case 2:
      return {Text(AxisTitle(plot.XCaption3, plot.XUnits3, u)),
              Text(AxisTitle(plot.YCaption3, plot.YUnits3, u))};
    default:
      return {Text(AxisTitle(plot.XCaption, plot.XUnits, u)),
              Text(AxisTitle(plot.YCaption, plot.YUnits, u))};
  }
}

void DrawTitles(QPainter& p, const TGraphPlot& plot, const PlotTarget& t,
                const PlotLayout& layout, int h) {
  const PixelRect& out = t.output;
  p.setFont(PlotFont(t.dpi_y, plot.SizeFont, true));
  p.setPen(Qt::black);
  // The plot title sits in a band of height `h` at the top or bottom edge of the output, and the X
  // titles below move clear of it when they share that edge.
  const bool has_title = !plot.Title.empty();
  const bool title_top = has_title && plot.TitleOnTop;
  const bool title_bottom = has_title && !plot.TitleOnTop;
  if (has_title) {
    DrawCentred(p, out.Left, title_top ? out.Top : out.Bottom - h, out.Width(),
                h, Text(plot.Title));
  }
  if (layout.panel_count == 1) {
    const Titles titles = PanelTitles(plot, 0);
    if (plot.XOnTop) {
      // With one panel the X title is pushed past the plot title by h plus h/8, e.g. 18 pixels
      // when h is 16.
      const int top = out.Top + (title_top ? h / 8 + h : 0);
      DrawCentred(p, out.Left, top, out.Width(), h, titles.x);
    } else {
      const int bottom = out.Bottom - (title_bottom ? h / 8 + h : 0);
      DrawCentred(p, out.Left, bottom - h, out.Width(), h, titles.x);
    }
    // The single panel's Y title is centred vertically on the whole output, half a character in
    // from the left edge.
    DrawRotated(p, out.Left + h / 2, (out.Top + out.Bottom) / 2, h, titles.y);
    return;
  }
  for (int i = 0; i < layout.panel_count; ++i) {
    const PixelRect& panel = layout.panels[i];
    const Titles titles = PanelTitles(plot, i);
    if (plot.XOnTop) {
      // With several panels the offsets come from dpi rather than h: dpi/16 from the edge, plus
      // dpi/4 more when the plot title shares that edge.
      const int top = out.Top + t.dpi_y / 16 + (title_top ? t.dpi_y / 4 : 0);
      DrawCentred(p, panel.Left, top, panel.Width(), h, titles.x);
    } else {
      const int bottom =
          out.Bottom - t.dpi_y / 16 - (title_bottom ? t.dpi_y / 4 : 0);
      DrawCentred(p, panel.Left, bottom - h, panel.Width(), h, titles.x);
    }
    // Where the first panel's title stands at the left edge.
    const int left = panel.Left - (2 * h + t.dpi_x / 8 + h / 8);
    // The Y title is centred on the panel's height, two characters plus dpi/8 plus h/8 left of the
    // panel.
    DrawRotated(p, left + h / 2, (panel.Top + panel.Bottom) / 2, h, titles.y);
  }
}

void DrawTicks(QPainter& p, const TGraphPlot& plot, const PlotTarget& t,
               const PixelRect& panel, const PanelRange& range, bool three,
               int h) {
  const int nx = TickIntervals(panel.Width(), h, three);
  const int ny = TickIntervals(panel.Height(), h, three);
  // A panel too small for any tick interval on either axis gets no grid, ticks or labels at all.
  if (nx == 0 || ny == 0) return;
  const PanelMap map(panel, range, plot.XOnTop);
  const std::vector<TickMark> xs = TickMarksX(map, panel, ComputeTicks(range.X, nx));
  const std::vector<TickMark> ys = TickMarksY(map, panel, ComputeTicks(range.Y, ny));
  // Tick marks are dpi/16 long, e.g. 6 pixels at 96 dpi; X marks take the vertical resolution, Y
  // marks the horizontal one.
  const int mark_x = t.dpi_y / 16, mark_y = t.dpi_x / 16;

  // As thick and as far apart as on screen: at a printer's resolution a
  // one-pixel dotted line runs together into a solid one.
  QPen grid(Qt::black, std::max(1, (t.dpi_x + 48) / 96), Qt::DotLine);
  p.setPen(grid);
  for (const TickMark& m : xs) {
    // Only major ticks get a gridline; all ticks, major and minor, get a short mark below.
    if (m.Major) p.drawLine(m.Pixel, panel.Top, m.Pixel, panel.Bottom);
  }
  for (const TickMark& m : ys) {
    if (m.Major) p.drawLine(panel.Left, m.Pixel, panel.Right, m.Pixel);
  }

  p.setPen(ThinPen());
  for (const TickMark& m : xs) {
    // X ticks grow inward from whichever edge carries the X axis; Y ticks always grow from the
    // left edge.
    if (plot.XOnTop) {
      p.drawLine(m.Pixel, panel.Top, m.Pixel, panel.Top + mark_x);
    } else {
      p.drawLine(m.Pixel, panel.Bottom, m.Pixel, panel.Bottom - mark_x);
    }
  }
  for (const TickMark& m : ys) p.drawLine(panel.Left, m.Pixel, panel.Left + mark_y, m.Pixel);

  p.setFont(PlotFont(t.dpi_y, plot.SizeFont, false));
  // On a narrow panel the labels of neighbouring major ticks would run into
  // each other; then only every second (third …) major tick is labelled.
  const QFontMetrics metrics = p.fontMetrics();
  const auto labels = [&](const std::vector<TickMark>& marks) {
    std::vector<QString> texts;
    std::vector<int> widths;
    for (const TickMark& m : marks) {
      // Minor ticks get an empty text of width zero, so the texts and widths stay index-aligned
      // with the marks handed to LabelStride.
      texts.push_back(m.Major ? Text(TickLabel(m.Value)) : QString());
      widths.push_back(metrics.horizontalAdvance(texts.back()));
    }
    return std::pair{texts, LabelStride(marks, widths, h / 2)};
  };
  const auto [x_texts, x_stride] = labels(xs);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (!LabelledAtStride(xs[i], x_stride)) continue;
    // Above the panel the label's bottom sits dpi/32 clear of the frame; below it, its top sits
    // dpi/16 clear.
    const int top = plot.XOnTop ? panel.Top - t.dpi_y / 32 - h
                                : panel.Bottom + t.dpi_y / 16;
    DrawCentred(p, xs[i].Pixel - kWide / 2, top, kWide, h, x_texts[i]);
  }
  const auto [y_texts, y_stride] = labels(ys);
  for (std::size_t i = 0; i < ys.size(); ++i) {
    if (!LabelledAtStride(ys[i], y_stride)) continue;
    // Y labels are drawn rotated like the Y title, centred half a character left of a point dpi/32
    // outside the left frame.
    DrawRotated(p, panel.Left - t.dpi_x / 32 - h / 2, ys[i].Pixel, h, y_texts[i]);
  }
}

void DrawCurves(QPainter& p, const TGraphPlot& plot, const PlotTarget& t,
                const PlotView& view, const PlotLayout& layout) {
  const bool three = layout.panel_count == 3;
  // The markers and the legend box share the width CurvePenWidth gives for a line width of 1,
  // while curves use the plot's own line width.
  const int width = CurvePenWidth(t.dpi_x, plot.WidthLine);
  const int marker_width = CurvePenWidth(t.dpi_x, 1);
  const int main_count = plot.LineCount(CurveGroup::Lines);
  for (int i = 0; i < layout.panel_count; ++i) {
    const CurveGroup group = PanelGroup(i);
    const PixelRect& panel = layout.panels[i];
    const PanelMap map(panel, view.range[static_cast<size_t>(i)], plot.XOnTop);
    const int curves = plot.LineCount(group);
    p.save();
    // The clip keeps out-of-range points inside the panel frame; save/restore drops it before the
    // next panel.
    p.setClipRect(Inclusive(panel));
    for (size_t k = 0; k < view.legend_curves.size(); ++k) {
      const int c = view.legend_curves[k];
      // A curve index must exist both in the main group and in this panel's group; visibility in
      // every panel follows the main curve's Active and Visible flags.
      if (c < 0 || c >= main_count || c >= curves) continue;
      const TLine& main = plot.Line(CurveGroup::Lines, c);
      if (!main.Active || !main.Visible) continue;
      const TLine& line = plot.Line(group, c);
      const size_t n = DrawnPointCount(line.Points.size(), curves, three);
      // Colour, and the marker shape below, come from the position k in the legend list, not from
      // the curve index c.
      const QColor colour = Colour(static_cast<int>(k));
      QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      QPolygon run;
      for (size_t j = 0; j < n; ++j) {
        const TFloatPoint& v = line.Points[j];
        // A non-finite coordinate ends the current run, so a gap in the data shows as a break in
        // the line; only runs of two or more points are drawn at that moment.
        if (!std::isfinite(v.X) || !std::isfinite(v.Y)) {
          if (run.size() > 1) p.drawPolyline(run);
          run.clear();
          continue;
        }
        run << QPoint(map.ScreenX(v.X), map.ScreenY(v.Y));
      }
      if (run.size() > 1) p.drawPolyline(run);
      if (run.size() == 1) p.drawPoint(run.front());
      if (plot.Markers > 0) {
        // The brush is still NoBrush from above, so markers are drawn as outlines.
        p.setPen(QPen(colour, marker_width));
        for (size_t j = 0; j < n; ++j) {
          const TFloatPoint& v = line.Points[j];
          if (!IsMarkerPoint(j, plot.Markers) || !std::isfinite(v.X) ||
              !std::isfinite(v.Y))
            continue;
          DrawMarker(p, static_cast<int>(k), map.ScreenX(v.X), map.ScreenY(v.Y), t);
        }
      }
    }
    p.restore();
  }
}

void DrawLegendBox(QPainter& p, const TGraphPlot& plot, const PlotTarget& t,
                   const PlotView& view, const PixelRect& frame) {
  const QFont font =
      LegendFont(t.dpi_y, plot.LegendFont * plot.SizeFont / 10.0);
  const QFontMetrics metrics(font);
  std::vector<std::pair<int, QString>> entries;  // legend position, name
  int widest = 0;
  for (size_t k = 0; k < view.legend_curves.size(); ++k) {
    const int c = view.legend_curves[k];
    // Entries keep their legend position k rather than their own count, so colour and marker match
    // what DrawCurves gave the same curve.
    if (c < 0 || c >= plot.LineCount(CurveGroup::Lines)) continue;
    const TLine& line = plot.Line(CurveGroup::Lines, c);
    if (!line.Visible) continue;
    std::string name = plot.CurveLabel(line);
    // The optional caption callback may rewrite the name before it is measured.
    if (plot.onGetCaption) plot.onGetCaption(c, name);
    entries.emplace_back(static_cast<int>(k), Text(name));
    widest = std::max(widest, metrics.horizontalAdvance(entries.back().second));
  }
  // The widest name and the line height decide the box size; PrintedLegendBox also gets the window
  // size and legend position to place the box inside the frame.
  const PrintedLegend box = PrintedLegendBox(
      t.output, view.window_width, view.window_height, view.legend_pos, widest,
      metrics.height(), static_cast<int>(entries.size()), t.dpi_x, t.dpi_y,
      frame);
  p.setPen(QPen(Qt::black, CurvePenWidth(t.dpi_x, 1)));
  p.setBrush(Qt::white);
  p.drawRect(box.box.Left, box.box.Top, box.box.Width(), box.box.Height());
  p.setFont(font);
  for (size_t v = 0; v < entries.size(); ++v) {
    const QColor colour = Colour(entries[v].first);
    p.setPen(QPen(colour, CurvePenWidth(t.dpi_x, 1)));
    p.setBrush(Qt::NoBrush);
    DrawMarker(p, entries[v].first, box.marker_x, box.line_middle[v], t);
    p.setPen(colour);
    p.drawText(QRect(box.text_x, box.line_top[v], kWide, metrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               entries[v].second);
  }
}

void DrawLayerStrip(QPainter& p, const TGraphPlot& plot, const PlotTarget& t,
                    const PlotView& view, const PlotLayout& layout) {
  const PixelRect& strip = layout.strip;
  // The strip shares the first panel's range, so layer depths line up with that panel's curves.
  const PanelMap map(strip, view.range[0], plot.XOnTop);
  const bool large = t.mode == LayoutMode::kPrint;
  p.save();
  p.setClipRect(Inclusive(strip));
  // Setting the brush origin to the strip's corner anchors the pattern tiles to the strip, not to
  // the page, so the patterns do not shift with the strip's position.
  p.setBrushOrigin(strip.Left, strip.Top);
  const QFont name_font = PlotFont(t.dpi_y, 10, false);
  const QFontMetrics metrics(name_font);
  for (const StripRegion& r : LayerStripRegions(plot, strip, map)) {
    p.setPen(ThinPen());
    if (r.wall) {
      p.setBrush(QColor(128, 128, 128));
    } else if (const QImage* image =
                   view.patterns ? view.patterns->ForCode(r.code, large) : nullptr) {
      QBrush brush(*image);
      // The print pictures are drawn for about 300 dpi; finer printers
      // enlarge them rather than shrink the pattern to specks.
      const double scale = large ? std::max(1.0, t.dpi_x / 300.0) : 1.0;
      if (scale > 1.0) brush.setTransform(QTransform::fromScale(scale, scale));
      p.setBrush(brush);
    } else {
      p.setBrush(Qt::NoBrush);
    }
    p.drawRect(r.rect.Left, r.rect.Top, r.rect.Width(), r.rect.Height());
    if (!r.name.empty()) {
      const QString name = Text(r.name);
      // The name gets a white box its own size, centred on the region, so it stays legible over
      // the pattern.
      QRect text = metrics.boundingRect(name);
      text.moveCenter(QPoint((r.rect.Left + r.rect.Right) / 2,
                             (r.rect.Top + r.rect.Bottom) / 2));
      p.fillRect(text, Qt::white);
      p.setFont(name_font);
      p.setPen(Qt::black);
      p.drawText(text, Qt::AlignCenter | Qt::TextDontClip, name);
    }
  }
  p.restore();
}

}  // namespace

QFont PlotFont(int dpi_y, int size_font, bool bold) {
  QFont font(QStringLiteral("Times New Roman"));
  font.setStyleHint(QFont::Serif);
  // 14 pixels at 96 dpi for SizeFont 10, scaled linearly: at 600 dpi and SizeFont 10, 87.5 rounds
  // to 88 pixels. The result is at least 1.
  const double pixels = 14.0 * dpi_y / 96.0 * size_font / 10.0;
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  return font;
}

QFont LegendFont(int dpi_y, double points) {
  QFont font(QStringLiteral("Times New Roman"));
  font.setStyleHint(QFont::Serif);
  // Points are 1/72 inch, so 10 points at 96 dpi gives 13.33, rounded to 13 pixels.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * dpi_y / 72.0))));
  return font;
}

int CharHeight(int dpi_y, int size_font) {
  return QFontMetrics(PlotFont(dpi_y, size_font, false)).height();
}

PlotLayout PlotLayoutFor(const TGraphPlot& plot, const PlotTarget& target) {
  LayoutInput in;
  in.output = target.output;
  in.dpi_x = target.dpi_x;
  in.dpi_y = target.dpi_y;
  // The character height is measured from the same regular font the tick labels use, so the layout
  // reserves room that matches what is drawn.
  in.char_height = CharHeight(target.dpi_y, plot.SizeFont);
  in.x_on_top = plot.XOnTop;
  in.has_title = !plot.Title.empty();
  in.title_on_top = plot.TitleOnTop;
  in.show_layers = plot.ShowLayers;
  in.show_three = plot.ShowThree;
  in.mode = target.mode;
  return LayOutPlot(in);
}

void PaintPlot(QPainter& p, const PlotTarget& t, const PlotView& view) {
  const PixelRect& out = t.output;
  // The area is blanked before any check, so an absent plot or a target too small still leaves a
  // clean white rectangle.
  p.fillRect(QRect(out.Left, out.Top, out.Width(), out.Height()), Qt::white);
  if (!view.plot || !RoomToDraw(out, t.dpi_x, t.dpi_y)) return;
  const TGraphPlot& plot = *view.plot;
  const PlotLayout layout = PlotLayoutFor(plot, t);
  const int h = CharHeight(t.dpi_y, plot.SizeFont);
  p.save();
  // Antialiasing is off so one-pixel lines and frames stay sharp; text antialiasing stays on.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);

  DrawTitles(p, plot, t, layout, h);
  for (int i = 0; i < layout.panel_count; ++i) {
    DrawTicks(p, plot, t, layout.panels[i], view.range[static_cast<size_t>(i)],
              layout.panel_count == 3, h);
  }
  DrawCurves(p, plot, t, view, layout);
  // The legend box is drawn only for targets other than the window.
  if (t.mode != LayoutMode::kWindow && view.legend_shown)
    DrawLegendBox(p, plot, t, view, layout.plot);
  if (plot.ShowLayers && layout.has_strip) DrawLayerStrip(p, plot, t, view, layout);

  // The frames are drawn last so curves and strip fills cannot cover them.
  p.setPen(ThinPen());
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < layout.panel_count; ++i) {
    const PixelRect& r = layout.panels[i];
    p.drawRect(r.Left, r.Top, r.Width(), r.Height());
  }
  p.restore();
}

}  // namespace kestra
