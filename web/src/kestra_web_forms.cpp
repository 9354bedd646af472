/*
 * Exposes the project's input dialogs and options to JavaScript as the class Forms. State gathers
 * every field, radio list, Apply switch and stage setting into one plain object for the page to
 * draw. The setters check the page's text and write into the project's data, and the project is
 * marked modified only after a change. Every method works through the one TProject the object
 * points to.
 */
#include "kestra_web_forms.h"

#include <emscripten/bind.h>

#include "data_edit.h"
#include "input_forms.h"
#include "input_tables.h"
#include "number_text.h"
#include "program_data.h"
#include "project.h"
#include "stage_files.h"

using emscripten::val;

namespace kestra {
namespace {

// Builds the edit model from the field's caption, dimension, range and integer flag. Fields and
// SetField both use it, so the label the page shows and the check a typed value must pass come
// from the same limits and units.
TDataEditModel EntryOf(const FormField& f, int units) {
  TDataEditModel entry;
  entry.SetCaption(f.caption);
  entry.SetUnitsString(f.dimension);
  entry.SetUnits(units);
  entry.SetMinVal(f.min);
  entry.SetMaxVal(f.max);
  entry.SetIntegerOnly(f.integer);
  return entry;
}

// Gives one object per field: its name, its label with units, the value as shown in the current
// units in its shortest text, its integer flag, and its notes.
val Fields(const TProgramData& d, std::span<const FormField> fields) {
  val list = val::array();
  for (const FormField& f : fields) {
    const TDataEditModel entry = EntryOf(f, d.Units);
    val o = val::object();
    o.set("name", std::string(f.name));
    o.set("label", entry.LabelText());
    o.set("text", FormatShortest(ShownValue(d, f)));
    o.set("integer", f.integer);
    val notes = val::array();
    // Null entries in notes are skipped, so a field with fewer notes gets a shorter array.
    for (const char* text : f.notes) {
      if (text) notes.call<void>("push", std::string(text));
    }
    o.set("notes", notes);
    list.call<void>("push", o);
  }
  return list;
}

// Turns radio items into name and caption pairs for the page's option lists.
val Items(std::span<const RadioItem> items) {
  val list = val::array();
  for (const RadioItem& i : items) {
    val o = val::object();
    o.set("name", std::string(i.name));
    o.set("caption", std::string(i.caption));
    list.call<void>("push", o);
  }
  return list;
}

}  // namespace

val WebForms::State() const {
  TProject& p = *project_;
  const TProgramData& d = p.Data();
  val o = val::object();
  o.set("titleCaption", std::string(kTitleCaption));
  o.set("titleMaxLength", kTitleMaxLength);
  o.set("title", TitleLine(d.Title));
  o.set("prop", Fields(d, WallPropertyFields()));
  o.set("csd", Fields(d, WallConfigurationFields()));
  o.set("unitItems", Items(UnitItems()));
  o.set("units", d.Units);
  o.set("pressureItems", Items(PressureItems()));
  o.set("pressureDistribution", d.PressureDistribution);
  // Only a stored value of exactly 1 reads as on, and any other value reads as off.
  o.set("generatePY", d.GeneratePYCurves == 1);
  val apply = val::array();
  for (const ApplyItem& item : ApplyItems()) {
    val a = val::object();
    a.set("name", std::string(item.name));
    a.set("caption", std::string(item.caption));
    a.set("on", const_cast<TProgramData&>(d).Switch(item.which));
    // The name of the table each switch applies to, so the page can link the switch to that table.
    a.set("table", p.Tables().ComponentName(d.SwitchTable(item.which)));
    apply.call<void>("push", a);
  }
  o.set("apply", apply);
  o.set("soilDataOffered", SoilDataOffered(d));
  o.set("longTerm", d.LongTermAnalysis);
  o.set("stageCount", d.StageCount);
  o.set("currentStage", d.CurrentStage);
  o.set("stageCountCaption", std::string(kStageCountCaption));
  o.set("maxStages", kMaxStages);
  o.set("stagedExplanation", std::string(kStagedExplanation));
  return o;
}

val WebForms::TablesNotOffered() const {
  val names = val::array();
  for (const TGridTable* t : kestra::TablesNotOffered(project_->Data())) {
    names.call<void>("push", project_->Tables().ComponentName(*t));
  }
  return names;
}

// An unknown name returns "No field NAME." and stores nothing. Text that fails the check returns
// the check's message, and the data stays as it was. Otherwise the number is stored in the shown
// units and an empty string is returned.
std::string WebForms::SetField(const std::string& name, const std::string& text) {
  const FormField* f = FindFormField(name);
  if (!f) return "No field " + name + ".";
  TDataEditModel entry = EntryOf(*f, project_->Data().Units);
  entry.SetText(text);
  const EntryCheck check = entry.CheckEntry();
  if (!check.valid()) return check.message;
  StoreShown(project_->Data(), *f, entry.Number());
  project_->SetModified(true);
  return {};
}

void WebForms::SetTitle(const std::string& text) {
  const std::string title = TitleLine(text);
  // A title that reads the same after TitleLine leaves the project unmodified.
  if (title == project_->Data().Title) return;
  project_->Data().Title = title;
  project_->SetModified(true);
}

void WebForms::SetSwitch(const std::string& name, bool on) {
  const ApplyItem* item = FindApplyItem(name);
  // An unknown name, or a switch already in the asked state, changes nothing. This matters because
  // Toggle only flips the switch.
  if (!item || project_->Data().Switch(item->which) == on) return;
  project_->Data().Toggle(item->which);
  project_->SetModified(true);
}

void WebForms::ChoosePressure(int distribution) {
  // The project is marked modified even when the same distribution is chosen again.
  project_->Data().ChoosePressureDistribution(distribution);
  project_->SetModified(true);
}

void WebForms::SetGeneratePY(bool on) {
  // GeneratePYCurves is toggled only when its on/off reading differs from the asked state.
  if ((project_->Data().GeneratePYCurves == 1) == on) return;
  project_->Data().ToggleGeneratePYCurves();
  project_->SetModified(true);
}

void WebForms::SetLongTerm(bool on) {
  if (project_->Data().LongTermAnalysis == on) return;
  project_->Data().ToggleLongTermAnalysis();
  project_->SetModified(true);
}

// Only checks the text and stores nothing. The caption lets the message name the field.
std::string WebForms::CheckStageCount(const std::string& text) const {
  TDataEditModel entry;
  entry.SetCaption(kStageCountCaption);
  entry.SetIntegerOnly(true);
  entry.SetMinVal(1);
  entry.SetMaxVal(kMaxStages);
  entry.SetText(text);
  return entry.CheckEntry().message;
}

std::string WebForms::CopyPreviousStage() {
  const std::string message = project_->CopyPreviousStage();
  // The project is marked modified whatever message the copy returns.
  project_->SetModified(true);
  return message;
}

void WebForms::UpdateCurrentStage() {
  // The flag is saved and restored so that updating the shown stage does not change whether the
  // project counts as modified.
  const bool modified = project_->Modified();
  project_->UpdateCurrentStage();
  project_->SetModified(modified);
}

}  // namespace kestra

// Each method is bound under a camelCase name.
EMSCRIPTEN_BINDINGS(kestra_forms) {
  using kestra::WebForms;
  emscripten::class_<WebForms>("Forms")
      .function("state", &WebForms::State)
      .function("tablesNotOffered", &WebForms::TablesNotOffered)
      .function("setField", &WebForms::SetField)
      .function("setTitle", &WebForms::SetTitle)
      .function("setSwitch", &WebForms::SetSwitch)
      .function("choosePressure", &WebForms::ChoosePressure)
      .function("setGeneratePY", &WebForms::SetGeneratePY)
      .function("setLongTerm", &WebForms::SetLongTerm)
      .function("checkStageCount", &WebForms::CheckStageCount)
      .function("copyPreviousStage", &WebForms::CopyPreviousStage)
      .function("updateCurrentStage", &WebForms::UpdateCurrentStage);
}
