// The input dialogs, the Options menu and the staged-construction commands
// for the page: one object per project, made by Project.forms().
#pragma once

#include <emscripten/val.h>

#include <string>

namespace kestra {

class TProject;

class WebForms {
 public:
  explicit WebForms(TProject& project) : project_(&project) {}

  // Every dialog's fields and every option as the page shows them: labels
  // with the units of the project's unit system, values as shown.
  emscripten::val State() const;
  // A numeric field by component name, checked as the dialog's field
  // checks it; the message of a bad entry, empty when stored.
  // The component names of the tables the Data menu does not offer now.
  emscripten::val TablesNotOffered() const;
  std::string SetField(const std::string& name, const std::string& text);
  void SetTitle(const std::string& text);
  // An Apply item by component name.
  void SetSwitch(const std::string& name, bool on);
  void ChoosePressure(int distribution);
  void SetGeneratePY(bool on);
  void SetLongTerm(bool on);
  // The check of the stage-count field (1 to 5, whole numbers); the
  // message of a bad entry, empty when it may be applied.
  std::string CheckStageCount(const std::string& text) const;
  std::string CopyPreviousStage();
  void UpdateCurrentStage();

 private:
  TProject* project_;
};

}  // namespace kestra
