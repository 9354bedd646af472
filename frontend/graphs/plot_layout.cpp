/*
 * Turns device size, resolution and character height into the places of the plot, its panels and
 * the layer strip, then serves the rest of the graph window: palette colours, which curves take
 * part, legend boxes on screen and on paper, zoom ranges, tick marks, layer-strip fill regions and
 * label texts. LayOutPlot yields the PlotLayout whose plot and panels feed PanelAt,
 * LegendAtPlotCorner and, through a PanelMap, TickMarksX/Y and LayerStripRegions. RubberBandZoom
 * turns pixels back into values through the same PanelMap and widens the result with ZoomBandAxis.
 * The functions keep no state between calls; only ActivateFirstCurves changes its argument.
 */
#include "plot_layout.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <utility>

#include "number_text.h"

namespace kestra {
namespace {

AxisRange Ordered(AxisRange r) {
  // Zoom bands may be dragged in any direction, so the ends are put in order before any width is
  // taken.
  if (r.Min > r.Max) std::swap(r.Min, r.Max);
  return r;
}

// Scaled by a fraction without overflowing int on large devices.
int Scaled(int length, int numerator, int denominator) {
  if (denominator == 0) return 0;
  // The product is taken in long long: 7000 x 400000 = 2.8e9 would overflow int before the
  // division. Division truncates toward zero.
  return static_cast<int>(static_cast<long long>(length) * numerator /
                          denominator);
}

}  // namespace

PlotLayout LayOutPlot(const LayoutInput& in) {
  const int h = in.char_height;
  const int dx = in.dpi_x, dy = in.dpi_y;
  const PixelRect& out = in.output;
  const bool print = in.mode == LayoutMode::kPrint;

  PixelRect plot;
  // The left margin holds the Y labels: 2H + dx/8 + H/8, e.g. H 16, dx 96 gives 32 + 12 + 2 = 46
  // pixels.
  plot.Left = out.Left + 2 * h + dx / 8 + h / 8;
  // On paper the plot reaches the right margin ...
  plot.Right = print ? out.Right : out.Right - dx / 4 - h / 2;
  // ... and, on the side away from the X axis, the page margin.
  if (in.x_on_top) {
    // X axis on top: the top margin takes the X labels and the bottom only the screen margin.
    plot.Top = out.Top + 2 * h + dy / 8 + h / 8;
    plot.Bottom = print ? out.Bottom : out.Bottom - dy / 4 - h / 2;
  } else {
    // X axis at the bottom: the top gets only the screen margin and the bottom the X labels.
    plot.Top = print ? out.Top : out.Top + h / 2 + dy / 4;
    plot.Bottom = out.Bottom - 2 * h - dy / 8 - h / 8;
  }
  // The title takes space after the axis margins: dy/4 above or dy/2 below on paper, H/8 + H above
  // or H below otherwise.
  if (in.has_title) {
    if (in.title_on_top) {
      plot.Top += print ? dy / 4 : h / 8 + h;
    } else {
      plot.Bottom -= print ? dy / 2 : h;
    }
  }

  PlotLayout layout;
  // The strip is cut from the plot's right side and begins dx/5 right of the shortened plot, so it
  // is cut - dx/5 wide: a window at 96 dpi gets 96 - 19 = 77 pixels.
  if (in.show_layers) {
    // A saved bitmap gives the strip half an inch, the window and the page
    // one inch.
    const int cut = in.mode == LayoutMode::kBitmap ? dx / 2 : dx;
    const int old_right = plot.Right;
    plot.Right -= cut;
    layout.strip = {plot.Right + dx / 5, plot.Top, old_right, plot.Bottom};
    layout.has_strip = layout.strip.Width() > 0 && layout.strip.Height() > 0;
  }
  layout.plot = plot;
  if (in.show_three) {
    layout.panel_count = 3;
    // The panels are split after the strip is removed, so they share only what is left.
    layout.panels = SplitThreePanels(plot, h, dx);
  } else {
    layout.panel_count = 1;
    // One panel fills all three slots, so callers indexing panels[0..2] get the whole plot.
    layout.panels = {plot, plot, plot};
  }
  return layout;
}

bool RoomToDraw(const PixelRect& output, int dpi_x, int dpi_y) {
  return output.Width() >= dpi_x && output.Height() >= dpi_y;
}

int PanelAt(const PlotLayout& layout, int x) {
  // A panel_count outside 1..3 is clamped, so at least panel 0 is scanned and panels[n-1] stays in
  // bounds.
  const int n = std::clamp(layout.panel_count, 1, 3);
  for (int i = 0; i < n; ++i) {
    // Panels are scanned left to right; the first whose right edge is at or past x wins, and any x
    // left of panel 0 gives 0.
    if (x <= layout.panels[i].Right) {
      if (i == 0 || x >= layout.panels[i].Left) return i;
      // In the gap before panel i: the nearer neighbour.
      const int to_left = x - layout.panels[i - 1].Right;
      const int to_right = layout.panels[i].Left - x;
      // Ties go left: a gap from 100 to 140 sends x = 120 (20 each way) to panel i - 1.
      return to_left <= to_right ? i - 1 : i;
    }
  }
  // Positions past the last panel belong to it.
  return n - 1;
}

PixelPoint ClampToRect(PixelPoint p, const PixelRect& r) {
  // Corners may come in either order; std::clamp needs its low bound not above its high one.
  const int left = std::min(r.Left, r.Right), right = std::max(r.Left, r.Right);
  const int top = std::min(r.Top, r.Bottom), bottom = std::max(r.Top, r.Bottom);
  return {std::clamp(p.X, left, right), std::clamp(p.Y, top, bottom)};
}

// ---------------------------------------------------------------------------

Rgb PaletteColour(int k) {
  static constexpr Rgb kPalette[17] = {
      {0, 0, 0},       {0, 0, 255},     {255, 0, 0},     {0, 128, 0},
      {128, 0, 128},   {128, 0, 0},     {0, 0, 128},     {255, 0, 255},
      {128, 128, 0},   {0, 128, 128},   {128, 128, 128}, {0, 255, 0},
      {128, 128, 128}, {192, 192, 192}, {192, 192, 192}, {255, 255, 0},
      {0, 255, 255}};
  // The double modulo keeps negative k in range: k = -1 picks entry 16, k = 17 wraps to 0.
  return kPalette[((k % 17) + 17) % 17];
}

void ActivateFirstCurves(TGraphPlot& plot, int limit) {
  // Every curve from index limit on is made inactive, even one active before; a limit of 0 or less
  // clears all.
  for (int k = 0; k < plot.LineCount(CurveGroup::Lines); ++k)
    plot.Line(CurveGroup::Lines, k).Active = k < limit;
}

std::vector<int> ActiveCurves(const TGraphPlot& plot) {
  std::vector<int> active;
  for (int k = 0; k < plot.LineCount(CurveGroup::Lines); ++k) {
    if (plot.Line(CurveGroup::Lines, k).Active) active.push_back(k);
  }
  return active;
}

size_t DrawnPointCount(size_t points, int curves_in_panel, bool three_panels) {
  // The check points > 0 keeps the size_t subtraction from wrapping.
  if (three_panels && curves_in_panel > 1 && points > 0) return points - 1;
  return points;
}

bool IsMarkerPoint(size_t index, int markers) {
  // markers is cast only after it is known positive; index 0 is always a marker.
  return markers > 0 && index % static_cast<size_t>(markers) == 0;
}

std::string LegendEntryText(const std::string& name, bool visible) {
  return visible ? name + " *" : name;
}

int CurvePenWidth(int dpi_x, int width_line) {
  // Rounded half to even, as the original's Round does.
  const int base = static_cast<int>(std::nearbyint(dpi_x / 300.0));
  return (base + 1) * std::max(width_line, 1);
}

// ---------------------------------------------------------------------------

int LegendHeight(int entries, int item_height) {
  // Negative entry counts are taken as zero, leaving only the 3 pixels.
  return std::max(entries, 0) * item_height + 3;
}

int GrowLegendWidth(int width, int widest_text, int spare) {
  return std::max(width, 4 + widest_text + spare);
}

PixelPoint ClampLegend(PixelPoint pos, int width, int height, int client_width,
                       int client_height) {
  // Right and bottom are fixed first and zero applied last, so a legend bigger than the client
  // area keeps its top-left corner visible.
  if (pos.X + width > client_width) pos.X = client_width - width;
  if (pos.Y + height > client_height) pos.Y = client_height - height;
  pos.X = std::max(pos.X, 0);
  pos.Y = std::max(pos.Y, 0);
  return pos;
}

PixelPoint LegendAtPlotCorner(const PixelRect& plot, int width, int height,
                              int client_width, int client_height) {
  // The legend's lower right corner starts on the plot's lower right corner.
  return ClampLegend({plot.Right - width, plot.Bottom - height}, width, height,
                     client_width, client_height);
}

PrintedLegend PrintedLegendBox(const PixelRect& output, int window_width,
                               int window_height, PixelPoint legend_pos,
                               int widest_text, int text_height, int entries,
                               int dpi_x, int dpi_y, const PixelRect& frame) {
  PrintedLegend legend;
  // The screen position scales by output/window: x 300 in a 600-wide window lands 1200 in from the
  // left of a 2400-wide output. A zero window size puts it at the output's edge.
  int left =
      output.Left + (window_width > 0
                         ? Scaled(output.Width(), legend_pos.X, window_width)
                         : 0);
  int top =
      output.Top + (window_height > 0
                        ? Scaled(output.Height(), legend_pos.Y, window_height)
                        : 0);
  // The gap, 1/32 inch, separates entries and also pads above the first one.
  const int gap = dpi_y / 32;
  const int n = std::max(entries, 0);
  const int width = widest_text + dpi_x * 3 / 16;
  // n entries take n x (text + gap) + gap: 3 entries of 50 with gap 9 give 186.
  const int height = n * (text_height + gap) + gap;
  // The text is larger against the picture than on screen: the box moves
  // back inside the picture rather than lose its right or bottom part.
  // The border's pen reaches past the box's right and bottom edges.
  const int pen = dpi_x / 96 + 1;
  // Inside the frame it also keeps off the frame's line.
  const bool in_frame = frame.Width() > 0 && frame.Height() > 0 &&
                        left > frame.Left && left < frame.Right &&
                        top > frame.Top && top < frame.Bottom;
  // Only the scaled top-left corner, strictly inside, decides; std::max applied last means a box
  // wider than the frame keeps its left edge off the frame line.
  if (in_frame) {
    left = std::max(frame.Left + pen, std::min(left, frame.Right - pen - width));
    top = std::max(frame.Top + pen, std::min(top, frame.Bottom - pen - height));
  }
  // The output clamp comes after the frame clamp and wins over it; a box larger than the output
  // starts at the output's left or top.
  left = std::max(output.Left, std::min(left, output.Right - pen - width));
  top = std::max(output.Top, std::min(top, output.Bottom - pen - height));
  legend.box = {left, top, left + width, top + height};
  legend.marker_x = left + dpi_x / 16;
  legend.text_x = legend.marker_x + dpi_x / 16;
  for (int k = 0; k < n; ++k) {
    // Entry k starts at top + gap + k x (text + gap).
    const int line = top + gap + k * (text_height + gap);
    legend.line_top.push_back(line);
    legend.line_middle.push_back(line + text_height / 2);
  }
  return legend;
}

// ---------------------------------------------------------------------------

AxisRange ZoomBandAxis(AxisRange band, AxisRange full) {
  band = Ordered(band);
  full = Ordered(full);
  const Extended full_width = full.Max - full.Min;
  // The minimum width is a twentieth of the full range: band 40..42 of 0..100 becomes 38.5..43.5.
  if (full_width > 20.0 * (band.Max - band.Min)) {
    const Extended width = full_width / 20.0;
    const Extended centre = (band.Min + band.Max) / 2.0;
    band.Min = centre - width / 2.0;
    band.Max = band.Min + width;
    // Shifts keep the width; since width is at most the full width, the second shift cannot push
    // Min below full.Min. Band 0..1 of 0..100 becomes -2..3 then 0..5.
    if (band.Min < full.Min) {
      band.Min = full.Min;
      band.Max = full.Min + width;
    }
    if (band.Max > full.Max) {
      band.Max = full.Max;
      band.Min = full.Max - width;
    }
  }
  return band;
}

std::optional<PanelRange> RubberBandZoom(const PanelMap& map,
                                         const PixelRect& plot,
                                         PixelPoint anchor, PixelPoint corner,
                                         const PanelRange& full) {
  // A drag without extent is rejected before clamping; one that clamps flat, wholly beside the
  // plot, is rejected after it.
  if (anchor.X == corner.X || anchor.Y == corner.Y) return std::nullopt;
  const PixelPoint a = ClampToRect(anchor, plot);
  const PixelPoint c = ClampToRect(corner, plot);
  if (a.X == c.X || a.Y == c.Y) return std::nullopt;
  PanelRange band;
  band.X = Ordered({map.ValueX(a.X), map.ValueX(c.X)});
  // ValueY runs opposite to pixels when the X axis is at the bottom, so the ends are ordered
  // again.
  band.Y = Ordered({map.ValueY(a.Y), map.ValueY(c.Y)});
  return PanelRange{ZoomBandAxis(band.X, full.X), ZoomBandAxis(band.Y, full.Y)};
}

AxisRange ZoomOutAxis(AxisRange current, AxisRange full, Extended value) {
  current = Ordered(current);
  full = Ordered(full);
  // Half-width at most half the full width keeps the clamp bounds ordered: current 40..50 of
  // 0..100 about 45 gives half 10 and 35..55.
  const Extended half =
      std::min(current.Max - current.Min, (full.Max - full.Min) / 2.0);
  // A non-finite value falls back to the current centre.
  if (!std::isfinite(value)) value = (current.Min + current.Max) / 2.0;
  value = std::clamp(value, full.Min + half, full.Max - half);
  return {value - half, value + half};
}

PanelRange ZoomOut(const PanelRange& current, const PanelRange& full,
                   Extended x, Extended y) {
  return {ZoomOutAxis(current.X, full.X, x), ZoomOutAxis(current.Y, full.Y, y)};
}

// ---------------------------------------------------------------------------

namespace {

// The ticks whose pixel, by `to_pixel`, lies within [low, high].
template <typename ToPixel>
std::vector<TickMark> TickMarksWithin(const TickSet& ticks, int low, int high,
                                      ToPixel to_pixel) {
  std::vector<TickMark> marks;
  // Every tick is converted and tested, so the loop's cost follows the tick count; an empty
  // TickSet (First > Last) yields no marks.
  for (long long k = ticks.First; k <= ticks.Last; ++k) {
    const Extended v = ticks.Value(k);
    const int px = to_pixel(v);
    if (px >= low && px <= high) marks.push_back({px, k, v, TickSet::IsMajor(k)});
  }
  return marks;
}

}  // namespace

std::vector<TickMark> TickMarksX(const PanelMap& map, const PixelRect& panel,
                                 const TickSet& ticks) {
  return TickMarksWithin(ticks, panel.Left, panel.Right,
                         [&](Extended v) { return map.ScreenX(v); });
}

std::vector<TickMark> TickMarksY(const PanelMap& map, const PixelRect& panel,
                                 const TickSet& ticks) {
  return TickMarksWithin(ticks, panel.Top, panel.Bottom,
                         [&](Extended v) { return map.ScreenY(v); });
}

// ---------------------------------------------------------------------------

std::vector<StripRegion> LayerStripRegions(const TGraphPlot& plot,
                                           const PixelRect& strip,
                                           const PanelMap& map) {
  std::vector<StripRegion> regions;
  const int count = plot.LineCount(CurveGroup::LayerLines);
  // Entries past WallLineCount are not layers: index layers is the wall bottom, layers + 1 the
  // excavation depth.
  const int layers = std::clamp(plot.WallLineCount, 0, count);
  const auto depth = [&](int i) -> Extended {
    const TLine& line = plot.Line(CurveGroup::LayerLines, i);
    return line.Points.empty() ? 0.0 : line.Points.front().Y;
  };
  const auto code = [&](int i) -> int {
    const TLine& line = plot.Line(CurveGroup::LayerLines, i);
    // The pattern code is the rounded X of the first point; a missing or non-finite X gives 0.
    if (line.Points.empty() || !std::isfinite(line.Points.front().X)) return 0;
    return static_cast<int>(std::lround(line.Points.front().X));
  };
  // Top and bottom pixels of a depth interval, limited to the plot bottom.
  const auto add = [&](int left, int right, Extended from, Extended to,
                       int fill, bool wall, std::string name) {
    int top = map.ScreenY(from), bottom = map.ScreenY(to);
    // Pixels are ordered because deeper values map upward when the X axis is at the bottom; only
    // the bottom is clipped, and empty or inverted boxes are dropped.
    if (top > bottom) std::swap(top, bottom);
    bottom = std::min(bottom, strip.Bottom);
    if (top >= bottom || left >= right) return;
    regions.push_back({{left, top, right, bottom}, fill, wall, std::move(name)});
  };

  // Without the wall each layer spans the full strip from the previous depth down to its own, with
  // its name.
  if (!plot.ShowWall) {
    Extended previous = 0.0;
    for (int i = 0; i < layers; ++i) {
      add(strip.Left, strip.Right, previous, depth(i), code(i), false,
          plot.Line(CurveGroup::LayerLines, i).Name);
      previous = depth(i);
    }
    return regions;
  }

  const int w = strip.Width();
  // The wall takes the middle fifth: for w = 77 the columns 30..46.
  const int wall_left = strip.Left + w * 2 / 5;
  const int wall_right = strip.Left + w * 3 / 5;
  // Without an excavation entry every layer lies below the excavation.
  const Extended excavation = count > layers + 1 ? depth(layers + 1) : 0.0;
  Extended previous = 0.0;
  for (int i = 0; i < layers; ++i) {
    const Extended top = previous, bottom = depth(i);
    previous = bottom;
    // Wholly above the excavation a layer shows left of the wall only; wholly below it spans the
    // strip; a straddling layer fills the left from its top and the right from the excavation
    // down.
    if (bottom <= excavation) {
      add(strip.Left, wall_left, top, bottom, code(i), false, {});
    } else if (top >= excavation) {
      add(strip.Left, strip.Right, top, bottom, code(i), false, {});
    } else {
      add(strip.Left, wall_left, top, bottom, code(i), false, {});
      add(wall_right, strip.Right, excavation, bottom, code(i), false, {});
    }
  }
  // The wall bar, code 0, reaches from the strip top to the wall-bottom depth and is added last so
  // it is drawn over the layers.
  if (count > layers) {
    const int bottom = std::min(map.ScreenY(depth(layers)), strip.Bottom);
    if (bottom > strip.Top)
      regions.push_back({{wall_left, strip.Top, wall_right, bottom}, 0, true, {}});
  }
  return regions;
}

// ---------------------------------------------------------------------------

std::string TickLabel(Extended value) { return FormatGeneral(value, 4); }

std::string CaptionReadout(const std::string& caption, Extended x,
                           Extended y) {
  return caption + " X: " + FormatGeneral(x, 5) + " Y: " + FormatGeneral(y, 5);
}

bool LabelledAtStride(const TickMark& mark, int stride) {
  if (!mark.Major || stride < 1) return false;
  // K/5 counts major ticks, so K = 0 is always labelled; in C++ -10/5 = -2 and -2 % 2 is 0, so
  // negatives match too.
  return (mark.K / 5) % stride == 0;
}

int LabelStride(const std::vector<TickMark>& marks, const std::vector<int>& widths,
                int gap) {
  const int majors = static_cast<int>(std::count_if(
      marks.begin(), marks.end(), [](const TickMark& m) { return m.Major; }));
  // Each stride compares neighbouring labelled marks: centres must be half the summed widths plus
  // gap apart, doubled to stay in integers (widths 40 and 30, gap 6 need 41 pixels). widths must
  // match marks index for index.
  for (int stride = 1; stride < majors; ++stride) {
    bool clear = true;
    int last = -1;
    for (int i = 0; i < static_cast<int>(marks.size()) && clear; ++i) {
      if (!LabelledAtStride(marks[i], stride)) continue;
      if (last >= 0) {
        const long long apart = std::llabs(static_cast<long long>(marks[i].Pixel) -
                                           marks[last].Pixel);
        clear = 2 * apart >= static_cast<long long>(widths[i]) + widths[last] + 2LL * gap;
      }
      last = i;
    }
    if (clear) return stride;
  }
  // When no smaller stride clears, the stride is the major count; with no major ticks it is 1.
  return std::max(majors, 1);
}

}  // namespace kestra
