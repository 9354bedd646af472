/*
 * A modal dialog that sets how many construction stages the project has. Each time it is shown, it
 * reloads the count from the project; the checkbox is on exactly when the count is above 1, and
 * the count edit and its arrows are enabled only while it is on. The arrows step the count between
 * kMinStaged and kMaxStages, while unchecking the box forces 1. OK writes the count through the
 * project's SetStageCount, notifies StagesChanged and shows any message the project returns;
 * Cancel rejects without touching the project.
 */
#include "stage_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "data_edit_widget.h"
#include "info_box_widget.h"
#include "input_forms.h"
#include "program_data.h"
#include "project.h"
#include "stage_files.h"
#include "word_reader.h"

namespace kestra {

TDlgStaged::TDlgStaged(TProject& project, QWidget* parent)
    : QDialog(parent),
      project_(project),
      explanation_(std::make_unique<QPlainTextEdit>(this)),
      stage_analysis_(std::make_unique<QCheckBox>(
          QStringLiteral("Conduct &Staged-Construction Analysis"), this)),
      stage_label_(std::make_unique<QLabel>(this)),
      stage_(std::make_unique<TDataEdit>(this)),
      up_(std::make_unique<QToolButton>(this)),
      down_(std::make_unique<QToolButton>(this)),
      ok_(std::make_unique<QPushButton>(QStringLiteral("OK"), this)),
      cancel_(std::make_unique<QPushButton>(QStringLiteral("Cancel"), this)) {
  setObjectName(QStringLiteral("DlgStaged"));
  setWindowTitle(QStringLiteral("Staged Construction Options"));
  explanation_->setObjectName(QStringLiteral("memExplanation"));
  explanation_->setReadOnly(true);
  explanation_->setPlainText(QString::fromLatin1(kStagedExplanation));
  explanation_->setFocusPolicy(Qt::NoFocus);
  stage_analysis_->setObjectName(QStringLiteral("StageAnalysis"));
  stage_->setObjectName(QStringLiteral("deStage"));
  stage_->SetCaption(kStageCountCaption);
  stage_->SetIntegerOnly(true);
  stage_->SetMinVal(1);
  stage_->SetMaxVal(kMaxStages);
  stage_->SetEditLabel(stage_label_.get());
  // The width fits five digit characters plus 16 pixels, enough for the entry next to the arrows.
  stage_->setMaximumWidth(stage_->fontMetrics().horizontalAdvance(
                              QStringLiteral("00000")) + 16);
  up_->setObjectName(QStringLiteral("udStageUp"));
  up_->setArrowType(Qt::UpArrow);
  down_->setObjectName(QStringLiteral("udStageDown"));
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* arrow : {up_.get(), down_.get()}) {
    arrow->setFocusPolicy(Qt::NoFocus);
    // The arrows never take focus, so clicking them leaves the typed count where it is.
    arrow->setFixedSize(16, 11);
  }
  ok_->setObjectName(QStringLiteral("btnOK"));
  ok_->setDefault(true);
  cancel_->setObjectName(QStringLiteral("btnCancel"));

  connect(stage_analysis_.get(), &QCheckBox::clicked, this,
          &TDlgStaged::StageAnalysisClick);
  connect(up_.get(), &QToolButton::clicked, this, &TDlgStaged::UpClick);
  connect(down_.get(), &QToolButton::clicked, this, &TDlgStaged::DownClick);
  connect(ok_.get(), &QPushButton::clicked, this, &TDlgStaged::OKClick);
  connect(cancel_.get(), &QPushButton::clicked, this, &QDialog::reject);

  auto* arrows = new QVBoxLayout;
  arrows->setSpacing(0);
  arrows->addWidget(up_.get());
  arrows->addWidget(down_.get());
  auto* count = new QHBoxLayout;
  count->addWidget(stage_label_.get());
  count->addWidget(stage_.get());
  count->addLayout(arrows);
  count->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_.get());
  buttons->addWidget(cancel_.get());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(explanation_.get());
  layout->addWidget(stage_analysis_.get());
  layout->addLayout(count);
  layout->addLayout(buttons);
  resize(440, 340);
}

TDlgStaged::~TDlgStaged() = default;

void TDlgStaged::showEvent(QShowEvent* event) {
  // The fields are loaded before the base class shows the dialog, so edits left over from a
  // cancelled earlier opening are discarded.
  FormActivate();
  QDialog::showEvent(event);
}

void TDlgStaged::FormActivate() {
  const int count = project_.Data().StageCount;
  stage_->SetNumber(count);
  // A count of 1 leaves the box unchecked and the count disabled; a count of 3 checks the box and
  // enables the count.
  const bool staged = count > 1;
  stage_analysis_->setChecked(staged);
  EnableCount(staged);
}

void TDlgStaged::EnableCount(bool on) {
  stage_->setEnabled(on);
  up_->setEnabled(on);
  down_->setEnabled(on);
}

void TDlgStaged::StageAnalysisClick() {
  if (stage_analysis_->isChecked()) {
    // An unreadable entry counts as 1: a staged project has at least two.
    bool one = true;
    // If CheckEntry fails, `one` stays true and the count is replaced by kMinStaged.
    if (stage_->CheckEntry()) one = stage_->Number() <= 1;
    if (one) stage_->SetNumber(kMinStaged);
    EnableCount(true);
  } else {
    // Unchecking writes 1, so pressing OK afterwards turns staged analysis off.
    stage_->SetNumber(1);
    EnableCount(false);
  }
}

void TDlgStaged::UpClick() {
  // An unreadable entry makes the arrows do nothing until it is corrected.
  if (!stage_->CheckEntry()) return;
  const Extended value = stage_->Number();
  if (value < kMaxStages) stage_->SetNumber(value + 1);
}

void TDlgStaged::DownClick() {
  if (!stage_->CheckEntry()) return;
  const Extended value = stage_->Number();
  // Stepping down stops at kMinStaged, not 1, so the arrows never leave the staged range; only the
  // checkbox returns the count to 1.
  if (value > kMinStaged) stage_->SetNumber(value - 1);
}

void TDlgStaged::OKClick() {
  // An invalid entry keeps the dialog open.
  if (!stage_->CheckEntry()) return;
  // The number is an Extended value, so it is rounded to the nearest int before it is stored.
  const int count = static_cast<int>(std::lround(stage_->Number()));
  std::string message;
  try {
    message = project_.SetStageCount(count);
  } catch (const EInOutError& e) {
    // The command ends; what was done so far stays, as the window shows.
    message = e.what();
  }
  // StagesChanged runs even after a caught EInOutError, because part of the change may already be
  // in place.
  if (StagesChanged) StagesChanged();
  if (!message.empty()) ShowInformation(this, message);
  accept();
}

}  // namespace kestra
