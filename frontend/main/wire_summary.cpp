// The Results Summary window: after a run and on the Computation menu.
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <algorithm>
#include <memory>

#include "info_box_widget.h"
#include "main_form.h"
#include "summary_window.h"

namespace kestra {

// One summary window at a time, refilled from the current file's report
// each time it is asked for.
void TMainForm::WireSummary() {
  auto window = std::make_shared<QPointer<TResultsSummaryForm>>();
  SetCommandHandler(QStringLiteral("CompSummary"), [this, window] {
    QString text;
    if (!SummaryOfReport(CurrentFile(".ks5o"), QCoreApplication::applicationDirPath(), text)) {
      ShowInformation(this, text.toStdString());
      return;
    }
    QPointer<TResultsSummaryForm>& form = *window;
    if (!form) {
      form = new TResultsSummaryForm;
      QMdiSubWindow* sub = MdiArea()->addSubWindow(form);
      sub->setAttribute(Qt::WA_DeleteOnClose);
      sub->setWindowIcon(windowIcon());
      const QSize area = MdiArea()->viewport()->size();
      sub->resize(std::min(std::max(area.width() * 9 / 10, 640), 980),
                  std::max(area.height() * 9 / 10, 420));
    }
    form->SetText(text);
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!sub) return;
    if (sub->isMinimized()) sub->showNormal();
    else sub->show();
    MdiArea()->setActiveSubWindow(sub);
    form->TextView()->setFocus();
  });
}

}  // namespace kestra
