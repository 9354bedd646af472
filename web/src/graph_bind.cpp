// The result graphs for JavaScript: the laid-out graph as JSON text, with
// the graph windows' options passed as a plain object.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <vector>

#include "graph_scene.h"

using emscripten::val;

namespace kestra {
namespace {

// Copies a property into `into` only when it is present and neither undefined nor null, so an
// omitted key keeps the GraphOptions default (width stays 900, for instance).
template <typename T>
void Take(const val& o, const char* key, T& into) {
  const val v = o[key];
  if (!v.isUndefined() && !v.isNull()) into = v.as<T>();
}

// Reads an array-like property element by element up to its `length`; an absent or null property
// gives an empty vector, which the callers treat as "not given".
template <typename T>
std::vector<T> Items(const val& o, const char* key) {
  std::vector<T> out;
  const val v = o[key];
  if (v.isUndefined() || v.isNull()) return out;
  const int n = v["length"].as<int>();
  for (int i = 0; i < n; ++i) out.push_back(v[i].as<T>());
  return out;
}

// Undefined or null options give the defaults of GraphOptions unchanged.
GraphOptions OptionsOf(const val& o) {
  GraphOptions g;
  if (o.isUndefined() || o.isNull()) return g;
  Take(o, "kind", g.kind);
  Take(o, "width", g.width);
  Take(o, "height", g.height);
  Take(o, "sizeFont", g.size_font);
  Take(o, "widthLine", g.width_line);
  Take(o, "markers", g.markers);
  Take(o, "showLegend", g.show_legend);
  Take(o, "showLayers", g.show_layers);
  Take(o, "showWall", g.show_wall);
  Take(o, "title", g.title);
  Take(o, "titleOnTop", g.title_on_top);
  // `active` stays unset when absent, which keeps the first curves active; a present but empty
  // array sets every curve inactive.
  if (!o["active"].isUndefined() && !o["active"].isNull()) g.active = Items<int>(o, "active");
  g.hidden = Items<int>(o, "hidden");
  g.names = Items<std::string>(o, "names");
  g.ranges = Items<double>(o, "ranges");
  const std::vector<int> band = Items<int>(o, "band");
  // The band is taken only with exactly four numbers, the zoom only with exactly three; any other
  // length leaves them unset.
  if (band.size() == 4) g.band = std::array<int, 4>{band[0], band[1], band[2], band[3]};
  const std::vector<int> zoom = Items<int>(o, "zoom");
  if (zoom.size() == 3) g.zoom = std::array<int, 3>{zoom[0], zoom[1], zoom[2]};
  return g;
}

std::string GraphScene(const std::string& plot, const std::string& project,
                       const std::string& name, const val& options) {
  return GraphSceneJson(plot, project, name, OptionsOf(options));
}

}  // namespace
}  // namespace kestra

// graphScene takes the options as a plain object; graphList and allGraphScenes take just the plot
// text, project text and project name.
EMSCRIPTEN_BINDINGS(kestra_graphs) {
  emscripten::function("graphScene", &kestra::GraphScene);
  emscripten::function("graphList", &kestra::GraphListJson);
  emscripten::function("allGraphScenes", &kestra::AllGraphScenesJson);
}
