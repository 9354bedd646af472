/*
 * Builds the concentrated-loads dialog on TApplyTableDialog, passing its picture, the switch it
 * applies, and the object names and captions of its check box and button. It then adds a wrapped
 * note on axial loads to the dialog's column.
 */
#include "conloads_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "dialog_pictures.h"
#include "input_tables.h"

namespace kestra {

TDlgConLoads::TDlgConLoads(TDialogHost host, QWidget* parent)
    : TApplyTableDialog(std::move(host), parent, ConcentratedLoadPicture(),
                        ApplySwitch::kConcentratedLoads,
                        {"ChkConLoads", "Apply &Concentrated Loads",
                         "btnConLoads", "&Edit Concentrated Loads"}) {
  setObjectName(QStringLiteral("DlgConLoads"));
  setWindowTitle(QStringLiteral("Concentrated Loads"));
  axial_note_ =
      std::make_unique<QLabel>(QString::fromLatin1(kAxialLoadNote), this);
  axial_note_->setObjectName(QStringLiteral("lblAxialNote"));
  axial_note_->setWordWrap(true);
  // As wide as the picture: the note wraps rather than widen the dialog.
  axial_note_->setFixedWidth(Picture()->sizeHint().width());
  // The note is placed second in the dialog's layout only when that layout is a QVBoxLayout;
  // otherwise it stays a child without a place in any layout.
  if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
    column->insertWidget(1, axial_note_.get());
}

TDlgConLoads::~TDlgConLoads() = default;

}  // namespace kestra
