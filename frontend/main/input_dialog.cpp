/*
 * Keeps each input dialog's numeric fields in step with the project data and decides when that
 * data is written back. Bind records, for each field, a getter, a setter and the text shown at the
 * last load. FormActivate fills every binding in the project's unit system and then calls
 * LoadValues. FormDeactivate checks the fields and, through StoreAll, writes back only those whose
 * text differs from what was loaded, then calls StoreValues. Activation changes come from the
 * window itself, or from its MDI frame's state; a deactivation runs one event-loop turn later and
 * is dropped if the dialog is active again by then. TInputDialogs keeps one guarded pointer per
 * dialog kind, creates a dialog on its first Show, and reloads or commits every open dialog on
 * request.
 */
#include "input_dialog.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include "assign_error.h"
#include "conloads_dialog.h"
#include "csd_dialog.h"
#include "data_edit_widget.h"
#include "inc_dialog.h"
#include "info_box_widget.h"
#include "program_data.h"
#include "project.h"
#include "prop_dialog.h"
#include "rebar_dialog.h"
#include "spring_dialog.h"
#include "title_dialog.h"
#include "units.h"

namespace kestra {

TInputDialog::TInputDialog(TDialogHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  // The dialog is deleted when closed, and the QPointer that TInputDialogs holds for it then reads
  // null, so a closed dialog is recreated on its next Show.
  setAttribute(Qt::WA_DeleteOnClose);
}

TInputDialog::~TInputDialog() = default;

TProgramData& TInputDialog::Data() const { return host_.project->Data(); }

void TInputDialog::MarkModified() {
  // FormActivate sets field texts itself, and those texts emit textChanged; loading_ keeps these
  // programmatic changes from marking the project modified.
  if (!loading_) host_.project->SetModified(true);
}

void TInputDialog::MakeField(TFieldRow& row, QWidget* parent, const char* name,
                             const char* caption, const char* units) {
  row.label = std::make_unique<QLabel>(parent);
  row.edit = std::make_unique<TDataEdit>(parent);
  // The object name is what TMainForm::ShowProblem passes to findChild to focus the field named by
  // a reported problem.
  row.edit->setObjectName(QString::fromLatin1(name));
  row.edit->SetCaption(caption);
  row.edit->SetUnitsString(units);
  row.edit->SetEditLabel(row.label.get());
  row.label->setWordWrap(false);
}

void TInputDialog::MakeFormField(TFieldRow& row, QWidget* parent,
                                 const FormField& field) {
  MakeField(row, parent, field.name, field.caption, field.dimension);
  row.edit->SetIntegerOnly(field.integer);
  row.edit->SetMinVal(field.min);
  row.edit->SetMaxVal(field.max);
  // Data() is looked up on each call, so the binding follows whatever project is current. `field`
  // is captured by reference and must outlive the dialog.
  Bind(*row.edit, [this, &field] { return ShownValue(Data(), field); },
       [this, &field](Extended v) { StoreShown(Data(), field, v); });
}

void TInputDialog::Bind(TDataEdit& field, std::function<Extended()> get,
                        std::function<void(Extended)> set) {
  // loaded_text starts empty and is first set by FormActivate.
  bindings_.push_back({&field, std::move(get), std::move(set), QString()});
  // Connected only now: setting the limits may have changed the text. A
  // text back at what was loaded or stored (a reformatted value) is no change.
  const size_t index = bindings_.size() - 1;
  connect(&field, &QLineEdit::textChanged, this, [this, index] {
    if (bindings_[index].field->text() != bindings_[index].loaded_text) MarkModified();
  });
}

void TInputDialog::FormActivate() {
  // The flag covers LoadValues as well, so the non-numeric fields that subclasses fill are not
  // counted as user changes either.
  loading_ = true;
  const int units = Data().Units;
  for (Binding& b : bindings_) {
    // The units are set before the number, so SetNumber formats the value in the project's unit
    // system.
    b.field->SetUnits(units);
    b.field->SetNumber(b.get());
    // The formatted text is the baseline: FieldsValid and StoreAll treat a field whose text still
    // equals it as untouched.
    b.loaded_text = b.field->text();
  }
  LoadValues();
  loading_ = false;
}

bool TInputDialog::FieldsValid() {
  // The focused field first: its message is the one the user expects.
  auto* focused = qobject_cast<TDataEdit*>(focusWidget());
  // A focused field is checked even when unchanged, because it is the one being edited.
  if (focused && !focused->CheckEntry()) return false;
  // A field left without its exit check (the window lost the focus while it
  // was being edited) is checked too; an untouched one holds a loaded value.
  for (Binding& b : bindings_) {
    // Skips the focused field, already checked above, and every field whose text is still the
    // loaded one.
    if (b.field == focused || b.field->text() == b.loaded_text) continue;
    if (!b.field->CheckEntry()) {
      // The refused field takes the focus, so the user sees which entry was rejected.
      b.field->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  return true;
}

void TInputDialog::StoreAll() {
  for (Binding& b : bindings_) {
    // An untouched field is not read back. Its shown text may be rounded (for example "1.23" for a
    // stored 1.23456), and storing that text would change the model.
    if (b.field->text() == b.loaded_text) continue;
    const Extended value = b.field->Number();
    // A text edited back to the same number neither calls set nor marks the project.
    if (value != b.get()) {
      b.set(value);
      host_.project->SetModified(true);
    }
    // New baseline: a second StoreAll with no further edits writes nothing.
    b.loaded_text = b.field->text();
  }
  StoreValues();
}

bool TInputDialog::FormDeactivate() {
  // Cleared because the deactivation runs now; CommitAll also calls this directly.
  deactivation_pending_ = false;
  try {
    if (!FieldsValid()) {
      // keep_fields_ stops the activation that BringBack causes from reloading the fields over the
      // rejected entry.
      keep_fields_ = true;
      BringBack();
      return false;
    }
    StoreAll();
  } catch (const EAssignError& e) {
    ShowInformation(this, e.what());
    keep_fields_ = true;
    BringBack();
    return false;
  }
  return true;
}

void TInputDialog::BringBack() {
  // A hidden dialog is not pulled forward.
  if (!isVisible()) return;
  // Queued, so the window that took the activation has finished taking it before the dialog takes
  // it back.
  QTimer::singleShot(0, this, [this] {
    if (sub_window_ && sub_window_->mdiArea()) {
      sub_window_->mdiArea()->setActiveSubWindow(sub_window_);
    } else {
      activateWindow();
    }
  });
}

bool TInputDialog::IsActive() const {
  // Inside a frame, the window-level test would follow the main window, so the frame's place in
  // its MDI area decides.
  if (sub_window_) {
    return sub_window_->mdiArea() &&
           sub_window_->mdiArea()->activeSubWindow() == sub_window_;
  }
  return isActiveWindow();
}

void TInputDialog::ActivationChanged(bool active) {
  if (active) {
    // Coming back after a refusal, or before the deactivation ran: the
    // fields keep what the user is correcting.
    if (deactivation_pending_ || keep_fields_) {
      // Both flags are consumed here, so the next ordinary activation reloads the fields again.
      deactivation_pending_ = false;
      keep_fields_ = false;
      return;
    }
    FormActivate();
    return;
  }
  // Deferred: a field that refused its own exit takes the focus back first,
  // and that return is not a deactivation.
  deactivation_pending_ = true;
  QTimer::singleShot(0, this, &TInputDialog::DeferredDeactivate);
}

void TInputDialog::DeferredDeactivate() {
  if (!deactivation_pending_) return;
  deactivation_pending_ = false;
  if (IsActive()) return;
  FormDeactivate();
}

// Only a change of the WindowActive flag counts. For example, maximising a frame that is already
// active keeps the flag set on both sides, so nothing is called.
void TInputDialog::SubWindowStateChanged(Qt::WindowStates old_state,
                                         Qt::WindowStates new_state) {
  const bool was = old_state.testFlag(Qt::WindowActive);
  const bool is = new_state.testFlag(Qt::WindowActive);
  if (was != is) ActivationChanged(is);
}

void TInputDialog::HookSubWindow() {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  // Same frame as before: nothing to do, and no second connection is made.
  if (sub == sub_window_) return;
  // The previous frame's state changes no longer reach this dialog.
  if (sub_window_) disconnect(sub_window_, nullptr, this, nullptr);
  sub_window_ = sub;
  if (sub) {
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            &TInputDialog::SubWindowStateChanged);
  }
}

bool TInputDialog::event(QEvent* event) {
  // Put into a frame: its activation is the dialog's.
  if (event->type() == QEvent::ParentChange) HookSubWindow();
  return QWidget::event(event);
}

void TInputDialog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  HookSubWindow();
}

void TInputDialog::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only a top-level dialog uses its own activation; inside a frame, SubWindowStateChanged reports
  // it instead.
  if (event->type() == QEvent::ActivationChange && isWindow()) {
    ActivationChanged(isActiveWindow());
  }
}

