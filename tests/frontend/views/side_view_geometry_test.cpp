/*
 * Tests for the side view of a retaining wall: how a wall, its soil and its symbols become world
 * coordinates and then device primitives. The EnglishWall fixture fills InputTables and
 * TProgramData. BuildGeometry turns them into wall outlines, the wall top and a data rectangle.
 * FitView widens that rectangle to the device's proportions, ViewMap converts world points to
 * screen or page units, and BuildDrawing emits ordered Line, Text, FilledPolygon and Ellipse
 * primitives with pen numbers. The helper functions filter those primitives so each test can check
 * one kind of mark.
 */
#include "side_view_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input_tables.h"
#include "program_data.h"

namespace kestra::side_view {
namespace {

// Used only to turn the backfill slope from degrees to radians when the expected rise is computed.
constexpr double kPi = 3.14159265358979323846;

// Converts Extended to double so gtest's comparisons and messages work on plain doubles.
double D(Extended v) { return static_cast<double>(v); }

// A 30 ft English wall (60 increments of 6 in) with 10 ft of free height:
// the wall top lies at y = 36 in, the excavation at 156 in. Two layers,
// sand to 5 ft and soft clay to 30 ft.
struct EnglishWall {
  // Declared before data so it is built first: members are initialised in declaration order, and
  // data is constructed from it.
  InputTables tables;
  TProgramData data{tables};

  EnglishWall() {
    data.IncrementCount = 60;
    data.IncrementLength = 6;
    data.FreeHeight = 120;
    // Option 2 puts the soil layers in the drawing; LayerBoundariesAndTexts shows which other
    // option values also do.
    data.PressureOption = 2;
    tables.NewSoil.SetRowCount(2);
    // Soil type 4 is Sand: gamma 115 and friction angle 32 go into columns 0 and 1 of the layer's
    // parameter table.
    Layer(0, 4, 5, {115, 32});
    // Soil type 1 is Soft clay: gamma 110 and cohesion 500.
    Layer(1, 1, 30, {110, 500});
  }

  // Writes the soil type and the bottom depth, in feet under English units, then puts each value
  // in row 1 of the layer's parameter sub-table at column c. Row 1 is the row the drawing reads
  // its labels from.
  void Layer(int row, int type, Extended bottom_ft, std::vector<Extended> bottom_values) {
    tables.NewSoil.SetCellInteger(soil_layers::kSoilType, row, type);
    tables.NewSoil.SetCellFloat(soil_layers::kBottomDepth, row, bottom_ft);
    TGridTable* params = tables.NewSoil.SubTable(soil_layers::kParameters, row);
    for (size_t c = 0; c < bottom_values.size(); ++c) {
      params->SetCellFloat(static_cast<int>(c), 1, bottom_values[c]);
    }
  }

