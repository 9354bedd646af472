/*
 * Builds a 2-D side view of a wall as a list of device primitives. BuildGeometry turns the program
 * data into a world outline and a data rectangle whose y grows with depth. FitView stretches that
 * rectangle about the origin to the device's aspect ratio. ViewMap then maps world points to
 * device points, and on a page it offsets y by a tenth of the height. BuildDrawing runs
 * DrawingBuilder, which paints layers, wall, ground and symbols through a Painter that stamps each
 * primitive with the current pen; DepthReadout inverts the map to caption the depth under the
 * cursor.
 */
#include "side_view_geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "input_tables.h"
#include "program_data.h"
#include "units.h"

namespace kestra::side_view {

namespace {

// Far outside any device, yet safe for a painter's integer coordinates.
constexpr double kDeviceLimit = 1.0e7;

// NaN becomes 0, and infinities and huge values stop at the limit, so every returned coordinate
// converts to the painter's integers.
double Clamp(Extended value) {
  if (std::isnan(value)) return 0.0;
  return static_cast<double>(
      std::clamp<Extended>(value, -kDeviceLimit, kDeviceLimit));
}

bool Finite(Extended value) { return std::isfinite(value); }

Extended WallLength(const TProgramData& data) {
  // For example, 40 increments of 0.5 give a wall 20 long.
  return static_cast<Extended>(data.IncrementCount) * data.IncrementLength;
}

// The layer table's depths are in feet for English units, the drawing in
// inches.
Extended LayerDepth(const TProgramData& data, Extended depth) {
  return data.Units == kEnglishUnits ? depth * 12 : depth;
}

// Six significant digits, as a label on a drawing is read: a unit weight
// converted from a file's lbs/in^3 shows as 120, not 119.999999232.
std::string General(std::optional<Extended> value) {
  // A missing cell prints as 0 rather than leaving the label blank.
  return FormatGeneral(value.value_or(0), 6);
}

// Builds the primitives in drawing order with the current pen.
class Painter {
 public:
  // Keeps references only, so the map and the drawing must outlive the painter.
  Painter(const ViewMap& map, Drawing& drawing) : map_(map), drawing_(drawing) {}

  void SetPen(double pen) { pen_ = pen; }
  void LineTo(DevicePoint from, DevicePoint to) { Add(Line{from, to}); }
  void Polygon(std::vector<DevicePoint> corners) {
    Add(FilledPolygon{std::move(corners)});
  }
  void Circle(DevicePoint centre, double rx, double ry) {
    Add(Ellipse{centre, rx, ry});
  }
  void TextAt(DevicePoint at, int line, std::string text) {
    // A blank label, such as an unknown soil type's, adds no primitive at all.
    if (text.empty()) return;
    Add(Text{at, line, std::move(text)});
  }

  // A horizontal line at world depth y between two fractions of the width.
  void Across(Extended y, double from, double to) {
    // On a 1000-wide screen, Across(y, 0, 0.5) draws from x 0 to x 500 at the mapped depth.
    const double dy = map_.Y(y);
    LineTo({map_.Across(from), dy}, {map_.Across(to), dy});
  }

 private:
  // Built in place: moving a finished primitive into the list upsets the
  // compiler's uninitialised-use analysis of the variant.
  template <typename Shape>
  void Add(Shape shape) {
    // The new item gets the pen in force now; later SetPen calls leave it unchanged.
    Primitive& item = drawing_.items.emplace_back();
    item.pen = pen_;
    item.shape.emplace<Shape>(std::move(shape));
  }

  const ViewMap& map_;
  Drawing& drawing_;
  // Thickness used until the first SetPen.
  double pen_ = 1;
};

// Holds references to all its inputs for one Build call; excavation_ is the world y of the
// excavation level, the wall top plus the free height.
class DrawingBuilder {
 public:
  DrawingBuilder(const TProgramData& data, const InputTables& tables,
                 const SideGeometry& geometry, const ViewMap& map,
                 const Device& device, Drawing& drawing)
      : d_(data),
        t_(tables),
        g_(geometry),
        map_(map),
        device_(device),
        paint_(map, drawing),
        excavation_(geometry.top + data.FreeHeight) {}