void TInputDialog::closeEvent(QCloseEvent* event) {
  // A deferred deactivation still queued then finds the flag clear and does nothing.
  deactivation_pending_ = false;
  try {
    // Same checks and store as FormDeactivate, but the dialog is not brought back; ignoring the
    // event keeps it open.
    if (!FieldsValid()) {
      event->ignore();
      return;
    }
    StoreAll();
  } catch (const EAssignError& e) {
    ShowInformation(this, e.what());
    event->ignore();
    return;
  }
  event->accept();
}

// ---------------------------------------------------------------------------

TInputDialogs::TInputDialogs(TDialogHost host,
                             std::function<void(QWidget*)> place)
    : host_(std::move(host)), place_(std::move(place)) {}

TInputDialogs::~TInputDialogs() = default;

std::unique_ptr<TInputDialog> TInputDialogs::Create(DialogKind kind) const {
  switch (kind) {
    case DialogKind::kTitle:
      return std::make_unique<TdlgTitle>(host_);
    case DialogKind::kProp:
      return std::make_unique<TDlgProp>(host_);
    case DialogKind::kCSD:
      return std::make_unique<TdlgCSD>(host_);
    case DialogKind::kRebar:
      return std::make_unique<TDlgRebar>(host_);
    case DialogKind::kTieback:
      return std::make_unique<TDlgTieback>(host_);
    case DialogKind::kSpring:
      return std::make_unique<TDlgSpring>(host_);
    case DialogKind::kConLoads:
      return std::make_unique<TDlgConLoads>(host_);
  }
  // Reached only by a value outside the listed enumerators.
  return nullptr;
}

