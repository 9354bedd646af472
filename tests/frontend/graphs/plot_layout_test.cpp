/*
 * Checks the plot layout and drawing helpers against fixed tables: window, print and bitmap
 * rectangles, the three-panel split and mouse hit-testing, curve activation and palette, point,
 * marker and pen rules, legend placement on screen and in print, rubber-band and zoom-out ranges,
 * tick marks and label stride, the layer strip with its wall, and the label and read-out texts.
 * Most tests build one input per table row, call a single function and compare it with exact
 * pixels or with values to 1e-12. The LayerStrip fixture builds a plot entry by entry and lets
 * each test change it before asking for regions.
 */
#include "plot_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestra {
namespace {

// Extended is turned into double so EXPECT_NEAR can compare it.
double D(Extended v) { return static_cast<double>(v); }

// Prints a rectangle as {Left, Top, Right, Bottom} so a failing row shows what it got.
std::string Str(const PixelRect& r) {
  return "{" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " +
         std::to_string(r.Right) + ", " + std::to_string(r.Bottom) + "}";
}

// Each row sets the layout switches and expects the plot and strip rectangles. Against "X on top",
// a top title moves plot Top from 46 to 64 and a bottom title moves Bottom from 768 to 752. The
// window layer strip pulls the plot Right from 968 to 872, and the strip starts 19 pixels further
// at 891 and ends at 968. In bitmap mode the plot Right is 920 instead. In print mode the page's
// right and bottom edges are used unchanged.
TEST(PlotLayout, PlotAndStripRectangles) {
  // A 1000 x 800 client area at 96 dpi with H = 16: the window margins are
  // left 2H + 12 + 2 = 46, right 24 + 8 = 32, X axis side 46, far side 32.
  struct Row {
    const char* name;
    LayoutMode mode;
    bool on_top, title, title_top, layers;
    PixelRect output, plot, strip;
  };
  const PixelRect client{0, 0, 1000, 800};
  const PixelRect page{100, 50, 1100, 850};
  const LayoutMode W = LayoutMode::kWindow, P = LayoutMode::kPrint,
                   B = LayoutMode::kBitmap;
  // clang-format off
  const Row rows[] = {
      {"X on top",            W, true,  false, false, false, client, {46, 46, 968, 768}, {}},
      {"X at bottom",         W, false, false, false, false, client, {46, 32, 968, 754}, {}},
      {"title on top",        W, true,  true,  true,  false, client, {46, 64, 968, 768}, {}},
      {"title at bottom",     W, true,  true,  false, false, client, {46, 46, 968, 752}, {}},
      {"layer strip",         W, true,  false, false, true,  client, {46, 46, 872, 768}, {891, 46, 968, 768}},
      {"bitmap: half inch",   B, true,  false, false, true,  client, {46, 46, 920, 768}, {939, 46, 968, 768}},
      {"print to margins",    P, true,  false, false, false, page,   {146, 96, 1100, 850}, {}},
      {"print X at bottom",   P, false, false, false, false, page,   {146, 50, 1100, 804}, {}},
      {"print title top",     P, true,  true,  true,  false, page,   {146, 120, 1100, 850}, {}},
      {"print title bottom",  P, false, true,  false, false, page,   {146, 50, 1100, 756}, {}},
      {"print layer strip",   P, true,  false, false, true,  page,   {146, 96, 1004, 850}, {1023, 96, 1100, 850}},
  };
  // clang-format on
  for (const Row& r : rows) {
    // Fields the row does not set keep LayoutInput's defaults, so every row shares them.
    LayoutInput in;
    in.output = r.output;
    in.char_height = 16;
    in.x_on_top = r.on_top;
    in.has_title = r.title;
    in.title_on_top = r.title_top;
    in.show_layers = r.layers;
    in.mode = r.mode;
    const PlotLayout got = LayOutPlot(in);
    EXPECT_EQ(got.plot, r.plot) << r.name << ": " << Str(got.plot);
    // The strip is compared only when layers are shown; otherwise its rectangle is left unchecked.
    EXPECT_EQ(got.has_strip, r.layers) << r.name;
    if (r.layers) {
      EXPECT_EQ(got.strip, r.strip) << r.name << ": " << Str(got.strip);
    }
    // Without the three-panel switch the layout holds one panel, equal to the plot itself.
    EXPECT_EQ(got.panel_count, 1) << r.name;
    EXPECT_EQ(got.panels[0], got.plot) << r.name;
  }
}

// Three panels must be exactly what SplitThreePanels gives for this plot at H = 16 and 96 dpi. The
// last panel ends at the plot's Right, and the layer strip stays to the right of the plot.
TEST(PlotLayout, ThreePanelsShareThePlot) {
  LayoutInput in;
  in.output = {0, 0, 1200, 800};
  in.char_height = 16;
  in.show_three = true;
  in.show_layers = true;
  const PlotLayout got = LayOutPlot(in);
  ASSERT_EQ(got.panel_count, 3);
  EXPECT_EQ(got.panels, SplitThreePanels(got.plot, 16, 96));
  EXPECT_EQ(got.panels[2].Right, got.plot.Right);
  EXPECT_LT(got.plot.Right, got.strip.Left);
  // The mouse read-out takes the panel under it, or the nearer in a gap.
  const int gap_middle = (got.panels[0].Right + got.panels[1].Left) / 2;
  // clang-format off
  const struct { int x, panel; } rows[] = {
      {got.panels[0].Left,      0}, {got.panels[0].Right,     0},
      {gap_middle - 1,          0}, {gap_middle + 2,          1},
      {got.panels[1].Left,      1}, {got.panels[2].Left - 1,  2},
      {got.panels[2].Right + 50, 2}, {-10,                    0},
  };
  // clang-format on
  for (const auto& r : rows) EXPECT_EQ(PanelAt(got, r.x), r.panel) << r.x;
}

// Each row gives an output size and the dpi on each axis. A 96 x 96 area at 96 dpi is enough. One
// pixel less either way is not. 500 pixels at 600 dpi across is not, and neither is an empty
// rectangle.
TEST(PlotLayout, TooSmallToDraw) {
  // clang-format off
  const struct { PixelRect out; int dpi_x, dpi_y; bool room; } rows[] = {
      {{0, 0, 96, 96},   96, 96,  true},
      {{0, 0, 95, 500},  96, 96,  false},
      {{0, 0, 500, 95},  96, 96,  false},
      {{0, 0, 500, 500}, 600, 96, false},
      {{0, 0, 0, 0},     96, 96,  false},
  };
  // clang-format on
  for (const auto& r : rows)
    EXPECT_EQ(RoomToDraw(r.out, r.dpi_x, r.dpi_y), r.room) << Str(r.out);
}

// All 21 curves start inactive. ActivateFirstCurves turns on indices 0 to 19 and leaves 20 off.
// ActiveCurves lists active indices in order, so turning 3 off moves 4 into slot 3.
TEST(PlotLayout, CurvesTakingPart) {
  TGraphPlot plot("Moment vs Depth", "Load #");
  plot.SetLineCount(CurveGroup::Lines, 21);
  for (int k = 0; k < 21; ++k) plot.Line(CurveGroup::Lines, k).Active = false;
  ActivateFirstCurves(plot);
  const std::vector<int> active = ActiveCurves(plot);
  ASSERT_EQ(active.size(), 20u);
  EXPECT_EQ(active.front(), 0);
  EXPECT_EQ(active.back(), 19);
  EXPECT_FALSE(plot.Line(CurveGroup::Lines, 20).Active);

  plot.Line(CurveGroup::Lines, 3).Active = false;
  EXPECT_EQ(ActiveCurves(plot)[3], 4);

  // Index 17 gives the same colour as index 0, while 19 gives its own colour.
  EXPECT_EQ(PaletteColour(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(PaletteColour(3), (Rgb{0, 128, 0}));
  EXPECT_EQ(PaletteColour(16), (Rgb{0, 255, 255}));
  EXPECT_EQ(PaletteColour(17), PaletteColour(0));
  EXPECT_EQ(PaletteColour(19), (Rgb{255, 0, 0}));
}

// DrawnPointCount drops each curve's last point only with two curves in three-panel mode: 50
// points give 49. IsMarkerPoint marks indices that are multiples of the marker count (0, 5 and 10
// of 5, but not 11). A count of 0 marks nothing, and index 9 of 10 is unmarked. The pen table pins
// the width for each dpi and line width, for example 6 at 600 dpi with width 2, and 5 at 1200 dpi
// with width 1.
TEST(PlotLayout, PointsDrawnAndMarked) {
  // clang-format off
  const struct { size_t points; int curves; bool three; size_t drawn; } drawn[] = {
      {50, 2, true,  49},  // two stages: each curve without its last point
      {50, 1, true,  50},
      {50, 2, false, 50},
      { 0, 3, true,   0},
  };
  const struct { size_t index; int markers; bool marked; } marks[] = {
      {0, 1, true}, {7, 1, true}, {0, 5, true}, {10, 5, true}, {11, 5, false},
      {0, 0, false}, {3, 0, false}, {9, 10, false},
  };
  const struct { int dpi, width_line, pen; } pens[] = {
      {96, 1, 1}, {96, 4, 4}, {150, 1, 1}, {300, 1, 2}, {450, 1, 3},
      {600, 2, 6}, {1200, 1, 5},
  };
  // clang-format on
  for (const auto& r : drawn)
    EXPECT_EQ(DrawnPointCount(r.points, r.curves, r.three), r.drawn)
        << r.points << " points, " << r.curves << " curves";
  for (const auto& r : marks)
    EXPECT_EQ(IsMarkerPoint(r.index, r.markers), r.marked)
        << r.index << " every " << r.markers;
  for (const auto& r : pens)
    EXPECT_EQ(CurvePenWidth(r.dpi, r.width_line), r.pen) << r.dpi << " dpi";
  // A marked entry gets " *" after its text; an unmarked one is left as it is.
  EXPECT_EQ(LegendEntryText("Stage: 1", true), "Stage: 1 *");
  EXPECT_EQ(LegendEntryText("Stage: 1", false), "Stage: 1");
}

// ClampLegend pulls a box back so it fits the client: 450 + 80 > 500 gives x = 420, and negatives
// go to 0. A box wider than the client is set to x = 0.
TEST(PlotLayout, LegendPlacement) {
  struct Row {
    const char* name;
    PixelPoint pos;
    int w, h, client_w, client_h;
    PixelPoint want;
  };
  // clang-format off
  const Row rows[] = {
      {"inside stays",      {100, 100}, 80, 60, 500, 400, {100, 100}},
      {"sticks out right",  {450, 100}, 80, 60, 500, 400, {420, 100}},
      {"sticks out below",  {100, 380}, 80, 60, 500, 400, {100, 340}},
      {"both",              {490, 390}, 80, 60, 500, 400, {420, 340}},
      {"negative",          {-20, -5},  80, 60, 500, 400, {0, 0}},
      {"wider than client", {10, 10},  600, 60, 500, 400, {0, 10}},
  };
  // clang-format on
  for (const Row& r : rows)
    EXPECT_EQ(ClampLegend(r.pos, r.w, r.h, r.client_w, r.client_h), r.want) << r.name;

  // The legend is put at the plot's bottom right: 968 − 120 = 848, 768 − 50 = 718. When it is
  // wider than the client, x falls to 0.
  EXPECT_EQ(LegendAtPlotCorner({46, 46, 968, 768}, 120, 50, 1000, 800),
            (PixelPoint{848, 718}));
  EXPECT_EQ(LegendAtPlotCorner({46, 46, 968, 768}, 1200, 50, 1000, 800),
            (PixelPoint{0, 718}));
  // The height is 3 plus 16 per entry: 20 entries give 323, and none gives 3.
  EXPECT_EQ(LegendHeight(20, 16), 323);
  EXPECT_EQ(LegendHeight(0, 16), 3);
  // Grows to the text, never shrinks.
  EXPECT_EQ(GrowLegendWidth(21, 100, 24), 128);
  EXPECT_EQ(GrowLegendWidth(200, 100, 24), 200);
}

// The legend is placed at the same fraction of the output as it had in the window: 250/500 and
// 100/400 of a 1000 x 800 output at (100, 100) give (600, 300). At 200 dpi the box is 337 x 144.
// The marker is 12 and the text 24 pixels in from the left. Line tops start 6 below the top and
// are 46 apart, and each middle is 20 below its top.
TEST(PlotLayout, PrintedLegendBox) {
  // The screen legend at (250, 100) of a 500 x 400 window lands at the same
  // fraction of a 1000 x 800 output starting at (100, 100).
  const PrintedLegend got =
      PrintedLegendBox({100, 100, 1100, 900}, 500, 400, {250, 100}, 300, 40, 3, 200, 200);
  EXPECT_EQ(got.box, (PixelRect{600, 300, 937, 444})) << Str(got.box);
  EXPECT_EQ(got.marker_x, 612);
  EXPECT_EQ(got.text_x, 624);
  EXPECT_EQ(got.line_top, (std::vector<int>{306, 352, 398}));
  EXPECT_EQ(got.line_middle, (std::vector<int>{326, 372, 418}));

  // With no entries and no size, the box keeps only its 18 x 3 frame and has no lines.
  const PrintedLegend empty = PrintedLegendBox({0, 0, 100, 100}, 0, 0, {5, 5}, 0, 10, 0, 96, 96);
  EXPECT_EQ(empty.box, (PixelRect{0, 0, 18, 3}));
  EXPECT_TRUE(empty.line_top.empty());

  // A legend near the window's right and bottom edges, larger against the
  // picture than on screen, moves back inside the picture whole (pen of
  // 3 pixels at 200 dpi).
  const PrintedLegend corner =
      PrintedLegendBox({0, 0, 1000, 800}, 500, 400, {450, 380}, 300, 40, 3, 200, 200);
  // The box keeps its 337 x 144 size and sits 3 pixels inside the output's right and bottom edges.
  EXPECT_EQ(corner.box, (PixelRect{1000 - 3 - 337, 800 - 3 - 144, 1000 - 3, 800 - 3}))
      << Str(corner.box);
  EXPECT_EQ(corner.line_top.front(), corner.box.Top + 6);
  // Started inside the plot frame (its place on screen, at the frame's
  // corner): kept inside the frame and off its line, though the picture
  // had room past it.
  const PixelRect frame{100, 50, 900, 700};
  // A screen position of (400, 300) lies inside the frame, so the box is held 3 pixels inside the
  // frame's corner at (900, 700).
  const PrintedLegend framed = PrintedLegendBox(
      {0, 0, 1000, 800}, 500, 400, {400, 300}, 300, 40, 3, 200, 200, frame);
  EXPECT_EQ(framed.box,
            (PixelRect{900 - 3 - 337, 700 - 3 - 144, 900 - 3, 700 - 3}))
      << Str(framed.box);
  // One outside the frame keeps only to the picture.
  const PrintedLegend outside = PrintedLegendBox(
      {0, 0, 1000, 800}, 500, 400, {460, 20}, 300, 40, 3, 200, 200, frame);
  // 20/400 of 800 gives Top 40, and the right side is held only by the output edge at 997.
  EXPECT_EQ(outside.box.Right, 1000 - 3);
  EXPECT_EQ(outside.box.Top, 40);
  // Larger than the picture: kept at its top left corner.
  const PrintedLegend huge =
      PrintedLegendBox({10, 10, 200, 100}, 500, 400, {450, 380}, 300, 40, 3, 200, 200);
  EXPECT_EQ(huge.box.Left, 10);
  EXPECT_EQ(huge.box.Top, 10);
}

// With a full range of 0..100, a band narrower than 5 is widened about its centre: 40..42 becomes
// 38.5..43.5. A band that would then cross 0 or 100 is shifted back inside, and a reversed band is
// put in order.
TEST(PlotLayout, RubberBandNarrowestAndShiftedInside) {
  struct Row {
    const char* name;
    Extended lo, hi, want_lo, want_hi;
  };
  // Full range 0..100: nothing narrower than 5.
  // clang-format off
  const Row rows[] = {
      {"wide band kept",     10,   40,    10,    40},
      {"exactly 1/20 kept",  10,   15,    10,    15},
      {"widened about 41",   40,   42,  38.5, 43.5},
      {"shifted from 0",      1,    2,     0,     5},
      {"shifted from 100",   99, 99.5,   95,   100},
      {"reversed band",      40,   10,    10,    40},
  };
  // clang-format on
  for (const Row& r : rows) {
    const AxisRange got = ZoomBandAxis({r.lo, r.hi}, {0, 100});
    EXPECT_NEAR(D(got.Min), D(r.want_lo), 1e-12) << r.name;
    EXPECT_NEAR(D(got.Max), D(r.want_hi), 1e-12) << r.name;
  }
}

// 100 pixels map to 0..100 on both axes, so a pixel equals its value. The corner is clipped to the
// plot: (150, −50) becomes (100, 0). A band of 10..11 by 10..12 is widened to 5 about its centres
// 10.5 and 11. A band with no width or height, even once clipped, gives no zoom.
TEST(PlotLayout, RubberBandFromPixels) {
  const PixelRect plot{0, 0, 100, 100};
  const PanelRange full{{0, 100}, {0, 100}};
  const PanelMap depth_down(plot, full, true);
  const PanelMap y_up(plot, full, false);
  struct Row {
    const char* name;
    const PanelMap* map;
    PixelPoint anchor, corner;
    bool zooms;
    Extended x0, x1, y0, y1;
  };
  // clang-format off
  const Row rows[] = {
      {"band",             &depth_down, {10, 20}, {60, 80},  true, 10, 60, 20, 80},
      {"dragged backward", &depth_down, {60, 80}, {10, 20},  true, 10, 60, 20, 80},
      {"y grows upward",   &y_up,       {10, 20}, {60, 80},  true, 10, 60, 20, 80},
      {"clipped to plot",  &depth_down, {50, 50}, {150, -50}, true, 50, 100, 0, 50},
      {"narrow widened",   &depth_down, {10, 10}, {11, 12},  true, 8, 13, 8.5, 13.5},
      {"no width",         &depth_down, {10, 10}, {10, 50},  false, 0, 0, 0, 0},
      {"no height",        &depth_down, {10, 10}, {50, 10},  false, 0, 0, 0, 0},
      {"flat once clipped",&depth_down, {100, 10}, {150, 50}, false, 0, 0, 0, 0},
  };
  // clang-format on
  for (const Row& r : rows) {
    const std::optional<PanelRange> got =
        RubberBandZoom(*r.map, plot, r.anchor, r.corner, full);
    ASSERT_EQ(got.has_value(), r.zooms) << r.name;
    if (!got) continue;
    // Rows on the upward map store 20..80 too, but the comparison is spelled out to show that the
    // screen rows turn over.
    if (r.map == &y_up) {
      // Screen rows 20..80 are the values 80..20 when Y grows upward.
      EXPECT_NEAR(D(got->Y.Min), 20, 1e-12) << r.name;
      EXPECT_NEAR(D(got->Y.Max), 80, 1e-12) << r.name;
    } else {
      EXPECT_NEAR(D(got->Y.Min), D(r.y0), 1e-12) << r.name;
      EXPECT_NEAR(D(got->Y.Max), D(r.y1), 1e-12) << r.name;
    }
    EXPECT_NEAR(D(got->X.Min), D(r.x0), 1e-12) << r.name;
    EXPECT_NEAR(D(got->X.Max), D(r.x1), 1e-12) << r.name;
  }
}

// ZoomOutAxis doubles the width about the clicked value: 40..60 becomes 30..70 about 50. At −45
// the range would be −65..−25, so it shifts to −50..−10. A doubled width of 240 is wider than the
// full 200, so the full range is returned.
TEST(PlotLayout, ZoomOutAboutTheClickedPoint) {
  struct Row {
    const char* name;
    Extended lo, hi, value, want_lo, want_hi;
  };
  // Full range -50..150.
  // clang-format off
  const Row rows[] = {
      {"doubles about the click",  40,  60,   50,   30,   70},
      {"kept inside at the left",  40,  60,  -45,  -50,  -10},
      {"kept inside at the right", 40,  60,  149,  110,  150},
      {"never past the full",       0, 120,   10,  -50,  150},
      {"full stays full",         -50, 150,    0,  -50,  150},
  };
  // clang-format on
  for (const Row& r : rows) {
    const AxisRange got = ZoomOutAxis({r.lo, r.hi}, {-50, 150}, r.value);
    EXPECT_NEAR(D(got.Min), D(r.want_lo), 1e-12) << r.name;
    EXPECT_NEAR(D(got.Max), D(r.want_hi), 1e-12) << r.name;
  }
  // X zooms out about 50 and Y about 3: 0..10 would become −7..13 and shifts up to 0..20.
  const PanelRange both = ZoomOut({{40, 60}, {0, 10}}, {{-50, 150}, {0, 100}}, 50, 3);
  EXPECT_NEAR(D(both.X.Min), 30, 1e-12);
  EXPECT_NEAR(D(both.Y.Min), 0, 1e-12);
  EXPECT_NEAR(D(both.Y.Max), 20, 1e-12);
}

// The panel maps 0..250 onto 500 pixels, 2 pixels per unit, with depth down. Ticks asked for over
// 0..300 are cut to the 26 that fall inside, from pixel 0 to 500. Index 5, the value 50, is major
// and index 6 is minor.
TEST(PlotLayout, TickMarksInsideThePanel) {
  const PixelRect panel{0, 0, 500, 400};
  const PanelMap map(panel, {{0, 250}, {0, 100}}, true);
  // Ticks computed for a wider range: those past the panel are dropped.
  const std::vector<TickMark> x = TickMarksX(map, panel, ComputeTicks({0, 300}, 6));
  ASSERT_EQ(x.size(), 26u);
  EXPECT_EQ(x.front().Pixel, 0);
  EXPECT_EQ(x.back().Pixel, 500);
  EXPECT_TRUE(x[5].Major);
  EXPECT_FALSE(x[6].Major);
  EXPECT_NEAR(D(x[5].Value), 50, 1e-12);

  const std::vector<TickMark> y = TickMarksY(map, panel, ComputeTicks({0, 100}, 4));
  ASSERT_FALSE(y.empty());
  EXPECT_EQ(y.front().Pixel, 0);  // depth 0 at the top
  EXPECT_EQ(y.back().Pixel, 400);
  // An empty tick set gives no marks.
  EXPECT_TRUE(TickMarksY(map, panel, TickSet{}).empty());
}

// Each mark is built as {pixel, K, value, major}, with pixel = 20 + 4K, so neighbouring majors are
// 20 pixels apart. marks[2] has K = 0.
TEST(PlotLayout, LabelStrideKeepsLabelsApart) {
  // Major ticks every 20 pixels from -40 to 160: K = -10, -5, 0, ... 40.
  std::vector<TickMark> marks;
  for (long long k = -10; k <= 40; k += 5) {
    marks.push_back({static_cast<int>(20 + 4 * k), k, 0.0, true});
  }
  struct Row {
    int width, gap, stride;
  };
  // clang-format off
  const Row rows[] = {
      {10, 5, 1},   // 10 + 5 < 20: every major tick
      {18, 2, 1},   // exactly touching the gap is still clear
      {18, 3, 2},
      {50, 5, 3},   // 55 apart needed: 60 pixels every third
      {500, 5, 9},  // never clear: the first stride leaving zero alone
  };
  // clang-format on
  for (const Row& r : rows) {
    const std::vector<int> widths(marks.size(), r.width);
    const int stride = LabelStride(marks, widths, r.gap);
    EXPECT_EQ(stride, r.stride) << "width " << r.width << " gap " << r.gap;
    // Zero is labelled at every stride, negative ticks counted from it.
    EXPECT_TRUE(LabelledAtStride(marks[2], stride));
  }
  // At stride 2 the label goes where K/5 is a multiple of 2: K = −10 gives −2, which is labelled,
  // and K = −5 gives −1, which is not.
  EXPECT_TRUE(LabelledAtStride(marks[0], 2));   // K = -10
  EXPECT_FALSE(LabelledAtStride(marks[1], 2));  // K = -5
  EXPECT_FALSE(LabelledAtStride({0, 3, 0.0, false}, 1));  // minor ticks never
}

// The layer entries hold two soil layers and then two wall entries: the wall length and the
// excavation depth. Each entry has one point, with the soil code as X and the depth as Y.
// WallLineCount says how many trailing entries belong to the wall.
class LayerStrip : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sand to 10, clay to 30, wall 25 long, excavation at 8; the plot shows
    // depths 0..20 over 200 pixels.
    plot.SetLineCount(CurveGroup::LayerLines, 4);
    Set(0, " SAND ", kSandCode, 10);
    Set(1, " CLAY ", kClayCode, 30);
    Set(2, "PILE", 0, 25);
    Set(3, "PILE", 0, 8);
    plot.WallLineCount = 2;
  }
  void Set(int i, const char* name, int code, Extended depth) {
    TLine& line = plot.Line(CurveGroup::LayerLines, i);
    line.Name = name;
    line.Points = {{static_cast<Extended>(code), depth}};
  }
  std::vector<StripRegion> Regions() const {
    // The strip maps depths 0..20 onto 200 pixels, 10 pixels per unit, with depth down.
    return LayerStripRegions(plot, strip, PanelMap(strip, {{0, 1}, {0, 20}}, true));
  }
  TGraphPlot plot{"Deflection, Moment, Shear vs Depth", "Curve #"};
  const PixelRect strip{500, 0, 600, 200};
};

// Sand covers 0..10 and becomes pixels 0..100. Clay runs to 30, which would be pixel 300, so it
// ends at the strip bottom, 200.
TEST_F(LayerStrip, LayersAcrossTheStripWithNames) {
  const std::vector<StripRegion> got = Regions();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].rect, (PixelRect{500, 0, 600, 100}));
  EXPECT_EQ(got[0].code, kSandCode);
  EXPECT_EQ(got[0].name, " SAND ");
  // Limited to the plot bottom.
  EXPECT_EQ(got[1].rect, (PixelRect{500, 100, 600, 200}));
  EXPECT_EQ(got[1].code, kClayCode);
  EXPECT_EQ(got[1].name, " CLAY ");
}