  // The calls run in drawing order, so later shapes cover earlier ones. Layers, wall and ground
  // take the thin pen; restraints, external p-y arrows and the top view take the symbol pen;
  // springs take their own pen.
  void Build() {
    paint_.SetPen(device_.thin);
    // The layers are drawn whenever the soil data are in use, trapezoidal
    // pressure of anchored walls included.
    if (d_.PressureOption > 1 || d_.PyCurveOption == 2) SoilLayers();
    Wall();
    GroundLines();
    paint_.SetPen(device_.symbol);
    if (d_.ApplyRestraints) Restraints();
    if (d_.ApplyExternalPY) ExternalPY();
    paint_.SetPen(device_.spring);
    if (d_.ApplySprings) Springs();
    paint_.SetPen(device_.symbol);
    if (d_.WidthActive > 0 && d_.WidthPY > 0) TopView();
  }

 private:
  Extended NodeY(int node) const {
    // Node 0 lies at the wall top; with increments of 0.5 and top 2, node 4 lies at y 4.
    return static_cast<Extended>(node) * d_.IncrementLength + g_.top;
  }
  // Nodes 0 to IncrementCount inclusive. Missing node cells default to -1, so those rows are
  // skipped.
  bool OnWall(int node) const { return node >= 0 && node <= d_.IncrementCount; }
  double Frac(double f) const { return map_.Across(f); }

  void SoilLayers() {
    const TGridTable& layers = t_.NewSoil;
    // Layer depths run from the ground at the wall top, and each layer's top is the previous
    // layer's bottom.
    Extended top = 0;
    for (int r = 0; r < layers.RowCount(); ++r) {
      const Extended bottom = LayerDepth(
          d_, layers.CellFloat(soil_layers::kBottomDepth, r).value_or(0));
      const Extended y_top = top + g_.top;
      const Extended y_bottom = bottom + g_.top;
      // The backfill surface is drawn once, before the first boundary, and only when the table has
      // rows.
      if (r == 0) BackfillSurface();
      // Boundaries above the excavation lie in the backfill only.
      paint_.Across(y_bottom, 0.0, y_bottom >= excavation_ ? 1.0 : 0.5);
      const int type =
          layers.CellInteger(soil_layers::kSoilType, r).value_or(0);
      const DevicePoint at{Frac(0.0), map_.Y(y_top)};
      paint_.TextAt(at, 0, SoilTypeName(type));
      paint_.TextAt(at, 1,
                    SoilParameterLine(
                        type, layers.SubTable(soil_layers::kParameters, r)));
      top = bottom;
    }
  }

  // The ground at the wall top on the backfill side, with its slope or, on
  // level ground, hatch marks.
  void BackfillSurface() {
    paint_.Across(g_.top, 0.0, 0.5);
    const double y0 = map_.Y(g_.top);
    const Extended beta = d_.BackfillSlope;
    // The slope is in degrees. The line runs from mid-width to a quarter width and rises a quarter
    // of the span times tan(beta): at 45 degrees on an 800 span it rises 200 units.
    if (beta != 0 && Finite(beta)) {
      // A slope falling away from the wall (negative) is drawn too.
      const Extended rise =
          0.25 * map_.Span() * std::tan(beta * std::numbers::pi_v<Extended> / 180);
      paint_.LineTo({Frac(0.5), y0}, {Frac(0.25), Clamp(y0 - rise)});
      return;
    }
    const double left = Frac(0.0);
    const double dot = device_.dot;
    // Five strokes, each 15 dots across and 5 dots down, spaced 20 dots apart and starting 120
    // dots from the left edge.
    for (int k = 1; k <= 5; ++k) {
      paint_.LineTo({left + dot * (20 * k + 100), y0},
                    {left + dot * (20 * k + 115), y0 + dot * 5});
    }
  }

  void Wall() {
    // Each outline's world corners become one filled polygon.
    for (const WallOutline& outline : g_.outlines) {
      std::vector<DevicePoint> corners;
      for (const WorldPoint& p : outline) corners.push_back({map_.X(p.x), map_.Y(p.y)});
      paint_.Polygon(std::move(corners));
    }
  }

  void GroundLines() {
    // The ground on the backfill half sits at the wall top, and on the excavation half at the
    // excavation level.
    paint_.Across(g_.top, 0.0, 0.5);
    paint_.Across(excavation_, 0.5, 1.0);
  }

