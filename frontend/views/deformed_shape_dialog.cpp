// The deformed-shape dialog of the 3D view.
#include "deformed_shape_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <cmath>

#include "info_box_widget.h"
#include "number_text.h"

namespace {

// Up and down buttons without a number between them.
class ArrowsOnly : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  // Returning empty text for every value leaves only the arrows visible; each click still moves
  // the value by one, which UpDownDefFactorClick reads and then sets back to 0.
  QString textFromValue(int) const override { return {}; }
};

}  // namespace

namespace kestra {

namespace {
// The general format of the factor: 15 significant digits, so that steps
// such as 0.6 show as typed.
std::string FactorText(Extended factor) { return FormatGeneral(factor, 15); }
}  // namespace

QPoint DeformedShapePlace(const QRect& view, const QSize& dialog,
                          const QRect& screen) {
  constexpr int kGap = 8;
  // QRect::right() is left + width - 1, hence the +1. For example, a view spanning 100..599 on a
  // 0..1023 screen with a 300-wide dialog gives x = 608, and 908 fits. A view ending at 899 gives
  // 1208, which is too far right. Left of the view, 100 - 8 - 300 is negative, so x becomes 900 -
  // 8 - 300 = 592, over the view's top right corner.
  int x = view.right() + 1 + kGap;
  if (x + dialog.width() > screen.right() + 1) {
    x = view.left() - kGap - dialog.width();
    if (x < screen.left()) x = view.right() + 1 - kGap - dialog.width();
  }
  // The std::max keeps the upper bound at least the lower one, as std::clamp requires. A dialog
  // wider than the screen is pinned to its left edge.
  x = std::clamp(x, screen.left(),
                 std::max(screen.left(), screen.right() + 1 - dialog.width()));
  // The dialog's top lines up with the view's top and is pushed up only as far as needed to fit
  // the screen's bottom.
  const int y = std::clamp(
      view.top(), screen.top(),
      std::max(screen.top(), screen.bottom() + 1 - dialog.height()));
  return {x, y};
}

TDlgDeformedShape::TDlgDeformedShape(view3d::SceneOptions& options,
                                     std::function<void()> redraw,
                                     QWidget* parent)
    : QWidget(parent), options_(options), redraw_(std::move(redraw)) {
  // A tool window: it stays above the main window, also while the view
  // under it is clicked.
  setWindowFlag(Qt::Tool);
  // The widget deletes itself once closed, so its owner must drop its pointer when Closed is
  // called.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Deformed Shape");

  label1_ = new QLabel("Deformed Shape Factor", this);
  label1_->setObjectName("Label1");
  edit_def_factor_ = new QLineEdit(this);
  edit_def_factor_->setObjectName("EditDefFactor");
  label1_->setBuddy(edit_def_factor_);
  // Only the arrows count: the position always returns to 0.
  up_down_def_factor_ = new ArrowsOnly(this);
  up_down_def_factor_->setObjectName("UpDownDefFactor");
  up_down_def_factor_->setRange(-100, 100);
  up_down_def_factor_->setValue(0);
  // A width equal to the height leaves a narrow control just wide enough for the arrows.
  up_down_def_factor_->setFixedWidth(up_down_def_factor_->sizeHint().height());
  // With its inner text read-only, the value can change only through the arrows; the null check
  // covers a spin box without that child.
  if (auto* text = up_down_def_factor_->findChild<QLineEdit*>()) {
    text->setReadOnly(true);
  }
  check_deformed_ = new QCheckBox("Show Deformed Shape", this);
  check_deformed_->setObjectName("CheckBoxDeformedShape");
  check_undeformed_ = new QCheckBox("Show Undeformed Model", this);
  check_undeformed_->setObjectName("CheckBoxUndeformedModel");
  button1_ = new QPushButton("Close", this);
  button1_->setObjectName("Button1");

  auto* grid = new QGridLayout(this);
  grid->addWidget(label1_, 0, 0, 1, 2);
  grid->addWidget(edit_def_factor_, 1, 0);
  grid->addWidget(up_down_def_factor_, 1, 1);
  grid->addWidget(check_deformed_, 2, 0, 1, 2);
  grid->addWidget(check_undeformed_, 3, 0, 1, 2);
  grid->addWidget(button1_, 4, 0, 1, 2, Qt::AlignHCenter);

  // Wide enough that a window manager shows the whole title beside its
  // buttons (openbox cut it to "Defor... Shape").
  QFont title_font = font();
  title_font.setBold(true);
  // The width is the larger of the layout's own minimum and the bold title's width plus eight line
  // heights.
  setMinimumWidth(std::max(
      minimumSizeHint().width(),
      QFontMetrics(title_font).horizontalAdvance(windowTitle()) +
          8 * fontMetrics().height()));

  connect(check_deformed_, &QCheckBox::toggled, this,
          &TDlgDeformedShape::CheckBoxDeformedShapeClick);
  connect(check_undeformed_, &QCheckBox::toggled, this,
          &TDlgDeformedShape::CheckBoxUndeformedModelClick);
  connect(edit_def_factor_, &QLineEdit::editingFinished, this,
          &TDlgDeformedShape::EditDefFactorChange);
  connect(up_down_def_factor_, &QSpinBox::valueChanged, this,
          &TDlgDeformedShape::UpDownDefFactorClick);
  connect(button1_, &QPushButton::clicked, this, &QWidget::close);

  // This first loads the controls; changeEvent repeats the load each time the window becomes
  // active, so option changes made elsewhere appear.
  FormActivate();
}

TDlgDeformedShape::~TDlgDeformedShape() = default;

void TDlgDeformedShape::FormActivate() {
  // Blocking signals keeps the loading from reaching the click handlers, which would write the
  // options back and redraw.
  const QSignalBlocker b1(check_deformed_), b2(check_undeformed_),
      b3(up_down_def_factor_);
  ShowFactor();
  check_deformed_->setChecked(options_.deformed_shape);
  check_undeformed_->setChecked(options_.undeformed_model);
  // A position of 0 means the next arrow click arrives as +1 or -1.
  up_down_def_factor_->setValue(0);
  UpdateEnabled();
}

void TDlgDeformedShape::ShowFactor() {
  edit_def_factor_->setText(QString::fromStdString(FactorText(options_.factor)));
}

void TDlgDeformedShape::UpdateEnabled() {
  // The other controls matter only while the deformed shape is drawn, so they follow this box.
  const bool on = check_deformed_->isChecked();
  check_undeformed_->setEnabled(on);
  edit_def_factor_->setEnabled(on);
  up_down_def_factor_->setEnabled(on);
}

void TDlgDeformedShape::CheckBoxDeformedShapeClick(bool checked) {
  options_.deformed_shape = checked;
  UpdateEnabled();
  if (redraw_) redraw_();
}

void TDlgDeformedShape::CheckBoxUndeformedModelClick(bool checked) {
  options_.undeformed_model = checked;
  if (redraw_) redraw_();
}

void TDlgDeformedShape::EditDefFactorChange() {
  const std::string text = edit_def_factor_->text().trimmed().toStdString();
  // An emptied field leaves the factor unchanged and the field empty.
  if (text.empty()) return;
  const DecimalResult r = ParseDecimal(text);
  // Text that does not parse, and values that parse to infinity or NaN, are both refused.
  if (r.status != DecimalStatus::kOk || !std::isfinite(r.value)) {
    // The factor stays; the field shows it again.
    ShowInformation(this, "'" + text + "' is not a valid floating point value");
    ShowFactor();
    return;
  }
  // editingFinished also fires when focus leaves an unedited field; an equal value skips the
  // redraw.
  if (r.value == options_.factor) return;
  options_.factor = r.value;
  if (redraw_) redraw_();
}

void TDlgDeformedShape::UpDownDefFactorClick(int position) {
  // The position is the offset from 0: an up click moves it to 1 and steps the factor up.
  // Resetting it under the blocker prevents a second call that would step back.
  if (position == 0) return;
  options_.factor = view3d::StepFactor(options_.factor, position > 0);
  ShowFactor();
  {
    const QSignalBlocker block(up_down_def_factor_);
    up_down_def_factor_->setValue(0);
  }
  if (redraw_) redraw_();
}

void TDlgDeformedShape::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only gaining activation reloads, not losing it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    FormActivate();
  }
}

void TDlgDeformedShape::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // A refused close does not call Closed, and closed_ ensures a second accepted close does not
  // call it again.
  if (!event->isAccepted() || closed_) return;
  closed_ = true;
  if (Closed) Closed();
}

QLineEdit* TDlgDeformedShape::EditDefFactor() const { return edit_def_factor_; }
QSpinBox* TDlgDeformedShape::UpDownDefFactor() const {
  return up_down_def_factor_;
}
QCheckBox* TDlgDeformedShape::CheckBoxDeformedShape() const {
  return check_deformed_;
}
QCheckBox* TDlgDeformedShape::CheckBoxUndeformedModel() const {
  return check_undeformed_;
}
QPushButton* TDlgDeformedShape::CloseButton() const { return button1_; }

}  // namespace kestra