// Each row moves the excavation entry. At 8 (pixel 80) the excavation side fills only from 80 down
// to the end of layer 1. At 12 (pixel 120) it starts inside layer 2. At 0 the fills span the whole
// strip width.
TEST_F(LayerStrip, WallSplitsTheStrip) {
  struct Row {
    const char* name;
    Extended excavation;
    std::vector<PixelRect> fills;
  };
  // Backfill 500..540, wall 540..560, excavation side 560..600.
  // clang-format off
  const Row rows[] = {
      {"excavation in layer 1",   8, {{500, 0, 540, 100}, {560, 80, 600, 100}, {500, 100, 600, 200}}},
      {"excavation in layer 2",  12, {{500, 0, 540, 100}, {500, 100, 540, 200}, {560, 120, 600, 200}}},
      {"excavation at the top",   0, {{500, 0, 600, 100}, {500, 100, 600, 200}}},
  };
  // clang-format on
  plot.ShowWall = true;
  for (const Row& r : rows) {
    Set(3, "PILE", 0, r.excavation);
    const std::vector<StripRegion> got = Regions();
    // The fills come first, then one extra region for the wall bar.
    ASSERT_EQ(got.size(), r.fills.size() + 1) << r.name;
    for (size_t i = 0; i < r.fills.size(); ++i) {
      EXPECT_EQ(got[i].rect, r.fills[i]) << r.name << " region " << i << ": " << Str(got[i].rect);
      // While the wall is shown, the fill regions carry no layer names.
      EXPECT_TRUE(got[i].name.empty()) << r.name;
      EXPECT_FALSE(got[i].wall) << r.name;
    }
    // The wall bar, 25 deep, limited to the plot bottom.
    EXPECT_TRUE(got.back().wall) << r.name;
    // The 25-deep wall would reach pixel 250, so it ends at 200.
    EXPECT_EQ(got.back().rect, (PixelRect{540, 0, 560, 200})) << r.name;
  }
}

