#include "info_box_widget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QString>
#include <QStyle>
#include <utility>

namespace kestra {
namespace {

void ShowMessageBox(QWidget* parent, MessageKind kind,
                    const std::string& message) {
  MakeMessageBox(parent, kind, message)->exec();
}

InformationSink& CurrentSink() {
  static InformationSink sink = ShowMessageBox;
  return sink;
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, MessageKind kind,
                                            const std::string& message) {
  QString text = QString::fromStdString(message);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QMessageBox::Icon icon = QMessageBox::Information;
  QString title = QStringLiteral("Information");
  if (kind == MessageKind::kWarning) {
    icon = QMessageBox::Warning;
    title = QStringLiteral("Warning");
  } else if (kind == MessageKind::kError) {
    icon = QMessageBox::Critical;
    title = QStringLiteral("Error");
  }
  auto box = std::make_unique<QMessageBox>(icon, title, text, QMessageBox::Ok,
                                           parent);
  // A short text makes a narrow box, whose frame would cut its title: the
  // box is made as wide as the title with the frame's buttons beside it.
  const QFontMetrics title_metrics(QApplication::font("QMdiSubWindowTitleBar"));
  // A window manager's frame holds an icon and three buttons, each about
  // as wide as the title bar is high, and margins.
  const int buttons =
      8 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr,
                                    box.get());
  const int wide = title_metrics.horizontalAdvance(title) + buttons;
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    grid->addItem(new QSpacerItem(wide, 0, QSizePolicy::Minimum,
                                  QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  return box;
}

void ShowMessage(QWidget* parent, MessageKind kind, const std::string& message) {
  // A copy: the sink may replace itself while it runs.
  InformationSink sink = CurrentSink();
  if (sink) sink(parent, kind, message);
}

ScopedInformationSink::ScopedInformationSink(InformationSink sink)
    : previous_(std::exchange(CurrentSink(), std::move(sink))) {}

ScopedInformationSink::~ScopedInformationSink() {
  CurrentSink() = std::move(previous_);
}

}  // namespace kestra
