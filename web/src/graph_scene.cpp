/*
 * Turns one result graph into a JSON scene the page can draw without further computation. Each
 * entry point first loads the plot data file through LoadGraphs, opening the project input text
 * first when one is given. Scene then applies the window options to the chosen graph and lays out
 * its panels. It settles each panel's value range from the full range, the page's stored ranges, a
 * rubber band and a wheel zoom, in that order. Finally it writes ticks, curves, legend, layer
 * strip and curve list as hand-built JSON, using fixed number formats so that every build yields
 * identical bytes.
 */
#include "graph_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "graph_option_lists.h"
#include "input_file_kind.h"
#include "input_tables.h"
#include "plot_data.h"
#include "plot_geometry.h"
#include "plot_layout.h"
#include "project.h"

namespace kestra {
namespace {

// --- JSON text ------------------------------------------------------------

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (const char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// Values to 17 digits: the page keeps the range exactly for the next zoom.
std::string Num(double v) {
  // JSON has no NaN or Infinity, so those become null; %.17g is enough digits to read back the
  // same double.
  if (!std::isfinite(v)) return "null";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Marker vertices to a hundredth of a pixel.
std::string Px(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  // A tiny negative such as -0.004 prints as "-0.00"; folding it to "0.00" keeps output from
  // depending on the sign of a rounded zero.
  return s == "-0.00" ? "0.00" : s;
}

std::string Int(long long v) { return std::to_string(v); }

std::string Rect(const PixelRect& r) {
  return "[" + Int(r.Left) + "," + Int(r.Top) + "," + Int(r.Right) + "," +
         Int(r.Bottom) + "]";
}

std::string Range(const PanelRange& r) {
  return "[" + Num(r.X.Min) + "," + Num(r.X.Max) + "," + Num(r.Y.Min) + "," +
         Num(r.Y.Max) + "]";
}

std::string Colour(int k) {
  const Rgb c = PaletteColour(k);
  char buf[8];
  // Seven characters plus the terminator fit the 8-byte buffer.
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.R, c.G, c.B);
  return buf;
}

template <typename T, typename F>
std::string List(const std::vector<T>& items, F each) {
  // Items joined with commas inside brackets; an empty vector gives "[]".
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += each(items[i]);
  }
  return out + "]";
}

// --- Text sizes -----------------------------------------------------------

// The graph font's pixel size and line height, as the desktop's 14-pixel
// Times at 96 dpi scaled by the font size choice.
int FontPixels(int dpi, int size_font) {
  // At 96 dpi and size 10 this is 14 pixels; size 15 gives 21. The result is never below 1.
  return std::max(1, static_cast<int>(std::lround(14.0 * dpi / 96.0 * size_font / 10.0)));
}
// For 14 pixels: 14 + 2 + 1 = 17.
int LineHeight(int pixels) { return pixels + pixels / 6 + 1; }

// Text widths without a font at hand: three fifths of the font size a
// character (room for the wider serif faces a browser may substitute for
// Times), the same in every build, so that the layout does not depend on
// the browser.
int TextWidth(const std::string& s, int pixels) {
  // "10.5" at 14 pixels: 4 * 14 * 3 / 5 = 33, in integer arithmetic.
  return static_cast<int>(s.size()) * pixels * 3 / 5;
}

// --- The graph ------------------------------------------------------------

CurveGroup PanelGroup(int panel) {
  // Panel 0 draws the main group and panel 1 the second; any other index uses the third.
  return panel == 0 ? CurveGroup::Lines
                    : panel == 1 ? CurveGroup::Lines2 : CurveGroup::Lines3;
}

// A non-empty error means the graphs were not read and must not be used.
struct Loaded {
  ResultGraphs graphs;
  std::string error;
};

void LoadGraphs(Loaded& out, const std::string& plot_text,
                const std::string& project_text,
                const std::string& project_name) {
  InputTables tables;
  TProject project(tables);
  // The name's extension selects the reader for the project text, so an unnamed project is read by
  // the default name's kind.
  const std::string name = project_name.empty() ? "Untitled.ks5d" : project_name;
  // The project is read first because the plot reader takes units and layers from it; a project
  // error returns before the plot is read.
  if (!project_text.empty()) {
    const std::string message =
        project.OpenText(project_text, name, KindFromExtension(name));
    if (!message.empty()) {
      out.error = message;
      return;
    }
  }
  // A failed read that left no message still gets a generic one, so callers can rely on a
  // non-empty error alone.
  if (!LoadPlotFile(out.graphs, plot_text, PlotProjectOf(project.Data(), tables),
                    &out.error) &&
      out.error.empty())
    out.error = "This file either invalid or incomplete.";
}

// A graph counts as drawable when any main curve has at least two points, enough for one line
// segment.
bool Enabled(const TGraphPlot& graph) {
  for (int k = 0; k < graph.LineCount(CurveGroup::Lines); ++k)
    if (graph.Line(CurveGroup::Lines, k).Points.size() > 1) return true;
  return false;
}

bool Contains(const std::vector<int>& v, int x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

// The window's choices onto the graph, as its menu and dialogs make them.
void ApplyOptions(TGraphPlot& plot, const GraphOptions& o) {
  // Defaults first, then an explicit active list overrides them: curve k is active exactly when k
  // is listed, and listed indices outside 0..n-1 match nothing.
  ActivateFirstCurves(plot);
  const int n = plot.LineCount(CurveGroup::Lines);
  if (o.active) {
    std::vector<std::string> states;
    for (int k = 0; k < n; ++k)
      states.push_back(Contains(*o.active, k) ? kCurveActive : kCurveInactive);
    ApplyCurveStates(plot, states);
  }
  // Visibility is recomputed for every curve on each call, so any curve not listed in `hidden`
  // becomes visible again.
  for (int k = 0; k < n; ++k) plot.Line(CurveGroup::Lines, k).Visible = !Contains(o.hidden, k);
  if (!o.names.empty()) ApplyCurveNames(plot, o.names);
  plot.ShowLegend = o.show_legend;
  // Layers need layer lines to exist, and the wall needs both shown layers and wall lines; the
  // page's request alone is not enough.
  plot.ShowLayers = o.show_layers && plot.LineCount(CurveGroup::LayerLines) > 0;
  plot.ShowWall = o.show_wall && plot.ShowLayers && plot.WallLineCount > 0;
  // Out-of-range requests are pulled into range: negative markers become 0, the font size is held
  // to 1..40 and the line width to 1..10.
  plot.Markers = std::max(0, o.markers);
  plot.SizeFont = std::clamp(o.size_font, 1, 40);
  plot.WidthLine = std::clamp(o.width_line, 1, 10);
  plot.Title = o.title;
  plot.TitleOnTop = o.title_on_top;
}

std::string TextAt(const std::string& text, int x, int y) {
  return "{\"text\":" + Quoted(text) + ",\"x\":" + Int(x) + ",\"y\":" + Int(y) + "}";
}

std::array<std::string, 2> PanelTitles(const TGraphPlot& plot, int panel) {
  // Panels 1 and 2 use the second and third caption sets; any other index uses the first set.
  const int u = plot.Units();
  switch (panel) {
    case 1: return {AxisTitle(plot.XCaption2, plot.XUnits2, u), AxisTitle(plot.YCaption2, plot.YUnits2, u)};
    case 2: return {AxisTitle(plot.XCaption3, plot.XUnits3, u), AxisTitle(plot.YCaption3, plot.YUnits3, u)};
    default: return {AxisTitle(plot.XCaption, plot.XUnits, u), AxisTitle(plot.YCaption, plot.YUnits, u)};
  }
}

// Tick marks, grid lines and labels of one axis: pixels of the marks, of
// the major ones, and the labelled ones with their texts.
std::string AxisTicks(const std::vector<TickMark>& marks, int pixels, int gap) {
  // Only major marks carry label text; minor marks get an empty text of width 0. LabelStride picks
  // the stride from these widths and the gap, and LabelledAtStride then tests each mark against
  // it.
  std::vector<std::string> texts;
  std::vector<int> widths;
  for (const TickMark& m : marks) {
    texts.push_back(m.Major ? TickLabel(m.Value) : std::string());
    widths.push_back(TextWidth(texts.back(), pixels));
  }
  const int stride = LabelStride(marks, widths, gap);
  std::string ticks = "[", major = "[", labels = "[";
  for (size_t i = 0; i < marks.size(); ++i) {
    // The opening bracket makes the size 1, so a size above 1 means an item is already there and
    // needs a comma first.
    if (ticks.size() > 1) ticks += ',';
    ticks += Int(marks[i].Pixel);
    if (marks[i].Major) {
      if (major.size() > 1) major += ',';
      major += Int(marks[i].Pixel);
    }
    if (LabelledAtStride(marks[i], stride)) {
      if (labels.size() > 1) labels += ',';
      labels += "{\"at\":" + Int(marks[i].Pixel) + ",\"text\":" + Quoted(texts[i]) + "}";
    }
  }
  return "{\"ticks\":" + ticks + "],\"grid\":" + major + "],\"labels\":" + labels + "]}";
}

std::string MarkerText(int k, int x, int y, int dpi) {
  // Markers scale with the dpi: 3 pixels at 96 dpi.
  const std::vector<TFloatPoint> v = MarkerPolygon(k, x, y, dpi / 32.0, dpi / 32.0);
  return List(v, [](const TFloatPoint& p) {
    return Px(static_cast<double>(p.X)) + "," + Px(static_cast<double>(p.Y));
  });
}

std::string Scene(TGraphPlot& plot, const GraphOptions& o) {
  // Options go first because SizeFont, clamped there, sets the font and line height the layout
  // uses.
  ApplyOptions(plot, o);
  const int dpi = o.dpi;
  const int pixels = FontPixels(dpi, plot.SizeFont);
  const int h = LineHeight(pixels);
  LayoutInput in;
  in.output = {0, 0, o.width, o.height};
  in.dpi_x = in.dpi_y = dpi;
  in.char_height = h;
  in.x_on_top = plot.XOnTop;
  in.has_title = !plot.Title.empty();
  in.title_on_top = plot.TitleOnTop;
  in.show_layers = plot.ShowLayers;
  in.show_three = plot.ShowThree;
  in.mode = LayoutMode::kWindow;
  const PlotLayout layout = LayOutPlot(in);
  // With fewer than three panels, the second and third ranges just copy the main one.
  const bool three = layout.panel_count == 3;

  std::array<PanelRange, 3> full;
  full[0] = GroupRange(plot, CurveGroup::Lines);
  full[1] = three ? GroupRange(plot, CurveGroup::Lines2) : full[0];
  full[2] = three ? GroupRange(plot, CurveGroup::Lines3) : full[0];
  std::array<PanelRange, 3> range = full;
  // The stored ranges hold 12 values, four per panel. A panel keeps its stored range only when all
  // four are finite and neither extent is empty, so [0,10,5,5] is rejected; fewer than 12 values
  // ignores them all.
  if (o.ranges.size() >= 12) {
    for (size_t i = 0; i < 3; ++i) {
      const double* r = &o.ranges[i * 4];
      if (std::isfinite(r[0]) && std::isfinite(r[1]) && std::isfinite(r[2]) &&
          std::isfinite(r[3]) && r[0] != r[1] && r[2] != r[3])
        range[i] = {{r[0], r[1]}, {r[2], r[3]}};
    }
  }
  // The band's panel is chosen from its anchor x. Its pixels are read through the current range,
  // and it replaces that range only when RubberBandZoom returns one, which gets the full range as
  // well.
  if (o.band) {
    const auto& b = *o.band;
    const int i = PanelAt(layout, b[0]);
    const PixelRect& panel = layout.panels[static_cast<size_t>(i)];
    const PanelMap map(panel, range[static_cast<size_t>(i)], plot.XOnTop);
    if (auto zoomed = RubberBandZoom(map, panel, {b[0], b[1]}, {b[2], b[3]},
                                     full[static_cast<size_t>(i)]))
      range[static_cast<size_t>(i)] = *zoomed;
  }
  // The wheel zoom is applied after any band, so with both it works on the band's result; a
  // negative third value zooms out around the value under the point.
  if (o.zoom) {
    const auto& z = *o.zoom;
    const size_t i = static_cast<size_t>(PanelAt(layout, z[0]));
    const PixelRect& panel = layout.panels[i];
    const PanelMap map(panel, range[i], plot.XOnTop);
    const PixelPoint at = ClampToRect({z[0], z[1]}, panel);
    if (z[2] < 0) {
      range[i] = ZoomOut(range[i], full[i], map.ValueX(at.X), map.ValueY(at.Y));
    } else {
      // A band half as wide and high about the point, as a rubber band
      // around it would choose.
      const int hw = std::max(1, panel.Width() / 4), hh = std::max(1, panel.Height() / 4);
      const PixelPoint a = ClampToRect({at.X - hw, at.Y - hh}, panel);
      const PixelPoint c = ClampToRect({at.X + hw, at.Y + hh}, panel);
      if (auto zoomed = RubberBandZoom(map, panel, a, c, full[i])) range[i] = *zoomed;
    }
  }

  // The position k in this list is the colour and marker index, so colours follow the active-curve
  // order, not the curve numbers.
  const std::vector<int> legend_curves = ActiveCurves(plot);
  const int main_count = plot.LineCount(CurveGroup::Lines);
  const PixelRect out = in.output;
  std::string json = "{\"caption\":" + Quoted(plot.Caption) + ",\"width\":" + Int(o.width) +
                     ",\"height\":" + Int(o.height) + ",\"font\":" + Int(pixels) +
                     ",\"xOnTop\":" + (plot.XOnTop ? "true" : "false") +
                     ",\"plot\":" + Rect(layout.plot);
  const bool has_title = !plot.Title.empty();
  const bool title_top = has_title && plot.TitleOnTop;
  const bool title_bottom = has_title && !plot.TitleOnTop;
  json += ",\"title\":";
  // Centred across the output, half a line in from the top or bottom edge: at h = 17, 8 pixels.
  json += has_title ? TextAt(plot.Title, out.Width() / 2,
                             title_top ? out.Top + h / 2 : out.Bottom - h / 2)
                    : "null";

  json += ",\"panels\":[";
  for (int i = 0; i < layout.panel_count; ++i) {
    const size_t pi = static_cast<size_t>(i);
    const PixelRect& panel = layout.panels[pi];
    const auto titles = PanelTitles(plot, i);
    // With one panel, the x title row sits at the top or bottom edge, stepping past the graph
    // title by h/8 + h when both share that edge. With three panels, each title is centred on its
    // own panel and offset by dpi-based gaps.
    int x_centre = (out.Left + out.Right) / 2, x_top = 0, y_left = out.Left;
    if (!three) {
      x_top = plot.XOnTop ? out.Top + (title_top ? h / 8 + h : 0)
                          : out.Bottom - (title_bottom ? h / 8 + h : 0) - h;
    } else {
      x_centre = (panel.Left + panel.Right) / 2;
      x_top = plot.XOnTop ? out.Top + dpi / 16 + (title_top ? dpi / 4 : 0)
                          : out.Bottom - dpi / 16 - (title_bottom ? dpi / 4 : 0) - h;
      // At h = 17 and 96 dpi: 34 + 12 + 2 = 48 pixels left of the panel.
      y_left = panel.Left - (2 * h + dpi / 8 + h / 8);
    }
    if (i) json += ',';
    json += "{\"rect\":" + Rect(panel) + ",\"range\":" + Range(range[pi]) +
            ",\"full\":" + Range(full[pi]) +
            ",\"xTitle\":" + TextAt(titles[0], x_centre, x_top + h / 2) +
            ",\"yTitle\":" + TextAt(titles[1], y_left + h / 2, (panel.Top + panel.Bottom) / 2);
    const PanelMap map(panel, range[pi], plot.XOnTop);
    const int nx = TickIntervals(panel.Width(), h, three);
    const int ny = TickIntervals(panel.Height(), h, three);
    // A panel too small for any interval on either axis gets no x, y, tickLength or label-position
    // keys at all.
    if (nx > 0 && ny > 0) {
      json += ",\"x\":" + AxisTicks(TickMarksX(map, panel, ComputeTicks(range[pi].X, nx)), pixels, h / 2);
      json += ",\"y\":" + AxisTicks(TickMarksY(map, panel, ComputeTicks(range[pi].Y, ny)), pixels, h / 2);
      json += ",\"tickLength\":" + Int(dpi / 16) +
              ",\"xLabelY\":" + Int(plot.XOnTop ? panel.Top - dpi / 32 - h / 2 : panel.Bottom + dpi / 16 + h / 2) +
              ",\"yLabelX\":" + Int(panel.Left - dpi / 32 - h / 2);
    }
    // The curves of this panel, each as runs of finite points.
    const CurveGroup group = PanelGroup(i);
    const int curves = plot.LineCount(group);
    json += ",\"curves\":[";
    bool first = true;
    for (size_t k = 0; k < legend_curves.size(); ++k) {
      const int c = legend_curves[k];
      // A curve is drawn in a panel only when its index exists in both the main group and that
      // panel's group, and the main-group curve is active and visible.
      if (c >= main_count || c >= curves) continue;
      const TLine& main = plot.Line(CurveGroup::Lines, c);
      if (!main.Active || !main.Visible) continue;
      const TLine& line = plot.Line(group, c);
      const size_t n = DrawnPointCount(line.Points.size(), curves, three);
      std::string runs = "[", run, markers = "[";
      // A non-finite point closes the current run, so p1, p2, NaN, p3 gives
      // [[x1,y1,x2,y2],[x3,y3]]; leading or repeated non-finite points leave no empty runs.
      const auto close = [&] {
        if (!run.empty()) runs += (runs.size() > 1 ? ",[" : "[") + run + "]";
        run.clear();
      };
      for (size_t j = 0; j < n; ++j) {
        const TFloatPoint& v = line.Points[j];
        if (!std::isfinite(v.X) || !std::isfinite(v.Y)) {
          close();
          continue;
        }
        const int x = map.ScreenX(v.X), y = map.ScreenY(v.Y);
        run += (run.empty() ? "" : ",") + Int(x) + "," + Int(y);
        if (IsMarkerPoint(j, plot.Markers)) {
          if (markers.size() > 1) markers += ',';
          markers += MarkerText(static_cast<int>(k), x, y, dpi);
        }
      }
      close();
      if (!first) json += ',';
      first = false;
      json += "{\"curve\":" + Int(c) + ",\"colour\":" + Quoted(Colour(static_cast<int>(k))) +
              ",\"width\":" + Int(CurvePenWidth(dpi, plot.WidthLine)) +
              ",\"runs\":" + runs + "],\"markers\":" + markers + "]}";
    }
    json += "]}";
  }
  json += "]";

  // The legend: the active, visible curves at the plot's lower right corner.
  json += ",\"legend\":";
  if (plot.ShowLegend) {
    // LegendFont is in points, scaled by the font choice and dpi/72: 8 points at size 10 and 96
    // dpi gives 10.67, rounded to 11.
    const int legend_pixels = std::max(
        1, static_cast<int>(std::lround(plot.LegendFont * plot.SizeFont / 10.0 * dpi / 72.0)));
    const int text_height = LineHeight(legend_pixels);
    std::vector<std::pair<int, std::string>> entries;
    int widest = 0;
    for (size_t k = 0; k < legend_curves.size(); ++k) {
      const int c = legend_curves[k];
      const TLine& line = plot.Line(CurveGroup::Lines, c);
      // Entries keep their index into the active list, so a legend colour matches that curve's
      // colour even when hidden curves are skipped.
      if (!line.Visible) continue;
      std::string name = plot.CurveLabel(line);
      // When set, the caption hook may rewrite the label before its width is measured.
      if (plot.onGetCaption) plot.onGetCaption(c, name);
      widest = std::max(widest, TextWidth(name, legend_pixels));
      entries.emplace_back(static_cast<int>(k), std::move(name));
    }
    const int n = static_cast<int>(entries.size());
    // At 96 dpi the box is the widest label plus 18 pixels wide, and n * (text height + 3) + 3
    // pixels high.
    const int box_width = widest + dpi * 3 / 16;
    const int box_height = n * (text_height + dpi / 32) + dpi / 32;
    const PixelPoint corner =
        LegendAtPlotCorner(layout.plot, box_width, box_height, out.Width(), out.Height());
    const PrintedLegend box = PrintedLegendBox(out, out.Width(), out.Height(), corner, widest,
                                               text_height, n, dpi, dpi, layout.plot);
    json += "{\"box\":" + Rect(box.box) + ",\"font\":" + Int(legend_pixels) + ",\"entries\":[";
    for (int v = 0; v < n; ++v) {
      if (v) json += ',';
      const int k = entries[static_cast<size_t>(v)].first;
      json += "{\"curve\":" + Int(legend_curves[static_cast<size_t>(k)]) +
              ",\"colour\":" + Quoted(Colour(k)) +
              ",\"marker\":" + MarkerText(k, box.marker_x, box.line_middle[static_cast<size_t>(v)], dpi) +
              ",\"text\":" + TextAt(entries[static_cast<size_t>(v)].second, box.text_x,
                                    box.line_middle[static_cast<size_t>(v)]) + "}";
    }
    json += "]}";
  } else {
    json += "null";
  }

  // The soil-layer strip beside the plot.
  json += ",\"strip\":";
  // The strip is mapped with the main panel's range, so it follows that panel's zoom.
  if (plot.ShowLayers && layout.has_strip) {
    const PanelMap map(layout.strip, range[0], plot.XOnTop);
    json += "{\"rect\":" + Rect(layout.strip) + ",\"regions\":" +
            List(LayerStripRegions(plot, layout.strip, map), [](const StripRegion& r) {
              return "{\"rect\":" + Rect(r.rect) + ",\"code\":" + Int(r.code) +
                     ",\"wall\":" + (r.wall ? "true" : "false") + ",\"name\":" + Quoted(r.name) + "}";
            }) + "}";
  } else {
    json += "null";
  }

  // What the option dialogs list: every curve of the graph.
  std::vector<int> all(static_cast<size_t>(main_count));
  for (int c = 0; c < main_count; ++c) all[static_cast<size_t>(c)] = c;
  // A negative colour index is written as null in the curve list.
  const std::vector<int> colours = CurveColourIndices(plot);
  json += ",\"hasLayers\":" + std::string(plot.LineCount(CurveGroup::LayerLines) > 0 ? "true" : "false") +
          ",\"hasWall\":" + (plot.WallLineCount > 0 ? "true" : "false") +
          ",\"curves\":" + List(all, [&](int c) {
            const TLine& line = plot.Line(CurveGroup::Lines, c);
            return "{\"name\":" + Quoted(plot.CurveLabel(line)) + ",\"active\":" +
                   (line.Active ? "true" : "false") + ",\"visible\":" +
                   (line.Visible ? "true" : "false") + ",\"colour\":" +
                   (colours[static_cast<size_t>(c)] < 0 ? std::string("null")
                                                        : Quoted(Colour(colours[static_cast<size_t>(c)]))) +
                   "}";
          });
  return json + "}";
}

std::string ErrorJson(const std::string& error) { return "{\"error\":" + Quoted(error) + "}"; }

}  // namespace

std::string GraphSceneJson(const std::string& plot_text, const std::string& project_text,
                           const std::string& project_name, const GraphOptions& options) {
  Loaded loaded;
  LoadGraphs(loaded, plot_text, project_text, project_name);
  // Checks run in order: read error, then graph index, then drawing size; `kind` indexes
  // ResultGraphs::All().
  if (!loaded.error.empty()) return ErrorJson(loaded.error);
  const auto all = loaded.graphs.All();
  if (options.kind < 0 || options.kind >= static_cast<int>(all.size()))
    return ErrorJson("No such graph.");
  if (options.width < 1 || options.height < 1) return ErrorJson("No room to draw.");
  return Scene(*all[static_cast<size_t>(options.kind)], options);
}

std::string GraphListJson(const std::string& plot_text, const std::string& project_text,
                          const std::string& project_name) {
  Loaded loaded;
  LoadGraphs(loaded, plot_text, project_text, project_name);
  if (!loaded.error.empty()) return ErrorJson(loaded.error);
  std::string json = "[";
  const auto all = loaded.graphs.All();
  for (size_t k = 0; k < all.size(); ++k) {
    // Captions and kinds follow All() order, and `kind` is the same index GraphSceneJson accepts.
    bool enabled = Enabled(*all[k]);
    // The three side by side need all three; the combined pressures are
    // there whenever a plot is.
    if (all[k] == &loaded.graphs.pltDMS)
      enabled = Enabled(loaded.graphs.pltDef) && Enabled(loaded.graphs.pltMom) &&
                Enabled(loaded.graphs.pltShear);
    if (all[k] == &loaded.graphs.PltCombine) enabled = true;
    if (k) json += ',';
    json += "{\"kind\":" + Int(static_cast<long long>(k)) + ",\"caption\":" + Quoted(all[k]->Caption) +
            ",\"enabled\":" + (enabled ? "true" : "false") + "}";
  }
  return json + "]";
}

std::string AllGraphScenesJson(const std::string& plot_text, const std::string& project_text,
                               const std::string& project_name) {
  std::string json = "{\"list\":" + GraphListJson(plot_text, project_text, project_name) + ",\"scenes\":[";
  bool first = true;
  // Kinds 0 to 7, each in three variants: the defaults, a dressed window with a wheel zoom in, and
  // a band followed by a wheel zoom out, 24 scenes in all. Every scene re-reads the files, and
  // kinds past the graph count yield error objects.
  for (int kind = 0; kind < 8; ++kind) {
    GraphOptions plain;
    plain.kind = kind;
    GraphOptions dressed = plain;
    dressed.width = 1180;
    dressed.height = 640;
    dressed.size_font = 15;
    dressed.width_line = 2;
    dressed.markers = 3;
    dressed.show_layers = true;
    dressed.show_wall = true;
    dressed.title = "Wall \"A\"";
    dressed.hidden = {0};
    dressed.names = {"First"};
    dressed.zoom = std::array<int, 3>{300, 300, 1};
    GraphOptions out = plain;
    out.zoom = std::array<int, 3>{400, 200, -1};
    out.band = std::array<int, 4>{150, 150, 420, 380};
    for (const GraphOptions& o : {plain, dressed, out}) {
      if (!first) json += ',';
      first = false;
      json += GraphSceneJson(plot_text, project_text, project_name, o);
    }
  }
  return json + "]}";
}

}  // namespace kestra