// With only the two layer entries the wall is not drawn, even when shown. A WallLineCount larger
// than the entry count still gives just the layers, and no entries give no regions.
TEST_F(LayerStrip, MissingEntriesDrawWhatThereIs) {
  plot.ShowWall = true;
  plot.SetLineCount(CurveGroup::LayerLines, 2);  // no wall entries
  const std::vector<StripRegion> got = Regions();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].rect, (PixelRect{500, 0, 600, 100}));
  plot.WallLineCount = 7;  // more than there are entries
  EXPECT_EQ(Regions().size(), 2u);
  plot.SetLineCount(CurveGroup::LayerLines, 0);
  EXPECT_TRUE(Regions().empty());
}

// Tick labels drop float noise (0.1 + 0.2 prints as 0.3). Large and small values switch to E
// notation with four significant digits: 12346 prints as 1.235E4. The read-out adds X and Y to the
// caption with five significant digits: 0.123456 becomes 0.12346.
TEST(PlotLayout, LabelAndReadoutTexts) {
  struct Row {
    Extended value;
    const char* tick;
  };
  // clang-format off
  const Row rows[] = {
      {0,            "0"},
      {250,          "250"},
      {0.1 + 0.2,  "0.3"},
      {-2.5,        "-2.5"},
      {1000,         "1000"},
      {12346,        "1.235E4"},
      {0.00012346,  "0.0001235"},
      {1e-6,        "1E-6"},
      {-0.0004,     "-0.0004"},
  };
  // clang-format on
  for (const Row& r : rows) EXPECT_EQ(TickLabel(r.value), r.tick) << D(r.value);
  EXPECT_EQ(CaptionReadout("Deflection vs Depth", 0.123456, 12.5),
            "Deflection vs Depth X: 0.12346 Y: 12.5");
  EXPECT_EQ(CaptionReadout("p-y Curves", -1234567, 0), "p-y Curves X: -1.2346E6 Y: 0");
}

}  // namespace
}  // namespace kestra
