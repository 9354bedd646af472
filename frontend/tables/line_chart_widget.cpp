/*
 * Draws one curve on a white widget with a dotted grid at major ticks, numbered axes and two axis
 * titles. SetCurve stores the curve with its scale from ScaleChart and asks for a repaint.
 * paintEvent works out everything else on each paint from the widget size and the font height. It
 * sizes the left margin from the widest left-axis number, builds the plot rectangle and a PanelMap
 * from data to pixels, then draws the grid, ticks, numbers, frame and titles, and last the curve
 * clipped to the plot. Non-finite points split the curve into separate pieces.
 */
#include "line_chart_widget.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace kestra {
namespace {

// Formats a value with the style chosen for its axis, so every number on one axis has the same
// form.
QString Number(Extended value, AxisNumberStyle style) {
  return QString::fromStdString(FormatAxisNumber(value, style));
}

// Major ticks only: every fifth minor step of the tick set.
std::vector<Extended> MajorTicks(AxisRange range, int intervals) {
  std::vector<Extended> values;
  // At least one interval is asked for, so a widget too small for any label still gets a tick set;
  // only the indices from First to Last that IsMajor accepts are kept.
  const TickSet ticks = ComputeTicks(range, std::max(intervals, 1));
  for (long long k = ticks.First; k <= ticks.Last; ++k) {
    if (TickSet::IsMajor(k)) values.push_back(ticks.Value(k));
  }
  return values;
}

}  // namespace

LineChartWidget::LineChartWidget(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  setPalette(colours);
  // The default curve is scaled too, so a paint before the first SetCurve has axes to draw.
  scale_ = ScaleChart(curve_);
}

void LineChartWidget::SetCurve(ChartCurve curve, QString bottom_title,
                               QString left_title) {
  curve_ = std::move(curve);
  scale_ = ScaleChart(curve_);
  bottom_title_ = std::move(bottom_title);
  left_title_ = std::move(left_title);
  ++redraws_;
  update();
}

void LineChartWidget::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics metrics(font());
  const int h = metrics.height();
  const AxisNumberStyle x_style = ChooseAxisNumberStyle(scale_.bottom);
  const AxisNumberStyle y_style = ChooseAxisNumberStyle(scale_.left);

  // The left margin holds the widest number the left axis may show.
  const std::vector<Extended> y_ticks =
      MajorTicks(scale_.left, std::max(1, (height() - 4 * h) / (2 * h)));
  // The left-axis intervals are the plot height over two text lines: a widget 300 pixels high with
  // h = 15 asks for (300 - 60) / 30 = 8; the margin is the widest of the resulting numbers.
  int y_label_width = 0;
  for (Extended v : y_ticks) {
    y_label_width =
        std::max(y_label_width, metrics.horizontalAdvance(Number(v, y_style)));
  }
  // Only the two end values of the bottom axis are measured; half this width (at least h) is kept
  // free at the right so the last x number is not cut off.
  const int widest_x = std::max(
      metrics.horizontalAdvance(Number(scale_.bottom.Min, x_style)),
      metrics.horizontalAdvance(Number(scale_.bottom.Max, x_style)));
  // Left edge is the label width with an h gap on each side; 3h stay below the plot for tick
  // marks, x numbers and the bottom title. Width 400, h 15, labels 30, widest_x 40 give left 60
  // and width 400 - 60 - 20 = 320. Both sizes are at least 1, so the map never gets an empty
  // rectangle.
  const QRect plot(h + y_label_width + h, h,
                   std::max(1, width() - (2 * h + y_label_width) -
                                   std::max(h, widest_x / 2 + 2)),
                   std::max(1, height() - 4 * h));
  const PixelRect rect{plot.left(), plot.top(), plot.left() + plot.width(),
                       plot.top() + plot.height()};
  const PanelMap map(rect, {scale_.bottom, scale_.left}, false);

  // Grid lines and numbers.
  const std::vector<Extended> x_ticks =
      MajorTicks(scale_.bottom, plot.width() / std::max(widest_x + 2 * h, 1));
  // The bottom axis gets one interval per label width plus 2h of space, so neighbouring numbers do
  // not overlap; a result of 0 becomes 1 in MajorTicks.
  painter.setPen(QPen(QColor(210, 210, 210), 0, Qt::DotLine));
  for (Extended v : x_ticks) {
    const int x = map.ScreenX(v);
    painter.drawLine(x, rect.Top, x, rect.Bottom);
  }
  for (Extended v : y_ticks) {
    const int y = map.ScreenY(v);
    painter.drawLine(rect.Left, y, rect.Right, y);
  }
  painter.setPen(palette().color(QPalette::WindowText));
  for (Extended v : x_ticks) {
    const int x = map.ScreenX(v);
    painter.drawLine(x, rect.Bottom, x, rect.Bottom + h / 3);
    const QString text = Number(v, x_style);
    const int w = metrics.horizontalAdvance(text);
    painter.drawText(QRect(x - w / 2 - 1, rect.Bottom + h / 3, w + 2, h),
                     Qt::AlignCenter, text);
  }
  for (Extended v : y_ticks) {
    const int y = map.ScreenY(v);
    painter.drawLine(rect.Left - h / 3, y, rect.Left, y);
    painter.drawText(QRect(h, y - h / 2, y_label_width, h),
                     Qt::AlignRight | Qt::AlignVCenter, Number(v, y_style));
  }
  // Drawn one pixel in, so the right and bottom edges of the frame fall inside the plot.
  painter.drawRect(plot.adjusted(0, 0, -1, -1));

  // Axis titles; the left one reads upward.
  painter.drawText(QRect(rect.Left, rect.Bottom + h + h / 3, rect.Width(), h),
                   Qt::AlignHCenter | Qt::AlignTop, bottom_title_);
  painter.save();
  // After turning -90 degrees about a point at the left edge and the plot's middle height, x runs
  // upward; a rectangle from -Height/2 to Height/2 centres the title on the plot.
  painter.translate(0, rect.Top + rect.Height() / 2);
  painter.rotate(-90);
  painter.drawText(QRect(-rect.Height() / 2, 0, rect.Height(), h),
                   Qt::AlignHCenter | Qt::AlignTop, left_title_);
  painter.restore();

  // The curve, with a small mark at each point so that a single point or
  // a point on a straight stretch still shows.
  painter.setClipRect(plot);
  QPainterPath line;
  bool started = false;
  for (const auto& [x, y] : curve_.points) {
    // A NaN or infinite coordinate ends the current piece; the next finite point starts a new
    // subpath with moveTo, so no line crosses the gap.
    if (!std::isfinite(x) || !std::isfinite(y)) {
      started = false;
      continue;
    }
    const QPointF p(map.ScreenX(x), map.ScreenY(y));
    if (started) {
      line.lineTo(p);
    } else {
      line.moveTo(p);
      started = true;
    }
  }
  const QColor curve_colour(200, 0, 0);
  painter.setPen(QPen(curve_colour, 2));
  painter.drawPath(line);
  painter.setBrush(curve_colour);
  painter.setPen(Qt::NoPen);
  // A second pass with no outline; the same non-finite points are skipped.
  for (const auto& [x, y] : curve_.points) {
    if (std::isfinite(x) && std::isfinite(y)) {
      painter.drawEllipse(QPointF(map.ScreenX(x), map.ScreenY(y)), 2.5, 2.5);
    }
  }
}

}  // namespace kestra