  // Arrowheads pointing at the wall from the excavation side.
  void Restraints() {
    const TGridTable& rows = t_.SoilLayer;
    // Barbs are 1% of the drawable span long at each end.
    const double barb = 0.01 * map_.Span();
    for (int r = 0; r < rows.RowCount(); ++r) {
      const int node = rows.CellInteger(restraints::kNode, r).value_or(-1);
      if (!OnWall(node)) continue;
      const double y = map_.Y(NodeY(node));
      const DevicePoint tip{Frac(0.5), y};
      // The shaft and both barbs start at the wall face, which sits at mid-width.
      paint_.LineTo(tip, {Frac(0.52), y});
      paint_.LineTo(tip, {Frac(0.52), y - barb});
      paint_.LineTo(tip, {Frac(0.52), y + barb});
    }
  }

  // A broken arrow on the backfill side pointing away from the wall.
  void ExternalPY() {
    const TGridTable& sets = t_.PYCurves2;
    const double barb = 0.01 * map_.Span();
    for (int r = 0; r < sets.RowCount(); ++r) {
      const int node = sets.CellInteger(py_curve_sets::kNode, r).value_or(-1);
      if (!OnWall(node)) continue;
      const double y = map_.Y(NodeY(node));
      // The gap between 0.45 and 0.43 of the width is what breaks the shaft.
      paint_.LineTo({Frac(0.5), y}, {Frac(0.45), y});
      paint_.LineTo({Frac(0.43), y}, {Frac(0.38), y});
      const DevicePoint tip{Frac(0.38), y};
      paint_.LineTo(tip, {Frac(0.40), y - barb});
      paint_.LineTo(tip, {Frac(0.40), y + barb});
    }
  }

  // Only springs in the open excavation: below it the soil carries the wall.
  void Springs() {
    const TGridTable& rows = t_.SoilStrength;
    for (int r = 0; r < rows.RowCount(); ++r) {
      const int node = rows.CellInteger(springs::kFromNode, r).value_or(-1);
      if (!OnWall(node)) continue;
      const Extended y = NodeY(node);
      // The negated test also drops a NaN depth.
      if (!(y < excavation_)) continue;
      paint_.Across(y, 0.5, 0.6);
    }
  }

  // A plan of five piles at twice their size: width Wp as radius, spacing
  // Wa as half the distance between centres. It stands in the open
  // excavation below its label, at the drawing's scale.
  void TopView() {
    // The radii come from the world width times each axis scale, so the circles keep their world
    // size on either axis. With Wp 1 and Wa 3, the centres lie 1, 7, 13, 19 and 25 below the top.
    const double cx = Frac(0.8);
    const double rx = Clamp(std::abs(d_.WidthPY) * map_.ScaleX());
    const double ry = Clamp(std::abs(d_.WidthPY) * map_.ScaleY());
    for (int i = 0; i < 5; ++i) {
      const Extended y = g_.top + d_.WidthPY + 2 * d_.WidthActive * i;
      paint_.Circle({cx, map_.Y(y)}, rx, ry);
    }
    // Both captions sit 5 dots below the device's top edge.
    const double label_y = 5 * device_.dot;
    paint_.TextAt({cx + 0.1 * 2 * rx, label_y}, 0, "top view");
    paint_.TextAt({Frac(0.5), label_y}, 0, "side view");
  }

