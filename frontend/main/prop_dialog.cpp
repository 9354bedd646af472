/*
 * Builds the "Wall Properties" input dialog as a two-column grid of label and edit rows, in the
 * order the rows are added. The stiffness row holds a button instead of an edit; the button opens
 * the PileSect table through the host's show_table handler. A read-only wall length row is
 * recomputed from the NINC and HINC fields whenever either one's text changes, and again from
 * LoadValues after the units are set.
 */
#include "prop_dialog.h"

#include <exception>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "data_edit_widget.h"
#include "input_forms.h"
#include "input_tables.h"
#include "program_data.h"
#include "project.h"

namespace kestra {

TDlgProp::TDlgProp(TDialogHost host, QWidget* parent)
    : TInputDialog(std::move(host), parent) {
  setObjectName(QStringLiteral("DlgProp"));
  setWindowTitle(QStringLiteral("Wall Properties"));
  auto* grid = new QGridLayout(this);
  int row = 0;
  // Each call takes the next grid row, so rows appear in the order of the calls below.
  const auto add = [&](TFieldRow& field) {
    grid->addWidget(field.label.get(), row, 0);
    grid->addWidget(field.edit.get(), row, 1);
    ++row;
  };

  const std::span<const FormField> fields = WallPropertyFields();
  // The fields are taken by position, 0 to 4, so the order of WallPropertyFields must match the
  // order of rows built here.
  MakeFormField(ni_, this, fields[0]);
  add(ni_);

  stiffness_label_ =
      std::make_unique<QLabel>(QStringLiteral("Wall Stiffness (EI)"), this);
  btn_sect_ = std::make_unique<QPushButton>(
      QStringLiteral("Enter Section Data"), this);
  btn_sect_->setObjectName(QStringLiteral("btnSect"));
  connect(btn_sect_.get(), &QPushButton::clicked, this, &TDlgProp::btnSectClick);
  grid->addWidget(stiffness_label_.get(), row, 0);
  grid->addWidget(btn_sect_.get(), row, 1);
  ++row;

  MakeFormField(xgs_, this, fields[1]);
  add(xgs_);
  MakeFormField(fh_, this, fields[2]);
  add(fh_);
  MakeFormField(xln_, this, fields[3]);
  add(xln_);
  // The note of the fourth field goes on its own row, in the label column only.
  xln_hint_ = std::make_unique<QLabel>(QString::fromLatin1(fields[3].notes[0]), this);
  grid->addWidget(xln_hint_.get(), row++, 0);
  MakeFormField(slope_, this, fields[4]);
  add(slope_);
  // Read only: the product of the two fields above, in the unit of depths.
  MakeField(length_, this, "deWallLength", "Wall Length, NINC x HINC", "L2");
  length_.edit->setReadOnly(true);
  length_.edit->setFocusPolicy(Qt::NoFocus);
  add(length_);
  for (TDataEdit* field : {ni_.edit.get(), xgs_.edit.get()}) {
    connect(field, &QLineEdit::textChanged, this, &TDlgProp::ShowWallLength);
  }
  // Stretching the row after the last one keeps all rows packed at the top when the dialog grows.
  grid->setRowStretch(row, 1);

}

TDlgProp::~TDlgProp() = default;

void TDlgProp::LoadValues() {
  // The units are set before the recomputation, so the length is shown in the current units.
  length_.edit->SetUnits(Data().Units);
  ShowWallLength();
}

void TDlgProp::ShowWallLength() {
  try {
    // With NINC 20 and HINC 0.5 the product is 10, which is passed through ShownDepth for the
    // edit's units; if either Number() call throws, the field is cleared instead.
    const Extended length = ni_.edit->Number() * xgs_.edit->Number();
    length_.edit->SetNumber(ShownDepth(length, length_.edit->Units()));
  } catch (const std::exception&) {
    // Shown again once both fields hold numbers.
    length_.edit->clear();
  }
}

void TDlgProp::btnSectClick() {
  // Without a show_table handler in the host, the button does nothing.
  if (Host().show_table) Host().show_table(Project().Tables().PileSect);
}

}  // namespace kestra
