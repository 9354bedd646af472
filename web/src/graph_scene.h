// A result graph laid out for drawing, without any drawing: the panels with
// their ranges, ticks, tick labels and axis titles, the curves as pixel
// polylines with their markers, the legend and the soil-layer strip, from
// the plot data file through the same reader, ranges, ticks and layout as
// the desktop's graph windows. The page draws it as SVG; the result is a
// JSON text so that the native build and the WebAssembly one can be
// compared byte for byte.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kestra {

// The graph windows' choices, as the "&Plot" menu and its dialogs set them.
struct GraphOptions {
  int kind = 1;  // index into ResultGraphs::All()
  int width = 900, height = 600;
  int dpi = 96;
  int size_font = 10;   // "&Font Size": 10 default, 15, 20 ...
  int width_line = 1;   // "&Line Width"
  int markers = 1;      // "Show &Markers": 0 never, every n-th increment
  bool show_legend = true;
  bool show_layers = false;
  bool show_wall = false;
  std::string title;    // "&Graph Title"
  bool title_on_top = false;
  std::optional<std::vector<int>> active;  // "&Active Curves"; none: the first 20
  std::vector<int> hidden;          // curves switched off in the menu
  std::vector<std::string> names;   // "&Edit Legend"; empty keeps a name
  // Zoom: the current range of each panel (x min, x max, y min, y max) or
  // empty for the full one; then at most one of these changes it.
  std::vector<double> ranges;
  std::optional<std::array<int, 4>> band;  // rubber band: anchor, corner
  std::optional<std::array<int, 3>> zoom;  // wheel at (x, y): +1 in, -1 out
};

// The layout as JSON, or {"error": ...} when the plot data cannot be read.
// `project_text` / `project_name`: the input file the run was made from
// (units, layers and long-term analysis come from it).
std::string GraphSceneJson(const std::string& plot_text,
                           const std::string& project_text,
                           const std::string& project_name,
                           const GraphOptions& options);

// Every graph's caption and whether it has anything to draw, as the
// "&Graphics" menu enables them: [{"kind", "caption", "enabled"}].
std::string GraphListJson(const std::string& plot_text,
                          const std::string& project_text,
                          const std::string& project_name);

// The list and the scene of every graph at a few sizes and options, for
// comparing builds.
std::string AllGraphScenesJson(const std::string& plot_text,
                               const std::string& project_text,
                               const std::string& project_name);

}  // namespace kestra
