// The one check of a project before it is analysed: every problem found,
// each with where it lies and the program's message for it. The run
// command, the Python package's validate() and its opening of a project all
// use it; the engine's own checks stay behind it.
#pragma once

#include <string>
#include <vector>

namespace kestra {

class InputTables;
class TGridTable;
class TProgramData;
class TProject;

enum class Severity { kError, kWarning };

struct InputProblem {
  // An error stops the run; a warning is asked about before it.
  Severity severity = Severity::kError;
  // The table as its window's title shows it ("Wall Stiffness", "Sand 3")
  // and its component name ("PileSect", "TblSand1"). For a value entered
  // outside the tables, the window or menu that edits it ("Wall
  // Properties", "DlgProp").
  std::string table;
  std::string component;
  // A table is reached from the top-level table `root` through the (row,
  // column) pairs of `path`, one pair per owning flex cell (a soil layer's
  // parameters: {layer row, parameters column}). Empty root: a value
  // outside the tables.
  std::string root;
  std::vector<int> path;
  // The cell, 0-based; -1 where the problem is the table's as a whole or a
  // value's outside the tables.
  int row = -1;
  int column = -1;
  // The column's header, or the caption of the value's field.
  std::string column_caption;
  // A value outside the tables: its name as the Python package spells it
  // ("free_height") and the object name of the control that edits it
  // ("DeFH"), empty where no control does.
  std::string field;
  std::string control;
  // The stage the problem was found in; 0 for a project without stages.
  int stage = 0;
  std::string message;

  bool IsError() const { return severity == Severity::kError; }
};

// The problems of the data shown (one stage of a staged project), errors
// and warnings in the order the program reports them.
std::vector<InputProblem> ValidateInput(const TProgramData& data);

// Every stage of the project, each problem marked with its stage; the stage
// shown before is shown again afterwards.
std::vector<InputProblem> ValidateProject(TProject& project);

// The first error, or nullptr.
const InputProblem* FirstError(const std::vector<InputProblem>& problems);

// The table a problem lies in, or nullptr for a value outside the tables.
TGridTable* ProblemTable(InputTables& tables, const InputProblem& problem);

}  // namespace kestra