  const TProgramData& d_;
  const InputTables& t_;
  const SideGeometry& g_;
  const ViewMap& map_;
  const Device& device_;
  Painter paint_;
  Extended excavation_;
};

}  // namespace

// True for any non-finite bound, for a zero width or height, or for a width or height that
// overflows. Every caller treats such a rectangle as nothing to draw.
bool WorldRect::Degenerate() const {
  for (Extended v : {xmin, xmax, ymin, ymax}) {
    if (!Finite(v)) return true;
  }
  return xmax == xmin || ymax == ymin || !Finite(xmax - xmin) || !Finite(ymax - ymin);
}

SideGeometry BuildGeometry(const TProgramData& data, const InputTables& tables) {
  // Without pile-section rows there is no outline and the data rectangle stays at zero, which is
  // degenerate, so BuildDrawing draws nothing.
  SideGeometry g;
  const Extended length = WallLength(data);
  g.top = 0.1 * length;
  if (tables.PileSect.RowCount() == 0) return g;

  // Half the drawn thickness. A wall without free height still gets one, or
  // the whole view would collapse to nothing.
  Extended a = std::abs(data.FreeHeight) / 40;
  // The negated test also catches NaN. For example, with no free height and a length of 20, the
  // half thickness becomes 0.25.
  if (!(a > 0)) a = std::abs(length) / 80;
  // The wall spans from 0.1 to 1.1 of the length, so its drawn height is the wall length.
  const Extended tip = 1.1 * length;
  g.outlines.push_back({WorldPoint{-a, g.top}, WorldPoint{a, g.top},
                        WorldPoint{a, tip}, WorldPoint{-a, tip}});

  // Starting from zero keeps the origin inside the rectangle, so the scalings below grow it in
  // every direction that has extent.
  WorldRect r{0, 0, 0, 0};
  for (const WallOutline& outline : g.outlines) {
    for (const WorldPoint& p : outline) {
      r.xmin = std::min(r.xmin, p.x);
      r.xmax = std::max(r.xmax, p.x);
      r.ymin = std::min(r.ymin, p.y);
      r.ymax = std::max(r.ymax, p.y);
    }
  }
  // Scaling about the origin widens both sides. With length 20 and a half thickness of 0.5, x runs
  // over ±0.525 and y over 0 to 23.1.
  g.data = {r.xmin * 1.05, r.xmax * 1.05, r.ymin * 1.05, r.ymax * 1.05};
  return g;
}

Device Device::Screen(int width, int height) {
  // Pens and the dot size keep Device's defaults.
  Device d;
  d.width = width;
  d.height = height;
  return d;
}

Device Device::Page(int width, int height, double dots_per_inch) {
  Device d;
  d.width = width;
  d.height = height;
  d.page = true;
  // Screen pixels are taken at 96 per inch.
  d.dot = dots_per_inch > 0 ? dots_per_inch / 96.0 : 1.0;
  d.thin = 12;
  d.symbol = 15;
  d.spring = 35;
  return d;
}

WorldRect FitView(const WorldRect& data, double width, double height) {
  // r is the device aspect over the data aspect. If r is at least 1 the x bounds are multiplied by
  // r, and otherwise the y bounds are divided by it. An 800×400 device and a 1.05×23.1 rectangle
  // give r ≈ 44, so x grows to about ±23.
  if (data.Degenerate() || !(width > 0) || !(height > 0)) return data;
  const Extended r = (static_cast<Extended>(width) / height) /
                     ((data.xmax - data.xmin) / (data.ymax - data.ymin));
  if (!Finite(r) || !(r > 0)) return data;
  WorldRect view = data;
  if (r >= 1) {
    view.xmin *= r;
    view.xmax *= r;
  } else {
    view.ymin /= r;
    view.ymax /= r;
  }
  // If the scaling overflowed, the unfitted rectangle is used instead.
  return view.Degenerate() ? data : view;
}

WorldRect FitView(const WorldRect& data, const Device& device) {
  return FitView(data, device.width, device.MapHeight());
}

double ViewMap::X(Extended x) const {
  const Extended t = (x - view_.xmin) / (view_.xmax - view_.xmin);
  // Page output keeps fractional positions, while the screen rounds to whole pixels.
  if (device_.page) return Clamp(device_.width * t);
  return Clamp(std::round(device_.width * t));
}

double ViewMap::Y(Extended y) const {
  const Extended t = (y - view_.ymin) / (view_.ymax - view_.ymin);
  // On a page the map fills MapHeight below a top margin of a tenth of the height; on the screen
  // it uses the full height.
  if (device_.page) return Clamp(device_.MapHeight() * t + 0.1 * device_.height);
  return Clamp(std::round(device_.height * t));
}

Extended ViewMap::WorldX(double device_x) const {
  // The inverse of X, without rounding.
  return view_.xmin + (view_.xmax - view_.xmin) * device_x / device_.width;
}

Extended ViewMap::WorldY(double device_y) const {
  // Removes the page's top margin before inverting.
  if (device_.page) device_y -= 0.1 * device_.height;
  return view_.ymin + (view_.ymax - view_.ymin) * device_y / device_.MapHeight();
}

double ViewMap::Across(double fraction) const {
  // On a page, fractions 0 to 1 span 10% to 90% of the width, so 0.5 on 1000 gives 500.
  if (device_.page) return (0.1 + 0.8 * fraction) * device_.width;
  return fraction * device_.width;
}

double ViewMap::ScaleX() const {
  return Clamp(device_.width / (view_.xmax - view_.xmin));
}

double ViewMap::ScaleY() const {
  return Clamp(device_.MapHeight() / (view_.ymax - view_.ymin));
}

// The width that Across fractions spread over.
double ViewMap::Span() const { return device_.page ? 0.8 * device_.width : device_.width; }

std::string DepthCaption(Extended depth) {
  std::string number;
  // More than six digits before the point read better in exponent form.
  if (!Finite(depth) || std::abs(depth) >= 999999.95) {
    number = FormatGeneral(depth, 6);
  } else {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer,
                                      static_cast<double>(depth),
                                      std::chars_format::fixed, 1);
    number.assign(buffer, result.ptr);
    // A small negative depth such as -0.04 rounds to "-0.0" and is shown as "0.0".
    if (number == "-0.0") number = "0.0";
  }
  return "  Depth: " + number;
}

