// The native side of the graph comparison: every result graph laid out from
// an input file and its plot data, as the page's module lays it out.
//
//   web_graph_reference IN.ks5d PLOT.ks5p > OUT.json
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "graph_scene.h"

namespace {

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: web_graph_reference IN.ks5d PLOT.ks5p\n", stderr);
    return 2;
  }
  const std::filesystem::path in = argv[1];
  const std::string json = kestra::AllGraphScenesJson(
      Read(argv[2]), Read(in), in.filename().string());
  std::fwrite(json.data(), 1, json.size(), stdout);
  return json.starts_with("{\"list\":[{") ? 0 : 1;
}
