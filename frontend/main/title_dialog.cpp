/*
 * Edits the project title in one line field. LoadValues fills the field from the program data,
 * flattened to one line and cut to kMaxLength. StoreValues writes the text back and marks the
 * project modified only when it differs from both what was loaded and what is stored.
 */
#include "title_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "program_data.h"
#include "project.h"

namespace kestra {
namespace {

QString OneLine(QString text) {
  // CR LF is replaced first, so it becomes one space rather than two: "a\r\nb" gives "a b".
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

}  // namespace

TdlgTitle::TdlgTitle(TDialogHost host, QWidget* parent)
    : TInputDialog(std::move(host), parent),
      label_(std::make_unique<QLabel>(
          QString::fromLatin1(kTitleCaption), this)),
      title_memo_(std::make_unique<QLineEdit>(this)) {
  setObjectName(QStringLiteral("dlgTitle"));
  setWindowTitle(QStringLiteral("Project Title"));
  title_memo_->setObjectName(QStringLiteral("TitleMemo"));
  title_memo_->setMaxLength(kMaxLength);
  // The field's minimum width is half the width of kMaxLength 'M' characters.
  title_memo_->setMinimumWidth(title_memo_->fontMetrics().horizontalAdvance(
                                   QString(kMaxLength, QLatin1Char('M'))) /
                               2);
  label_->setBuddy(title_memo_.get());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_.get());
  layout->addWidget(title_memo_.get());
  layout->addStretch();
}

TdlgTitle::~TdlgTitle() = default;

void TdlgTitle::LoadValues() {
  loaded_ = OneLine(QString::fromStdString(Data().Title)).left(kMaxLength);
  title_memo_->setText(loaded_);
}

void TdlgTitle::StoreValues() {
  const QString text = OneLine(title_memo_->text());
  // Leaving the field untouched keeps the stored title as it is, even when it is longer than the
  // field showed.
  if (text == loaded_) return;
  const std::string title = text.toStdString();
  // Data and the modified flag change only when the text really differs from the stored title.
  if (title != Data().Title) {
    Data().Title = title;
    Project().SetModified(true);
  }
  loaded_ = text;
}

}  // namespace kestra