std::optional<std::string> DepthReadout(const SideGeometry& geometry,
                                        const WorldRect& view,
                                        const Device& device, double device_y) {
  // There is no reading when nothing is drawn or the map has no height. The depth is measured down
  // from the wall top.
  if (geometry.data.Degenerate() || view.Degenerate() || !(device.MapHeight() > 0)) {
    return std::nullopt;
  }
  return DepthCaption(ViewMap(view, device).WorldY(device_y) - geometry.top);
}

std::string SoilTypeName(int type) {
  switch (static_cast<SoilType>(type)) {
    case SoilType::SoftClay:
      return "Soft clay";
    case SoilType::StiffClayWithFreeWater:
      return "Stiff clay w/free water";
    case SoilType::StiffClayWithoutFreeWater:
      return "Stiff clay w/o free water";
    case SoilType::Sand:
      return "Sand";
    case SoilType::Silt:
      return "Silt";
    case SoilType::StrongRock:
      return "Rock";
    case SoilType::WeakRock:
      return "Weak Rock";
  }
  // An unknown type gives an empty name, which TextAt skips.
  return {};
}

std::string SoilParameterLine(int type, const TGridTable* parameters) {
  // The values come from row 1 of the parameter table, so a table with fewer than two rows gives
  // no line.
  if (!parameters || parameters->RowCount() < 2) return {};
  const auto v = [parameters](int col) { return General(parameters->CellFloat(col, 1)); };
  const std::string gamma = "; gamma= " + v(soil_parameters::kUnitWeight);
  switch (static_cast<SoilType>(type)) {
    case SoilType::SoftClay:
    case SoilType::StiffClayWithFreeWater:
    case SoilType::StiffClayWithoutFreeWater:
      return "c= " + v(clay_parameters::kCohesion) + gamma;
    case SoilType::Sand:
      return "\u00f8= " + v(sand_parameters::kFrictionAngle) + gamma;
    case SoilType::Silt:
      return "\u00f8= " + v(silt_parameters::kFrictionAngle) +
             "; c= " + v(silt_parameters::kCohesion) + gamma;
    case SoilType::StrongRock:
      return "compressive strength= " +
             v(strong_rock_parameters::kCompressiveStrength) + gamma;
    case SoilType::WeakRock:
      return "compressive strength= " +
             v(weak_rock_parameters::kCompressiveStrength) + gamma;
  }
  return {};
}

Drawing BuildDrawing(const TProgramData& data, const InputTables& tables,
                     const SideGeometry& geometry, const WorldRect& view,
                     const Device& device) {
  Drawing drawing;
  // An empty drawing results when the geometry, the view or the device size is unusable.
  if (geometry.data.Degenerate() || view.Degenerate() || !(device.width > 0) ||
      !(device.height > 0)) {
    return drawing;
  }
  const ViewMap map(view, device);
  DrawingBuilder(data, tables, geometry, map, device, drawing).Build();
  return drawing;
}

}  // namespace kestra::side_view