TInputDialog* TInputDialogs::Find(DialogKind kind) const {
  // The slot index is the enumerator's value; the seven slots match the seven kinds, kTitle
  // through kConLoads.
  return dialogs_[static_cast<size_t>(kind)].data();
}

TInputDialog* TInputDialogs::Show(DialogKind kind) {
  QPointer<TInputDialog>& slot = dialogs_[static_cast<size_t>(kind)];
  if (!slot) {
    std::unique_ptr<TInputDialog> dialog = Create(kind);
    // Filled before it is placed; the activation that placing it brings loads it once more.
    dialog->FormActivate();
    slot = dialog.get();
    // From here the frame (or the window itself) owns the dialog; it is
    // deleted on closing.
    QWidget* widget = dialog.release();
    if (place_) {
      place_(widget);
    } else {
      widget->show();
    }
    return slot.data();
  }
  // An open dialog in a frame is restored if minimised and made the active sub-window; a top-level
  // one is raised.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(slot->parentWidget())) {
    sub->showNormal();
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
  } else {
    slot->show();
    slot->raise();
    slot->activateWindow();
  }
  return slot.data();
}

void TInputDialogs::RedisplayUnits() {
  for (DialogKind kind : {DialogKind::kProp, DialogKind::kCSD,
                          DialogKind::kRebar}) {
    // Only these three kinds are reloaded after a change of units.
    if (TInputDialog* dialog = Find(kind)) dialog->FormActivate();
  }
}

void TInputDialogs::ReloadAll() {
  for (const QPointer<TInputDialog>& dialog : dialogs_) {
    if (dialog) dialog->FormActivate();
  }
}

bool TInputDialogs::CommitAll() {
  for (const QPointer<TInputDialog>& dialog : dialogs_) {
    // Stops at the first refusal: dialogs after it are not stored, while those before it stay
    // stored.
    if (dialog && !dialog->FormDeactivate()) return false;
  }
  return true;
}

}  // namespace kestra