  // Rebuilds the geometry on each call, so a change to data or tables between two calls shows up
  // in the next drawing.
  Drawing Draw(const Device& device) const {
    const SideGeometry g = BuildGeometry(data, tables);
    return BuildDrawing(data, tables, g, FitView(g.data, device), device);
  }
  // Fits the view exactly as Draw does, so world depths map to the same device coordinates that
  // the drawing uses.
  ViewMap Map(const Device& device) const {
    const SideGeometry g = BuildGeometry(data, tables);
    return ViewMap(FitView(g.data, device), device);
  }
};

// Pens tell the kinds of mark apart in these tests: 1 is the thin hatch and slope line, 2 the
// restraint and p-y symbols, 5 the springs. Printed pages use 12 and 35 instead.
std::vector<Line> Lines(const Drawing& d, double pen) {
  std::vector<Line> out;
  for (const Primitive& p : d.items) {
    if (const auto* l = std::get_if<Line>(&p.shape); l && p.pen == pen) out.push_back(*l);
  }
  return out;
}

// Horizontal lines at device height y, as (left, right) pairs.
std::vector<std::pair<double, double>> HorizontalAt(const Drawing& d, double y) {
  std::vector<std::pair<double, double>> out;
  for (const Primitive& p : d.items) {
    const auto* l = std::get_if<Line>(&p.shape);
    // Exact equality works because callers pass map.Y values produced by the same computation as
    // the drawing.
    if (l && l->from.y == y && l->to.y == y) {
      out.emplace_back(std::min(l->from.x, l->to.x), std::max(l->from.x, l->to.x));
    }
  }
  return out;
}

std::vector<std::string> Texts(const Drawing& d) {
  std::vector<std::string> out;
  for (const Primitive& p : d.items) {
    if (const auto* t = std::get_if<Text>(&p.shape)) out.push_back(t->text);
  }
  return out;
}

// The match is directional: a must be the line's from point and b its to point, each within 1e-9.
bool HasLine(const std::vector<Line>& lines, DevicePoint a, DevicePoint b) {
  for (const Line& l : lines) {
    if (std::abs(l.from.x - a.x) < 1e-9 && std::abs(l.from.y - a.y) < 1e-9 &&
        std::abs(l.to.x - b.x) < 1e-9 && std::abs(l.to.y - b.y) < 1e-9) {
      return true;
    }
  }
  return false;
}

TEST(SideViewGeometry, WallOutlineAndDataRectangle) {
  EnglishWall w;
  const SideGeometry g = BuildGeometry(w.data, w.tables);
  // With L = 60 × 6 = 360 in, the outline runs from x = -3 to x = 3, starting at 36 and ending at
  // 396.
  ASSERT_EQ(g.outlines.size(), 1u);
  // Half thickness a = 120 / 40; top 0.1 L = 36, tip 1.1 L = 396.
  const WallOutline& o = g.outlines[0];
  EXPECT_EQ(D(o[0].x), -3);
  EXPECT_EQ(D(o[0].y), 36);
  EXPECT_EQ(D(o[2].x), 3);
  EXPECT_DOUBLE_EQ(D(o[2].y), 396);
  EXPECT_DOUBLE_EQ(D(g.top), 36);
  // The rectangle starts at zero, so ymin stays 0; every bound times 1.05.
  EXPECT_DOUBLE_EQ(D(g.data.xmin), -3.15);
  EXPECT_DOUBLE_EQ(D(g.data.xmax), 3.15);
  EXPECT_EQ(D(g.data.ymin), 0);
  // 396 × 1.05 = 415.8.
  EXPECT_DOUBLE_EQ(D(g.data.ymax), 415.8);
}

TEST(SideViewGeometry, WithoutWallRowsOrLengthNothingDegeneratesWrongly) {
  EnglishWall no_rows;
  // With no wall section rows there is no outline, and the rectangle falls back to ±10 across and
  // 10 down. Soil marks are still drawn.
  no_rows.tables.PileSect.SetRowCount(0);
  const SideGeometry g = BuildGeometry(no_rows.data, no_rows.tables);
  EXPECT_TRUE(g.outlines.empty());
  EXPECT_EQ(D(g.data.xmin), -10);
  EXPECT_EQ(D(g.data.xmax), 10);
  EXPECT_EQ(D(g.data.ymax), 10);
  EXPECT_FALSE(no_rows.Draw(Device::Screen(800, 600)).items.empty());

  // No increments: the wall has no height, the rectangle none either.
  EnglishWall no_length;
  // L = 0 puts top and tip at 0, so the rectangle has zero height. Drawing, readout and fitting
  // then each return nothing or leave it unchanged, rather than dividing by that height.
  no_length.data.IncrementCount = 0;
  const SideGeometry flat = BuildGeometry(no_length.data, no_length.tables);
  EXPECT_TRUE(flat.data.Degenerate());
  const Device screen = Device::Screen(800, 600);
  EXPECT_TRUE(no_length.Draw(screen).items.empty());
  EXPECT_FALSE(DepthReadout(flat, flat.data, screen, 100).has_value());
  // Fitting leaves it alone.
  const WorldRect fitted = FitView(flat.data, 800, 600);
  EXPECT_EQ(D(fitted.xmax), D(flat.data.xmax));

  // No free height still gives the wall a thickness, so it is drawn.
  EnglishWall cantilever_pile;
  // The outline keeps a positive width even though it has no free height.
  cantilever_pile.data.FreeHeight = 0;
  const SideGeometry pile = BuildGeometry(cantilever_pile.data, cantilever_pile.tables);
  EXPECT_FALSE(pile.data.Degenerate());
  EXPECT_GT(D(pile.data.xmax), 0);
}

// Worked example for the first row: the data is 2 wide and 10 high. In a 1000×100 window, y needs
// 0.1 per pixel, so x spans 100 and becomes -50..50. Both bounds scale about zero, so a range
// starting at 0 keeps 0 and the range -2..2 grows to -10..10. A zero-height client or a
// zero-height rectangle is returned unchanged.
TEST(SideViewGeometry, FitWidensOneAxisAboutZero) {
  struct Row {
    const char* name;
    WorldRect data;
    double width, height;
    WorldRect want;
  };
  // clang-format off
  const Row rows[] = {
      {"wide window widens x only", {-1, 1, 0, 10}, 1000, 100, {-50, 50,  0,  10}},
      {"tall window widens y only", {-1, 1, 0, 10},   10, 200, {-1,   1,  0,  40}},
      {"same proportions",          {-1, 1, 0, 10},   20, 100, {-1,   1,  0,  10}},
      {"negative y scales about 0", {-1, 1, -2, 2},   10, 100, {-1,   1, -10, 10}},
      {"zero-height client",        {-1, 1, 0, 10},  100,   0, {-1,   1,  0,  10}},
      {"degenerate data",           {-1, 1, 5, 5},   100, 100, {-1,   1,  5,   5}},
  };
  // clang-format on
  for (const Row& r : rows) {
    const WorldRect v = FitView(r.data, r.width, r.height);
    EXPECT_DOUBLE_EQ(D(v.xmin), D(r.want.xmin)) << r.name;
    EXPECT_DOUBLE_EQ(D(v.xmax), D(r.want.xmax)) << r.name;
    EXPECT_DOUBLE_EQ(D(v.ymin), D(r.want.ymin)) << r.name;
    EXPECT_DOUBLE_EQ(D(v.ymax), D(r.want.ymax)) << r.name;
  }
}

TEST(SideViewGeometry, VeryWideWindowKeepsTheWallCentredAndUpright) {
  EnglishWall w;
  const SideGeometry g = BuildGeometry(w.data, w.tables);
  const Device screen = Device::Screen(3000, 300);
  // At 3000×300 the y range 0..415.8 already fills the height, so only x is widened,
  // symmetrically.
  const WorldRect view = FitView(g.data, screen);
  EXPECT_EQ(D(view.ymin), D(g.data.ymin));
  EXPECT_EQ(D(view.ymax), D(g.data.ymax));
  EXPECT_DOUBLE_EQ(D(view.xmin), -D(view.xmax));
  // One scale on both axes.
  EXPECT_NEAR(D((view.xmax - view.xmin) / 3000), D((view.ymax - view.ymin) / 300), 1e-12);
  const ViewMap map(view, screen);
  // x = 0 maps to half of 3000.
  EXPECT_EQ(map.X(0), 1500);
}

TEST(SideViewGeometry, ScreenAndPageMappings) {
  const WorldRect view{-100, 100, 0, 50};
  const ViewMap screen(view, Device::Screen(801, 400));
  // Across 801 pixels, -100..100 puts x = 0 at 400.5, which rounds to 401.
  EXPECT_EQ(screen.X(0), 401);  // 400.5 rounds up
  EXPECT_EQ(screen.Y(25), 200);
  EXPECT_EQ(screen.Across(0.5), 400.5);
  EXPECT_DOUBLE_EQ(D(screen.WorldX(400.5)), 0);
  // World y grows downwards from the top pixel: 80 px × 50 / 400 = 10.
  EXPECT_DOUBLE_EQ(D(screen.WorldY(80)), 10);

  // The page: the world in the middle 80 % of the height, fractions of the
  // width between 0.1 and 0.9 of the page.
  const ViewMap page(view, Device::Page(1000, 800, 600));
  EXPECT_EQ(page.X(-100), 0);
  EXPECT_EQ(page.X(100), 1000);
  // 0.1 × 800 = 80 and 0.9 × 800 = 720.
  EXPECT_DOUBLE_EQ(page.Y(0), 80);
  EXPECT_DOUBLE_EQ(page.Y(50), 720);
  EXPECT_DOUBLE_EQ(page.Across(0), 100);
  EXPECT_DOUBLE_EQ(page.Across(1), 900);
  EXPECT_DOUBLE_EQ(page.Span(), 800);
  EXPECT_DOUBLE_EQ(D(page.WorldY(page.Y(12.5))), 12.5);

  // Values far outside the view stay finite device numbers.
  EXPECT_TRUE(std::isfinite(screen.X(1e300)));
}

// One decimal place with rounding, two leading spaces, no minus sign on a value that rounds to
// zero, and exponent notation for very large depths.
TEST(SideViewGeometry, DepthCaptions) {
  struct Row {
    Extended depth;
    const char* want;
  };
  // clang-format off
  const Row rows[] = {
      {0,        "  Depth: 0.0"},
      {12.34,   "  Depth: 12.3"},
      {12.36,   "  Depth: 12.4"},
      {-0.04,   "  Depth: 0.0"},
      {-6.27,   "  Depth: -6.3"},
      {1234.56, "  Depth: 1234.6"},
      {2.5e6,   "  Depth: 2.5E6"},
  };
  // clang-format on
  for (const Row& r : rows) EXPECT_EQ(DepthCaption(r.depth), r.want) << D(r.depth);
}

TEST(SideViewGeometry, ReadOutMeasuresFromTheWallTop) {
  EnglishWall w;
  const SideGeometry g = BuildGeometry(w.data, w.tables);
  const Device screen = Device::Screen(800, 600);
  const WorldRect view = FitView(g.data, screen);
  // y from 0 to 415.8 over 600 pixels: pixel 300 is y = 207.9, depth 171.9.
  EXPECT_EQ(DepthReadout(g, view, screen, 300), "  Depth: 171.9");
  // Pixel 0 is world y = 0, which lies 36 above the wall top.
  EXPECT_EQ(DepthReadout(g, view, screen, 0), "  Depth: -36.0");
}

// Under English units (1) the bottom depth in feet is drawn at 12 × feet inches below the wall
// top, while SI (2) depths are used as given. A boundary above the 120 in excavation runs only
// from the left edge to the wall centre at 0.5 × 800. A boundary at or below it runs across the
// whole width.
TEST(SideViewGeometry, LayerBoundariesAndTexts) {
  struct Row {
    const char* name;
    int units;
    Extended bottom;       // table value of the first layer
    Extended world_depth;  // where it is drawn below the wall top
    double right;          // boundary's right end as a fraction
  };
  // clang-format off
  const Row rows[] = {
      {"English feet to inches",         1, 10, 120, 1.0},   // at the excavation
      {"above excavation: backfill only", 1,  5,  60, 0.5},
      {"below excavation: full width",    1, 15, 180, 1.0},
      {"SI depths as they are",           2, 150, 150, 1.0},
      {"SI above excavation",             2, 60,  60, 0.5},
  };
  // clang-format on
  for (const Row& r : rows) {
    EnglishWall w;
    w.data.Units = r.units;
    w.tables.NewSoil.SetCellFloat(soil_layers::kBottomDepth, 0, r.bottom);
    const Device screen = Device::Screen(800, 600);
    const Drawing d = w.Draw(screen);
    const ViewMap map = w.Map(screen);
    // Only the first horizontal line at that height is checked; layers are drawn before the wall
    // and ground lines, so it is the layer boundary.
    const auto at = HorizontalAt(d, map.Y(36 + r.world_depth));
    ASSERT_FALSE(at.empty()) << r.name;
    EXPECT_EQ(at.front().first, 0) << r.name;
    EXPECT_EQ(at.front().second, r.right * 800) << r.name;
  }

  EnglishWall w;
  // For each layer, in row order, the drawing shows the type name followed by its parameter line.
  EXPECT_EQ(Texts(w.Draw(Device::Screen(800, 600))),
            (std::vector<std::string>{"Sand", "\u00f8= 32; gamma= 115", "Soft clay",
                                      "c= 500; gamma= 110"}));
  // Without soil data in use there are no layers.
  w.data.PressureOption = 1;
  w.data.PyCurveOption = 0;
  EXPECT_TRUE(Texts(w.Draw(Device::Screen(800, 600))).empty());
  w.data.PyCurveOption = 2;
  EXPECT_EQ(Texts(w.Draw(Device::Screen(800, 600))).size(), 4u);
  // Trapezoidal pressure (anchored walls) uses the soil data too.
  w.data.PyCurveOption = 0;
  w.data.PressureOption = 3;
  EXPECT_EQ(Texts(w.Draw(Device::Screen(800, 600))).size(), 4u);
}

// The first parameter value is always gamma; the values after it depend on the type. Numbers are
// printed in short form, so 119.999999232 prints as 120, while 30.25 and 1.5E-7 keep their digits.
// Type 0, type 8 and a null table each give an empty string.
TEST(SideViewGeometry, SoilTextsOfEveryType) {
  InputTables tables;
  tables.NewSoil.SetRowCount(1);
  struct Row {
    int type;
    std::vector<Extended> values;  // bottom row of the parameter table
    const char* name;
    const char* line;
  };
  // clang-format off
  const Row rows[] = {
      {1, {18, 25.5},          "Soft clay",                 "c= 25.5; gamma= 18"},
      {2, {18, 40},            "Stiff clay w/free water",   "c= 40; gamma= 18"},
      {3, {18, 40},            "Stiff clay w/o free water", "c= 40; gamma= 18"},
      {4, {19, 34},            "Sand",                      "\u00f8= 34; gamma= 19"},
      {5, {17.5, 28, 0.1},   "Silt",                      "\u00f8= 28; c= 0.1; gamma= 17.5"},
      {6, {23, 50000},         "Rock",                      "compressive strength= 50000; gamma= 23"},
      {7, {21, 1.5e-7},       "Weak Rock",                 "compressive strength= 1.5E-7; gamma= 21"},
      {4, {119.999999232, 30.25}, "Sand",                 "\u00f8= 30.25; gamma= 120"},
  };
  // clang-format on
  for (const Row& r : rows) {
    // All rows share one parameter table, so Silt's third column is still present for later rows;
    // the Rock and Weak Rock lines do not read it.
    tables.NewSoil.SetCellInteger(soil_layers::kSoilType, 0, r.type);
    TGridTable* params = tables.NewSoil.SubTable(soil_layers::kParameters, 0);
    for (size_t c = 0; c < r.values.size(); ++c) {
      params->SetCellFloat(static_cast<int>(c), 1, r.values[c]);
    }
    EXPECT_EQ(SoilTypeName(r.type), r.name);
    EXPECT_EQ(SoilParameterLine(r.type, params), r.line) << r.name;
  }
  EXPECT_EQ(SoilTypeName(0), "");
  EXPECT_EQ(SoilParameterLine(
                8, tables.NewSoil.SubTable(soil_layers::kParameters, 0)),
            "");
  EXPECT_EQ(SoilParameterLine(1, nullptr), "");
}

TEST(SideViewGeometry, LevelBackfillIsHatchedASlopedOneDrawnRising) {
  const Device screen = Device::Screen(800, 600);
  EnglishWall level;
  // y0 is the wall top on screen, where the backfill surface meets the wall.
  const double y0 = level.Map(screen).Y(36);
  const std::vector<Line> thin = Lines(level.Draw(screen), 1);
  for (int k = 1; k <= 5; ++k) {
    // Level backfill gets five short strokes left of the wall, starting at x = 120, 140, … 200.
    // Each stroke runs 15 px right and 5 px down.
    EXPECT_TRUE(HasLine(thin, {20.0 * k + 100, y0}, {20.0 * k + 115, y0 + 5})) << k;
  }

  EnglishWall sloped;
  sloped.data.BackfillSlope = 30;
  const std::vector<Line> lines = Lines(sloped.Draw(screen), 1);
  EXPECT_FALSE(HasLine(lines, {120, y0}, {135, y0 + 5}));
  // The sloped surface runs 200 px left from the wall centre at 400 and rises 200 × tan 30° ≈
  // 115.5 px. No hatch is drawn along it.
  const double rise = 200 * std::tan(30 * kPi / 180);
  bool slope = false;
  for (const Line& l : lines) {
    slope |= l.from.x == 400 && l.from.y == y0 && l.to.x == 200 &&
             std::abs(l.to.y - (y0 - rise)) < 1e-6;
  }
  EXPECT_TRUE(slope);
}

TEST(SideViewGeometry, SpringsOnlyAboveTheExcavation) {
  EnglishWall w;
  w.data.ApplySprings = true;
  w.tables.SoilStrength.SetRowCount(3);
  // Column 1 holds node numbers, and each node is 6 in apart. Only a node strictly above the 120
  // in excavation gets a spring; node 20, exactly at the excavation, gets none.
  w.tables.SoilStrength.SetCellInteger(1, 0, 10);  // 60 in: in the open
  w.tables.SoilStrength.SetCellInteger(1, 1, 30);  // 180 in: below
  w.tables.SoilStrength.SetCellInteger(1, 2, 20);  // 120 in: at the excavation
  const Device screen = Device::Screen(800, 600);
  const std::vector<Line> springs = Lines(w.Draw(screen), 5);
  ASSERT_EQ(springs.size(), 1u);
  const double y = w.Map(screen).Y(36 + 60);
  // The spring is drawn as an 80 px pen-5 line going right from the wall centre.
  EXPECT_TRUE(HasLine(springs, {400, y}, {480, y}));

  w.data.ApplySprings = false;
  EXPECT_TRUE(Lines(w.Draw(screen), 5).empty());
}

TEST(SideViewGeometry, RestraintAndExternalPYSymbolsAtTheirNodes) {
  EnglishWall w;
  w.data.ApplyRestraints = true;
  w.data.ApplyExternalPY = true;
  // Node 60 × 6 = 360 in puts the restraint at the tip, y = 36 + 360 = 396.
  w.tables.SoilLayer.SetCellInteger(1, 0, 60);  // the tip
  w.tables.PYCurves2.SetCellInteger(0, 0, 40);
  // Node 61 lies beyond the 60 increments, so no symbol is drawn for it.
  w.tables.PYCurves2.SetCellInteger(0, 1, 61);  // past the tip: skipped
  const Device screen = Device::Screen(1000, 600);
  const ViewMap map = w.Map(screen);
  const std::vector<Line> symbols = Lines(w.Draw(screen), 2);
  const double tip = map.Y(396);
  // The restraint is three lines from the wall centre: one level and two 10 px up and down.
  EXPECT_TRUE(HasLine(symbols, {500, tip}, {520, tip}));
  EXPECT_TRUE(HasLine(symbols, {500, tip}, {520, tip - 10}));
  EXPECT_TRUE(HasLine(symbols, {500, tip}, {520, tip + 10}));
  const double py = map.Y(36 + 240);
  // The p-y symbol at node 40 (240 in) is four lines; three are checked here, and the count below
  // includes the fourth.
  EXPECT_TRUE(HasLine(symbols, {500, py}, {450, py}));
  EXPECT_TRUE(HasLine(symbols, {430, py}, {380, py}));
  EXPECT_TRUE(HasLine(symbols, {380, py}, {400, py - 10}));
  EXPECT_EQ(symbols.size(), 3u + 4u);
}

TEST(SideViewGeometry, DrawingOrderAndTopView) {
  EnglishWall w;
  w.data.WidthActive = 24;
  w.data.WidthPY = 12;
  const Drawing d = w.Draw(Device::Screen(800, 600));
  // Layers first, then the wall over them, the ground lines, the plan.
  size_t wall = 0, first_text = d.items.size(), circles = 0;
  for (size_t i = 0; i < d.items.size(); ++i) {
    if (std::holds_alternative<FilledPolygon>(d.items[i].shape)) wall = i;
    if (std::holds_alternative<Text>(d.items[i].shape)) first_text = std::min(first_text, i);
    if (const auto* e = std::get_if<Ellipse>(&d.items[i].shape)) {
      ++circles;
      EXPECT_GT(i, wall);
      EXPECT_EQ(d.items[i].pen, 2);
      // Equal radii show that one scale is used on both axes.
      EXPECT_DOUBLE_EQ(e->rx, e->ry);  // one scale on both axes
    }
  }
  EXPECT_LT(first_text, wall);
  EXPECT_EQ(circles, 5u);
  const std::vector<std::string> texts = Texts(d);
  EXPECT_EQ(texts[texts.size() - 2], "top view");
  EXPECT_EQ(texts.back(), "side view");

  // With no p-y width, the plan view has no circles.
  w.data.WidthPY = 0;
  for (const Primitive& p : w.Draw(Device::Screen(800, 600)).items) {
    EXPECT_FALSE(std::holds_alternative<Ellipse>(p.shape));
  }
}

TEST(SideViewGeometry, PrintedPageUsesItsPensAndMargins) {
  EnglishWall w;
  w.data.ApplySprings = true;
  w.tables.SoilStrength.SetCellInteger(1, 0, 10);
  // A 6600×5100 page at 600 dpi: lines and texts stay within the 10 % margins, from 660 to 5940.
  const Device page = Device::Page(6600, 5100, 600);
  const Drawing d = w.Draw(page);
  ASSERT_FALSE(d.items.empty());
  for (const Primitive& p : d.items) {
    EXPECT_TRUE(p.pen == 12 || p.pen == 35) << p.pen;
    if (const auto* l = std::get_if<Line>(&p.shape)) {
      EXPECT_GE(l->from.x, 660);
      EXPECT_LE(l->to.x, 5940);
    }
    if (const auto* t = std::get_if<Text>(&p.shape)) {
      EXPECT_EQ(t->at.x, 660);
    }
  }
  // The wall, at the page's centre.
  const auto wall_top = HorizontalAt(d, w.Map(page).Y(36));
  ASSERT_FALSE(wall_top.empty());
  // The wall top line runs from the left margin to the page centre, 6600 / 2.
  EXPECT_EQ(wall_top.front(), std::make_pair(660.0, 3300.0));
  // Hatch strokes keep their length in inches: 15 screen pixels at 600 dpi.
  const double y0 = w.Map(page).Y(36);
  // The page scales screen pixels by 600 / 96 = 6.25, so the stroke starting at 120 px is placed
  // at 750 device units from the margin.
  EXPECT_TRUE(HasLine(Lines(d, 12), {660 + 6.25 * 120, y0}, {660 + 6.25 * 135, y0 + 6.25 * 5}));
}

}  // namespace
}  // namespace kestra::side_view
