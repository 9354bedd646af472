/*
 * Builds the wall configuration dialog: a group box holding a grid of label-and-edit rows, one for
 * each entry of WallConfigurationFields and each followed by its notes, with the section and plan
 * pictures stacked beside the grid.
 */
#include "csd_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "data_edit_widget.h"
#include "dialog_pictures.h"
#include "input_forms.h"
#include "program_data.h"
#include "project.h"

namespace kestra {

// The pictures are children of the group box, so group_ must be constructed before them, which
// holds only if it is declared before them.
TdlgCSD::TdlgCSD(TDialogHost host, QWidget* parent)
    : TInputDialog(std::move(host), parent),
      group_(std::make_unique<QGroupBox>(QStringLiteral("Wall Configuration"),
                                         this)),
      section_picture_(std::make_unique<QLabel>(group_.get())),
      plan_picture_(std::make_unique<QLabel>(group_.get())) {
  setObjectName(QStringLiteral("dlgCSD"));
  setWindowTitle(QStringLiteral("Wall Configuration"));
  section_picture_->setObjectName(QStringLiteral("imgSection"));
  section_picture_->setPixmap(WallSectionPicture());
  plan_picture_->setObjectName(QStringLiteral("imgPlan"));
  plan_picture_->setPixmap(WallPlanPicture());

  QWidget* box = group_.get();
  const std::span<const FormField> fields = WallConfigurationFields();
  auto* grid = new QGridLayout;
  int row = 0;
  const auto add = [&](TFieldRow& field) {
    grid->addWidget(field.label.get(), row, 0);
    grid->addWidget(field.edit.get(), row, 1);
    ++row;
  };
  const auto note = [&](const char* text) {
    notes_.push_back(std::make_unique<QLabel>(QString::fromLatin1(text), box));
    grid->addWidget(notes_.back().get(), row++, 0, 1, 2);
  };

  // Fields map to these members by position, so fields.size() must not exceed these eight entries.
  TFieldRow* rows[] = {&hl_, &width_, &hw_, &pyw_, &hw2_, &gw_, &beta_, &sp_};
  for (size_t i = 0; i < fields.size(); ++i) {
    MakeFormField(*rows[i], box, fields[i]);
    add(*rows[i]);
    // Null entries in a field's notes are skipped; each note spans both grid columns in a row of
    // its own.
    for (const char* text : fields[i].notes) {
      if (text) note(text);
    }
  }
  // Stretch below the last row keeps the rows packed at the top.
  grid->setRowStretch(row, 1);

  auto* pictures = new QVBoxLayout;
  pictures->addWidget(section_picture_.get());
  pictures->addWidget(plan_picture_.get());
  pictures->addStretch();
  // The grid takes the spare width. Layouts created without a parent are owned by the layout they
  // are added to, and `inside` belongs to the group box.
  auto* inside = new QHBoxLayout(box);
  inside->addLayout(grid, 1);
  inside->addLayout(pictures);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(box);

}

TdlgCSD::~TdlgCSD() = default;

}  // namespace kestra
