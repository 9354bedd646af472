// Reading a written workbook back for the tests: its parts, sheets by
// name, cells, links and charts.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "zip_parts.h"

namespace kestra::testing_workbook {

namespace fs = std::filesystem;

// Finds ` name="` anywhere in the text and returns everything up to the next quote, still escaped.
// The leading space keeps "id" from matching "r:id". A missing attribute gives an empty string.
inline std::string Attribute(const std::string& element, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t at = element.find(key);
  if (at == std::string::npos) return {};
  const size_t begin = at + key.size();
  return element.substr(begin, element.find('"', begin) - begin);
}

// &amp; is replaced last, so "&amp;lt;" becomes "&lt;" and not "<". Each search restarts one past
// the last replacement.
inline std::string Unescape(std::string s) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) {
      s.replace(at, std::string(from).size(), to);
    }
  }
  return s;
}

// Every element `<tag ...>` (or `<tag .../>`) with its content.
inline std::vector<std::string> Elements(const std::string& xml, const std::string& tag) {
  std::vector<std::string> found;
  const std::string open = "<" + tag, close = "</" + tag + ">";
  // After "<tag" the next character must be a space, '>' or '/', so "<c" does not match "<c:chart"
  // or "<cols". An element ends at its own '>' when that is preceded by '/'. Otherwise it ends
  // after the first close tag found from its start.
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
    const char next = xml[at + open.size()];
    if (next != ' ' && next != '>' && next != '/') continue;
    const size_t tag_end = xml.find('>', at);
    size_t end = tag_end + 1;
    if (xml[tag_end - 1] != '/') end = xml.find(close, at) + close.size();
    found.push_back(xml.substr(at, end - at));
  }
  return found;
}

// The text between the first `<tag ...>` and its end.
inline std::string Inner(const std::string& xml, const std::string& tag) {
  const std::vector<std::string> e = Elements(xml, tag);
  if (e.empty()) return {};
  // A self-closing element has no "</", so it gives an empty string.
  const size_t begin = e[0].find('>') + 1;
  const size_t end = e[0].rfind("</");
  return end == std::string::npos || end < begin ? std::string() : e[0].substr(begin, end - begin);
}

// One cell as read back: number is set only for untyped cells that have a value, and style is the
// raw "s" attribute.
struct Cell {
  bool number = false;
  std::string text;  // the shared string, or the number as written
  std::string style;
};

class Workbook {
 public:
  // The file is read whole and passed to the byte constructor; the unused int only tells the two
  // string constructors apart.
  explicit Workbook(const std::string& path) : Workbook(ReadAll(path), 0) {}

  // From the bytes of the file.
  Workbook(const std::string& archive, int) {
    // Parts are stored by name. Shared strings are read once, in order, so an "s" cell's value can
    // index strings_ directly.
    std::vector<ZipPart> parts;
    std::string error;
    ok = ReadZipParts(archive, &parts, &error);
    EXPECT_TRUE(ok) << error;
    for (ZipPart& p : parts) parts_[p.Name] = std::move(p.Data);
    for (const std::string& si : Elements(Part("xl/sharedStrings.xml"), "si")) {
      strings_.push_back(Unescape(Inner(si, "t")));
    }
  }

  // Whether the archive could be read; the failure is also reported through EXPECT_TRUE.
  bool ok = false;

  // A missing part gives an empty string, so later lookups through it find no elements.
  std::string Part(const std::string& name) const {
    const auto it = parts_.find(name);
    return it == parts_.end() ? std::string() : it->second;
  }

  std::vector<std::string> SheetNames() const {
    std::vector<std::string> names;
    for (const std::string& s : Elements(Part("xl/workbook.xml"), "sheet")) {
      names.push_back(Attribute(s, "name"));
    }
    return names;
  }

  // The part of a sheet, through the workbook's relationships.
  std::string SheetPart(const std::string& name) const {
    for (const std::string& s : Elements(Part("xl/workbook.xml"), "sheet")) {
      // The sheet's r:id is resolved through xl/_rels/workbook.xml.rels.
      if (Attribute(s, "name") == name) return Related("xl/workbook.xml", Attribute(s, "r:id"));
    }
    return {};
  }

  // The chart of a chart sheet: chart sheet -> drawing -> chart.
  std::string ChartOf(const std::string& sheet) const {
    const std::string chartsheet = SheetPart(sheet);
    // .at(0) throws when the chart sheet has no drawing or the drawing has no chart.
    const std::string drawing =
        Related(chartsheet, Attribute(Elements(Part(chartsheet), "drawing").at(0), "r:id"));
    return Part(Related(drawing, Attribute(Elements(Part(drawing), "c:chart").at(0), "r:id")));
  }

  std::map<std::string, Cell> Cells(const std::string& sheet) const {
    std::map<std::string, Cell> cells;
    for (const std::string& c : Elements(Part(SheetPart(sheet)), "c")) {
      Cell cell;
      cell.style = Attribute(c, "s");
      const std::string v = Inner(c, "v");
      // t="s" means the value is an index into the shared strings. Any other type keeps the
      // written text.
      if (Attribute(c, "t") == "s") {
        cell.text = strings_.at(std::stoul(v));
      } else {
        cell.number = Attribute(c, "t").empty() && !v.empty();
        cell.text = v;
      }
      // Cells are keyed by their reference, such as "A1", so a repeated reference keeps the last
      // one.
      cells[Attribute(c, "r")] = cell;
    }
    return cells;
  }

  // Cell reference -> internal target of its hyperlink.
  std::map<std::string, std::string> Links(const std::string& sheet) const {
    std::map<std::string, std::string> links;
    for (const std::string& h : Elements(Part(SheetPart(sheet)), "hyperlink")) {
      // Only the internal location is kept; a link that has only an external target maps to an
      // empty string.
      links[Attribute(h, "ref")] = Attribute(h, "location");
    }
    return links;
  }

 private:
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // "xl/worksheets/sheet1.xml" looks in "xl/worksheets/_rels/sheet1.xml.rels". The target is
  // joined to the part's folder and normalised, so "../drawings/x.xml" becomes
  // "xl/drawings/x.xml". An unknown id gives an empty string.
  std::string Related(const std::string& part, const std::string& id) const {
    const size_t slash = part.rfind('/');
    const std::string folder = part.substr(0, slash);
    const std::string rels = folder + "/_rels/" + part.substr(slash + 1) + ".rels";
    for (const std::string& r : Elements(Part(rels), "Relationship")) {
      if (Attribute(r, "Id") != id) continue;
      return fs::path(folder + "/" + Attribute(r, "Target")).lexically_normal().string();
    }
    return {};
  }

  // Part name to its bytes, as taken from the archive.
  std::map<std::string, std::string> parts_;
  std::vector<std::string> strings_;
};

}  // namespace kestra::testing_workbook
