/*
 * Edits one TGridTable in a window: a QTableWidget of its visible columns, with row buttons, help
 * text and a picture below, and TTableWindows keeping one window per table. visible_cols_ maps
 * grid columns to table columns; Refresh rebuilds the grid from the table and RewriteCell updates
 * one cell, both driven by the table's callbacks. Every way out of a cell (mouse, keys, code,
 * focus, deactivation, closing, row and flex buttons) goes through Commit, which stores the typed
 * text and, when the table refuses it, keeps the cursor and an editor on that cell. CellDelegate
 * provides line and drop-down editors; CellGrid adds Enter navigation, click-to-edit and steps
 * over flex columns; Measure, ViewInGrid and LayoutWindow size the window to whole rows and
 * columns.
 */
#include "table_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <utility>
#include <algorithm>
#include <functional>
#include <optional>

#include "assign_error.h"
#include "enum_column.h"
#include "help_pictures.h"
#include "info_box_widget.h"
#include "table_chart.h"
#include "table_chart_form.h"

namespace kestra {
namespace {

// The most rows a window sizes itself for by default; further rows scroll.
constexpr int kMostRowsShown = 10;

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

// Help texts separate their lines with a carriage return.
QString Lines(const std::string& text) {
  // CRLF is replaced first, so a pair does not become two line breaks.
  QString lines = ToQt(text);
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return lines;
}

// Refuses to move the cursor when the form says so; every move (mouse,
// keys, code) passes here.
class GuardedSelection : public QItemSelectionModel {
 public:
  GuardedSelection(QAbstractItemModel* model, QObject* parent,
                   std::function<bool(const QModelIndex&)> may_move)
      : QItemSelectionModel(model, parent), may_move_(std::move(may_move)) {}

  void setCurrentIndex(const QModelIndex& index,
                       QItemSelectionModel::SelectionFlags command) override {
    // Setting the current index again passes without asking, so it never triggers a commit; a
    // refused move leaves currentIndex unchanged.
    if (index != currentIndex() && !may_move_(index)) return;
    QItemSelectionModel::setCurrentIndex(index, command);
  }

 private:
  std::function<bool(const QModelIndex&)> may_move_;
};

}  // namespace

namespace table_form_detail {

// The cell editor: remembers the open editor so that a commit reads the
// text being typed, and turns Enter into the grid's Enter navigation.
//
// A choice cell shows its code with the name ("4: Sand") and a drop-down
// arrow; its editor is an editable drop-down of the names. The stored value
// stays the code: a name taken from the list, or typed, becomes its code.
class CellDelegate : public QStyledItemDelegate {
 public:
  CellDelegate(QObject* parent, std::function<void()> on_enter,
               std::function<void(const QKeyEvent&)> on_key,
               std::function<void()> on_chosen)
      : QStyledItemDelegate(parent),
        on_enter_(std::move(on_enter)),
        on_key_(std::move(on_key)),
        on_chosen_(std::move(on_chosen)) {}

  // The names of a choice column's values; empty for other columns.
  std::function<QStringList(const QModelIndex&)> choices_of;

  // Codes are 1-based positions in the choice list.
  static QString Label(int code, const QString& name) {
    return QStringLiteral("%1: %2").arg(code).arg(name);
  }

  // "4" -> "4: Sand"; a code the list does not name stays as it is.
  QString Shown(const QModelIndex& index, const QString& text) const {
    const QStringList names = Choices(index);
    bool is_number = false;
    // A non-number or a code outside 1..names.size() passes unchanged: with three names, "5" stays
    // "5".
    const int code = text.trimmed().toInt(&is_number);
    if (!is_number || code < 1 || code > names.size()) return text;
    return Label(code, names[code - 1]);
  }

  // "4: Sand" or "sand" -> "4"; anything else is left for the column's
  // own entry rules.
  QString Stored(const QModelIndex& index, const QString& text) const {
    const QStringList names = Choices(index);
    const QString typed = text.trimmed();
    // Either the full label or the bare name matches, ignoring case; the first match wins, so a
    // repeated name gives the lower code.
    for (int i = 0; i < names.size(); ++i) {
      if (typed.compare(Label(i + 1, names[i]), Qt::CaseInsensitive) == 0 ||
          typed.compare(names[i], Qt::CaseInsensitive) == 0) {
        return QString::number(i + 1);
      }
    }
    return text;
  }

  // Room for the arrow at the right of a choice cell.
  static int ArrowWidth(const QWidget* widget) {
    // The scroll bar width, so the arrow drawn in a cell matches the drop-down's own arrow.
    return widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                        widget);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (Choices(index).isEmpty()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // 16 pixels when the option carries no widget.
    const int arrow = widget ? ArrowWidth(widget) : 16;
    const int margin =
        style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // The text stops short of the arrow.
    cell.text = cell.fontMetrics.elidedText(
        cell.text, Qt::ElideRight,
        std::max(cell.rect.width() - arrow - 2 * margin, 0));
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    QStyleOption mark;
    // The arrow sits at the right end of the cell, narrowed by 3 pixels on each side.
    mark.rect = QRect(cell.rect.right() - arrow + 1, cell.rect.top(), arrow,
                      cell.rect.height())
                    .adjusted(3, 0, -3, 0);
    mark.palette = cell.palette;
    mark.state = QStyle::State_Enabled;
    // On a selected cell the arrow takes the highlighted text colour, so it stays visible on the
    // highlight.
    if (cell.state & QStyle::State_Selected) {
      mark.palette.setColor(QPalette::ButtonText,
                            cell.palette.color(QPalette::HighlightedText));
      mark.palette.setColor(QPalette::WindowText,
                            cell.palette.color(QPalette::HighlightedText));
    }
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &mark, painter,
                         widget);
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    const QStringList choices = Choices(index);
    if (!choices.isEmpty()) {
      // The cell still takes a typed number; the list offers the names.
      auto* combo = new QComboBox(parent);
      combo->setObjectName(QStringLiteral("ChoiceEditor"));
      combo->setEditable(true);
      // NoInsert keeps typed text out of the list, and no completer turns a typed number into a
      // name.
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->setCompleter(nullptr);
      combo->setFrame(false);
      for (int i = 0; i < choices.size(); ++i) {
        // Item i carries its code i + 1 as data.
        combo->addItem(Label(i + 1, choices[i]), i + 1);
      }
      // The list is at least as wide as its longest label, so names cut short in the cell show
      // whole here.
      combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) +
                                     combo->view()->frameWidth() * 2);
      QLineEdit* line = combo->lineEdit();
      // A click on the text opens the list too, as on a plain drop-down;
      // typing needs no click.
      line->installEventFilter(new PopupOnClick(combo));
      // A list closed without a choice (Escape) leaves the shown choice
      // selected again: a number typed next replaces it.
      combo->view()->installEventFilter(new SelectOnHide(line));
      // Choosing from the list is an entry: it goes to the table at once.
      connect(combo, &QComboBox::activated, line, [this, line] {
        line->selectAll();
        on_chosen_();
      });
      // The line edit inside the drop-down is remembered, not the drop-down, so EditorOn returns a
      // line edit for both kinds of editor.
      editor_ = line;
      editor_index_ = index;
      return combo;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Null when the default editor is not a line edit; EditorOn then reports no editor.
    editor_ = qobject_cast<QLineEdit*>(editor);
    editor_index_ = index;
    // Reset, so the first click into a fresh editor keeps its whole text selected (see
    // eventFilter).
    caret_by_click_ = false;
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      const QString code = index.data(Qt::EditRole).toString();
      bool is_number = false;
      // Code "3" selects item 2; an invalid code leaves the list where it is.
      const int item = code.toInt(&is_number) - 1;
      // The list opens on the stored choice.
      if (is_number && item >= 0 && item < combo->count()) {
        combo->setCurrentIndex(item);
      }
      // Setting the current item changes the text, so the shown text is set after it.
      combo->lineEdit()->setText(Shown(index, code));
      // Typing replaces the shown choice.
      combo->lineEdit()->selectAll();
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // A name or label goes to the model as its code; anything unmatched goes as typed, for the
      // column's own checks.
      model->setData(index, Stored(index, combo->lineEdit()->text()),
                     Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override {
    // The drop-down fills the cell, its arrow where the cell draws one.
    if (qobject_cast<QComboBox*>(editor)) {
      // The drop-down takes the whole cell rectangle, so its arrow lands where paint drew one.
      editor->setGeometry(option.rect);
      return;
    }
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
  }

  void destroyEditor(QWidget* editor,
                     const QModelIndex& index) const override {
    // Deleting the drop-down deletes its line edit too; the ancestor test clears editor_ in that
    // case as well.
    if (editor == editor_ || (editor_ && editor->isAncestorOf(editor_))) {
      editor_ = nullptr;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
  }

  // The editor open on `index`, if any.
  QLineEdit* EditorOn(const QModelIndex& index) const {
    // editor_index_ is persistent, so it follows its row when rows move; only the exact index
    // matches.
    if (editor_ && editor_index_.isValid() && editor_index_ == index) {
      return editor_;
    }
    return nullptr;
  }

  // The cell of the open editor was clicked: the next click places the
  // caret.
  void CellClicked() const { caret_by_click_ = true; }

  // The drop-down open on `index`, if any.
  QComboBox* ChoiceEditorOn(const QModelIndex& index) const {
    QLineEdit* line = EditorOn(index);
    // Only a drop-down's line edit has the drop-down as its parent; for a plain editor the cast
    // gives null.
    return line ? qobject_cast<QComboBox*>(line->parentWidget()) : nullptr;
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option,
                       const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Cells not being edited show the label, while the model keeps the code.
    if (!Choices(index).isEmpty()) option->text = Shown(index, option->text);
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    // An editor that gets the focus back (from another window, a message,
    // the keyboard) has its text selected: keys typed next replace it. A
    // click into its text places the caret instead.
    if (event->type() == QEvent::FocusIn && object == editor_ &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
      // The selection is made after the default handling of the focus event.
      const bool handled = QStyledItemDelegate::eventFilter(object, event);
      editor_->selectAll();
      caret_by_click_ = false;
      return handled;
    }
    // A cell is clicked, then typed into: a click on an editor whose whole
    // text is selected keeps it selected, so the keys replace the value,
    // unless the cell was clicked already (a cell clicked again, or double-
    // clicked, is edited: the click places the caret).
    if (event->type() == QEvent::MouseButtonPress && object == editor_) {
      const auto* press = static_cast<QMouseEvent*>(event);
      // An empty editor never counts as wholly selected, so clicks into it behave normally.
      const bool whole = !editor_->text().isEmpty() &&
                         editor_->selectedText() == editor_->text();
      // The first left click on a wholly selected editor is swallowed and only gives it the focus
      // with mouse reason (which the branch above skips), so the selection stays; the next click
      // reaches the editor and places the caret.
      if (press->button() == Qt::LeftButton && whole && !caret_by_click_) {
        caret_by_click_ = true;
        editor_->setFocus(Qt::MouseFocusReason);
        return true;
      }
    }
    if (event->type() == QEvent::KeyPress ||
        event->type() == QEvent::KeyRelease) {
      // The form sees every key press and release in the editor, Enter included.
      on_key_(*static_cast<QKeyEvent*>(event));
    }
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Enter is consumed here and handed to on_enter_, so the grid's Enter navigation decides
      // what happens instead of the default handling.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        on_enter_();
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  class SelectOnHide : public QObject {
   public:
    explicit SelectOnHide(QLineEdit* line) : QObject(line), line_(line) {}

   protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
      // Returns false, so the list still gets its own hide.
      if (event->type() == QEvent::Hide) {
        // After the drop-down has put its text back.
        QTimer::singleShot(0, line_, [line = line_] { line->selectAll(); });
      }
      return false;
    }

   private:
    QLineEdit* line_;
  };

  class PopupOnClick : public QObject {
   public:
    // A child of the drop-down, so it goes with it.
    explicit PopupOnClick(QComboBox* combo) : QObject(combo), combo_(combo) {}

   protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
      if (event->type() != QEvent::MouseButtonPress) return false;
      const auto* press = static_cast<QMouseEvent*>(event);
      // Only a left press while the list is closed; while it is open, presses pass on as usual.
      if (press->button() != Qt::LeftButton || combo_->view()->isVisible()) {
        return false;
      }
      // As a press on the arrow: the drop-down then also lets the release
      // of this click pass without picking an item.
      QStyleOptionComboBox option;
      // Built like the drop-down's own option, so the style reports the arrow where the editable
      // drop-down draws it.
      option.initFrom(combo_);
      option.editable = true;
      option.frame = combo_->hasFrame();
      const QPointF arrow =
          combo_->style()
              ->subControlRect(QStyle::CC_ComboBox, &option,
                               QStyle::SC_ComboBoxArrow, combo_)
              .center();
      QMouseEvent forwarded(QEvent::MouseButtonPress, arrow,
                            combo_->mapToGlobal(arrow), Qt::LeftButton,
                            Qt::LeftButton, press->modifiers());
      // The press is delivered at the arrow's centre; if that did not open the list, showPopup
      // does. Returning true keeps the press from the line edit, so the caret does not move.
      QCoreApplication::sendEvent(combo_, &forwarded);
      if (!combo_->view()->isVisible()) combo_->showPopup();
      return true;
    }

   private:
    QComboBox* combo_;
  };

  QStringList Choices(const QModelIndex& index) const {
    // Without choices_of, every cell counts as a non-choice cell.
    return choices_of ? choices_of(index) : QStringList();
  }

  std::function<void()> on_enter_;
  std::function<void(const QKeyEvent&)> on_key_;
  std::function<void()> on_chosen_;
  // Becomes null when the editor widget is deleted by any route; mutable because the const
  // overrides set it.
  mutable QPointer<QLineEdit> editor_;
  // The editor's text was clicked once already: the next click places the
  // caret.
  mutable bool caret_by_click_ = false;
  mutable QPersistentModelIndex editor_index_;
};

class CellGrid : public QTableWidget {
 public:
  explicit CellGrid(TTableForm& form) : QTableWidget(&form), form_(form) {}

  // Brings the scroll bar ranges up to date, so scroll values set right after are not clipped by
  // old ranges.
  void UpdateNow() { updateGeometries(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // F4 or Alt+Down open a choice cell's list; on other cells the key falls to the default
    // handling.
    const bool list_key =
        event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down &&
         (event->modifiers() & Qt::AltModifier) != 0);
    // Enter without an open editor navigates as Enter in an editor does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      form_.GridEnter();
      event->accept();
    } else if (list_key && form_.OpenChoiceList(currentIndex())) {
      event->accept();
    } else {
      QTableWidget::keyPressEvent(event);
    }
    // The form sees the key after the grid's handling, whichever branch ran.
    form_.GridKey(*event);
  }

  void keyReleaseEvent(QKeyEvent* event) override {
    QTableWidget::keyReleaseEvent(event);
    form_.GridKey(*event);
  }

  // A click on another cell commits first; a refused commit swallows the
  // click, so neither the cursor nor the selection moves.
  void mousePressEvent(QMouseEvent* event) override {
    // Cleared first, so a refused press leaves no pending open on release.
    pressed_ = QPersistentModelIndex();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index != currentIndex() &&
        !form_.MayLeaveCell(index.row(), index.column())) {
      event->accept();
      return;
    }
    QTableWidget::mousePressEvent(event);
    // Only a left press is remembered for the release.
    if (event->button() == Qt::LeftButton) pressed_ = index;
  }

  // A click on a choice cell opens its list: on release, so that the
  // release does not pick an item at once. A click on another cell opens
  // its editor at once, its text selected: keys typed at any time after the
  // click replace the value (the view's own editing of a cell clicked again
  // waits for a double click, and drops keys typed meanwhile).
  void mouseReleaseEvent(QMouseEvent* event) override {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Press and release on the same cell, which is current by now (a press on another cell has
    // moved the cursor there); a choice cell opens its list, any other cell its editor.
    if (event->button() == Qt::LeftButton && index.isValid() &&
        index == pressed_ && index == currentIndex() &&
        !form_.OpenChoiceList(index)) {
      form_.OpenEditor(index);
    }
    pressed_ = QPersistentModelIndex();
    QTableWidget::mouseReleaseEvent(event);
  }

  // Flex cells are stepped over: their buttons are used instead.
  QModelIndex moveCursor(CursorAction action,
                         Qt::KeyboardModifiers modifiers) override {
    const QModelIndex current = currentIndex();
    const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
    // An invalid or selectable target is returned unchanged.
    if (!next.isValid() || form_.Selectable(next.column())) return next;
    // The direction of the move decides the search: moving right from column 1 onto flex column 2
    // tries 3, 4 and on; with no selectable column that way the cursor stays.
    const int step = next.column() >= current.column() ? 1 : -1;
    for (int c = next.column() + step; c >= 0 && c < columnCount();
         c += step) {
      if (form_.Selectable(c)) return model()->index(next.row(), c);
    }
    return current;
  }

 private:
  TTableForm& form_;
  QPersistentModelIndex pressed_;
};

}  // namespace table_form_detail

using table_form_detail::CellDelegate;
using table_form_detail::CellGrid;

TTableForm::TTableForm(TGridTable& table, TTableWindows& windows,
                       QWidget* parent)
    : TTableForm(table, windows, parent, kMostRowsShown) {}

// At least one row is shown; the widgets are Qt children of the form.
TTableForm::TTableForm(TGridTable& table, TTableWindows& windows,
                       QWidget* parent, int most_rows_shown)
    : QWidget(parent, Qt::Window),
      table_(&table),
      windows_(windows),
      most_rows_shown_(std::max(most_rows_shown, 1)),
      grid_(std::make_unique<CellGrid>(*this)),
      btn_add_(std::make_unique<QPushButton>(QStringLiteral("&Add Row"), this)),
      btn_ins_(
          std::make_unique<QPushButton>(QStringLiteral("&Insert Row"), this)),
      btn_del_(
          std::make_unique<QPushButton>(QStringLiteral("&Delete Row"), this)),
      lbl_comments_(std::make_unique<QLabel>(this)),
      img_help_(std::make_unique<QLabel>(this)) {
  // Closing deletes the form; its destructor detaches it from the table.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("TTableForm"));
  grid_->setObjectName(QStringLiteral("Grid"));
  btn_add_->setObjectName(QStringLiteral("BtnAdd"));
  btn_ins_->setObjectName(QStringLiteral("BtnIns"));
  btn_del_->setObjectName(QStringLiteral("BtnDel"));
  lbl_comments_->setObjectName(QStringLiteral("lblComments"));
  img_help_->setObjectName(QStringLiteral("imgHelp"));

  // About a twentieth of an inch: 96 dpi gives 4 pixels; at least 1.
  margin_ = std::max(1, logicalDpiX() / 20);

  // A choice picked from a list is committed at once, reporting a rejection.
  delegate_ = new CellDelegate(
      grid_.get(), [this] { GridEnter(); },
      [this](const QKeyEvent& event) { GridKey(event); },
      [this] { Commit(true); });
  delegate_->choices_of = [this](const QModelIndex& index) {
    QStringList names;
    // Grid columns are mapped to table columns; only a TEnumColumn gives names, other columns get
    // an empty list.
    const int col = TableColumn(index.column());
    if (!table_ || col < 0) return names;
    if (const auto* choice =
            dynamic_cast<const TEnumColumn*>(&table_->Column(col))) {
      for (const std::string& name : choice->Choices()) names << ToQt(name);
    }
    return names;
  };
  grid_->setItemDelegate(delegate_);
  // setSelectionModel does not delete the model it replaces, so the old one is deleted here after
  // the swap.
  QItemSelectionModel* plain = grid_->selectionModel();
  grid_->setSelectionModel(new GuardedSelection(
      grid_->model(), grid_.get(), [this](const QModelIndex& index) {
        return MayLeaveCell(index.row(), index.column());
      }));
  delete plain;
  grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  // A click opens the editor itself (CellGrid::mouseReleaseEvent).
  grid_->setEditTriggers(QAbstractItemView::CurrentChanged |
                         QAbstractItemView::DoubleClicked |
                         QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  // Per-item scrolling makes the scroll bar values the first shown column and row, which
  // ViewInGrid and LayoutWindow rely on.
  grid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  grid_->setWordWrap(false);

  QHeaderView* top = grid_->horizontalHeader();
  top->setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
  top->setSectionResizeMode(QHeaderView::Fixed);
  top->setSectionsClickable(false);
  top->setHighlightSections(false);
  QHeaderView* side = grid_->verticalHeader();
  side->setSectionResizeMode(QHeaderView::Fixed);
  side->setSectionsClickable(false);
  side->setHighlightSections(false);
  side->setDefaultAlignment(Qt::AlignCenter);
  // The font height plus 10, but not below the header's minimum section size.
  row_height_ = std::max(grid_->fontMetrics().height() + 10,
                         side->minimumSectionSize());
  side->setDefaultSectionSize(row_height_);

  // The top-left cell shows the table's TopLeft text.
  grid_->setCornerButtonEnabled(false);
  // The corner button is the grid's direct child button; its paints are taken over in eventFilter.
  if (auto* corner = grid_->findChild<QAbstractButton*>(
          QString(), Qt::FindDirectChildrenOnly)) {
    corner->installEventFilter(this);
  }

  // Clicking a row button must not take the focus from the grid: the
  // button commits the cell itself, and shows a rejection once.
  for (QPushButton* button : {btn_add_.get(), btn_ins_.get(), btn_del_.get()}) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
  }
  connect(btn_add_.get(), &QPushButton::clicked, this,
          &TTableForm::BtnAddClick);
  connect(btn_ins_.get(), &QPushButton::clicked, this,
          &TTableForm::BtnInsClick);
  connect(btn_del_.get(), &QPushButton::clicked, this,
          &TTableForm::BtnDelClick);
  // Focus changes of the whole application arrive here; FocusChanged keeps only those leaving this
  // grid.
  connect(qApp, &QApplication::focusChanged, this, &TTableForm::FocusChanged);

  // Last, as Attach refreshes and lays out the widgets made above.
  Attach();
}

// Detach returns at once when the form is already detached.
TTableForm::~TTableForm() { Detach(); }

QTableWidget* TTableForm::Grid() const { return grid_.get(); }

void TTableForm::Attach() {
  TGridTable& table = *table_;
  // The table is padded to MinRows before the window shows it.
  if (table.RowCount() < table.MinRows()) table.SetRowCount(table.MinRows());
  // While the window exists, entries are checked strictly (see TIntColumn::SetText).
  table.SetEditorOpen(true);
  RefreshTitle();

  // The row header fits the widest of TopLeft and the row labels (each with two spaces), a third
  // of an inch, and four digits.
  int width = grid_->verticalHeader()->fontMetrics().horizontalAdvance(
      ToQt(table.TopLeft() + "  "));
  for (const std::string& label : table.RowLabels()) {
    width = std::max(width, grid_->verticalHeader()->fontMetrics().horizontalAdvance(
                                ToQt(label + "  ")));
  }
  grid_->verticalHeader()->setFixedWidth(std::max(
      {width, logicalDpiX() / 3,
       grid_->verticalHeader()->fontMetrics().horizontalAdvance(
           QStringLiteral("0000"))}));

  lbl_comments_->setText(Lines(table.Comments()));
  lbl_comments_->setVisible(!table.Comments().empty());
  lbl_comments_->adjustSize();
  const QPixmap picture = HelpPictureImage(table.HelpPicture());
  img_help_->setPixmap(picture);
  img_help_->setVisible(!picture.isNull());
  img_help_->resize(picture.isNull() ? QSize(0, 0) : picture.size());

  int visible = 0;
  for (int c = 0; c < table.ColumnCount(); ++c) {
    if (table.Column(c).Visible()) ++visible;
  }
  // At first every visible column and up to most_rows_shown_ rows are shown.
  view_.cols_shown = visible;
  view_.rows_shown = std::min(table.RowCount(), most_rows_shown_);

  // The callbacks capture this; Detach clears them before the form goes.
  table.OnTableChanged = [this] { Refresh(); };
  table.OnCellChanged = [this](int col, int row) { RewriteCell(col, row); };
  table.OnTitleChanged = [this] { RefreshTitle(); };
  // Runs inside the table's destructor: discarding_ keeps Detach from clearing this very callback.
  table.OnDiscarded = [this] {
    discarding_ = true;
    Release();
  };
  Refresh();
  grid_->setFocus();
}

// The first data cell, when the cursor stands on none (a new window, or a
// table emptied under it).
void TTableForm::CursorToFirstCell() {
  if (grid_->currentIndex().isValid()) return;
  // refreshing_ lets the cursor move through MayLeaveCell without a commit; the previous value is
  // put back afterwards.
  const bool was = std::exchange(refreshing_, true);
  for (int c = 0; c < grid_->columnCount(); ++c) {
    // The first selectable column of row 0; with no rows, or only flex columns, no cursor is set.
    if (Selectable(c) && grid_->rowCount() > 0) {
      grid_->setCurrentCell(0, c);
      break;
    }
  }
  refreshing_ = was;
}

// The discarding table is mid-destruction: its OnDiscarded is running and
// must not be replaced from inside itself.
void TTableForm::Detach() {
  if (!table_) return;
  TGridTable* table = table_;
  // Cleared first, so anything called during the detaching finds no table.
  table_ = nullptr;
  table->OnTableChanged = nullptr;
  table->OnCellChanged = nullptr;
  table->OnTitleChanged = nullptr;
  if (!discarding_) table->OnDiscarded = nullptr;
  table->SetEditorOpen(false);
  // Drops this form's entry in the window list.
  windows_.Forget(*this);
}

void TTableForm::Release() {
  // Once only: both OnDiscarded and TTableWindows::Close lead here.
  if (released_) return;
  released_ = true;
  Detach();
  hide();
  // Deferred, since Release can run inside the table's destructor or a handler of this form.
  deleteLater();
}

void TTableForm::RefreshTitle() {
  if (table_) setWindowTitle(ToQt(table_->WindowTitle()));
}

int TTableForm::GridColumn(int col) const {
  auto it = std::find(visible_cols_.begin(), visible_cols_.end(), col);
  // -1 for a hidden column.
  return it == visible_cols_.end() ? -1
                                   : static_cast<int>(it - visible_cols_.begin());
}

int TTableForm::TableColumn(int grid_col) const {
  if (grid_col < 0 || grid_col >= static_cast<int>(visible_cols_.size())) {
    return -1;
  }
  return visible_cols_[static_cast<size_t>(grid_col)];
}

bool TTableForm::Selectable(int grid_col) const {
  const int col = TableColumn(grid_col);
  // Flex columns cannot hold the cursor; their buttons are used instead.
  return table_ && col >= 0 && table_->Column(col).Kind() != ColumnKind::kFlex;
}

QPushButton* TTableForm::FlexButton(int col, int row) const {
  const int grid_col = GridColumn(col);
  // A flex cell's index widget is its button.
  if (grid_col < 0 || row < 0 || row >= grid_->rowCount()) return nullptr;
  return qobject_cast<QPushButton*>(
      grid_->indexWidget(grid_->model()->index(row, grid_col)));
}

void TTableForm::Refresh() {
  if (!table_) return;
  TGridTable& table = *table_;
  // Rebuilding moves the cursor and resizes the window; refreshing_ keeps those from committing or
  // snapping.
  refreshing_ = true;

  visible_cols_.clear();
  for (int c = 0; c < table.ColumnCount(); ++c) {
    if (table.Column(c).Visible()) visible_cols_.push_back(c);
  }
  const int columns = static_cast<int>(visible_cols_.size());
  const int rows = table.RowCount();
  header_rows_ = table.HeaderRows();
  view_.cols_shown = std::min(view_.cols_shown, columns);
  // A window that showed every row keeps doing so when the table grows: a
  // file opened under it empties the table before reading its rows.
  const bool all_rows_shown = view_.rows_shown >= grid_->rowCount();
  view_.rows_shown = all_rows_shown ? std::min(rows, most_rows_shown_)
                                    : std::min(view_.rows_shown, rows);

  // Existing items are kept and reused below.
  grid_->setColumnCount(columns);
  grid_->setRowCount(rows);

  // Stacked header lines; every column gets the same number of lines so
  // that line k of each stands in header row k.
  const QFontMetrics header_metrics = grid_->horizontalHeader()->fontMetrics();
  // Twice the style's header margin, plus 2.
  const int header_margin =
      2 * grid_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr,
                                      grid_.get()) + 2;
  widths_.assign(static_cast<size_t>(columns), 0);
  for (int g = 0; g < columns; ++g) {
    const int col = visible_cols_[static_cast<size_t>(g)];
    QStringList lines;
    int width = 0;
    for (int k = 0; k < header_rows_; ++k) {
      const QString line = ToQt(table.HeaderText(col, k));
      lines << line;
      // A column fits the wider of each header line plus two spaces or plus the margins.
      width = std::max({width, header_metrics.horizontalAdvance(line + "  "),
                        header_metrics.horizontalAdvance(line) + header_margin});
    }
    const TColumn& column = table.Column(col);
    if (column.Kind() == ColumnKind::kFlex) {
      // Flex columns are at least two inches wide for their buttons.
      width = std::max(width, 2 * logicalDpiX());
    }
    // Every column fits "-0.00000000" plus the margins.
    width = std::max(width, grid_->fontMetrics().horizontalAdvance(
                                QStringLiteral("-0.00000000")) +
                                header_margin);
    auto* header = new QTableWidgetItem(lines.join(QLatin1Char('\n')));
    if (column.Kind() == ColumnKind::kChoice) {
      // The cells show the number with its name and an arrow; long names
      // are cut short in the cell and shown whole in the list and here.
      const auto& choices = static_cast<const TEnumColumn&>(column).Choices();
      QStringList tip;
      int longest = 0;
      for (size_t i = 0; i < choices.size(); ++i) {
        tip << CellDelegate::Label(static_cast<int>(i) + 1, ToQt(choices[i]));
        longest = std::max(longest,
                           grid_->fontMetrics().horizontalAdvance(tip.back()));
      }
      header->setToolTip(tip.join(QLatin1Char('\n')));
      // Cell width grows for names up to 30 average characters; longer ones are cut short in the
      // cell.
      const int most = 30 * grid_->fontMetrics().averageCharWidth();
      width = std::max(width, std::min(longest, most) + header_margin +
                                  CellDelegate::ArrowWidth(grid_.get()));
    }
    grid_->setHorizontalHeaderItem(g, header);
    widths_[static_cast<size_t>(g)] = width;
    grid_->setColumnWidth(g, width);
  }

  const int group = std::max(table.RowGroup(), 1);
  for (int row = 0; row < rows; ++row) {
    const auto& labels = table.RowLabels();
    // Labels first, then block numbers by row index: with RowGroup 2, rows 0 and 1 show "1", rows
    // 2 and 3 show "2".
    grid_->setVerticalHeaderItem(
        row, new QTableWidgetItem(
                 static_cast<size_t>(row) < labels.size()
                     ? ToQt(labels[static_cast<size_t>(row)])
                     : QString::number(row / group + 1)));
    for (int g = 0; g < columns; ++g) {
      const int col = visible_cols_[static_cast<size_t>(g)];
      QTableWidgetItem* item = grid_->item(row, g);
      if (!item) {
        item = new QTableWidgetItem;
        grid_->setItem(row, g, item);
      }
      // Flex cells are only enabled: neither selectable nor editable, their button drawn over
      // them.
      if (table.Column(col).Kind() == ColumnKind::kFlex) {
        item->setFlags(Qt::ItemIsEnabled);
        item->setText(QString());
      } else {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                       Qt::ItemIsEditable);
        item->setText(ToQt(table.CellText(col, row)));
      }
    }
    // Each row's flex buttons are created or updated.
    RefreshFlexButtons(row);
  }

  RowButtonsState();
  refreshing_ = false;
  // After refreshing_ is cleared; CursorToFirstCell sets it for its own move.
  CursorToFirstCell();
  LayoutWindow();
  TableRedrawn();
}

void TTableForm::RefreshFlexButtons(int row) {
  if (!table_ || row < 0 || row >= grid_->rowCount()) return;
  for (int g = 0; g < static_cast<int>(visible_cols_.size()); ++g) {
    const int col = visible_cols_[static_cast<size_t>(g)];
    if (table_->Column(col).Kind() != ColumnKind::kFlex) continue;
    QPushButton* button = FlexButton(col, row);
    if (!button) {
      button = new QPushButton;
      button->setFocusPolicy(Qt::NoFocus);
      button->setAutoDefault(false);
      // The row is looked up on click: rows move on insert and delete.
      connect(button, &QPushButton::clicked, this, [this, button, col] {
        // The grid column is looked up again at click time, as hidden columns may shift it.
        const int grid_col = GridColumn(col);
        for (int r = 0; r < grid_->rowCount(); ++r) {
          if (grid_->indexWidget(grid_->model()->index(r, grid_col)) ==
              button) {
            FlexButtonClick(col, r);
            return;
          }
        }
      });
      // The grid takes the button as the cell's widget.
      grid_->setIndexWidget(grid_->model()->index(row, g), button);
    }
    button->setText(ToQt(table_->CellText(col, row)));
    // Disabled when the row has no sub-table, e.g. no template for its choice.
    button->setEnabled(table_->SubTable(col, row) != nullptr);
  }
}

void TTableForm::FlexButtonClick(int col, int row) {
  // A refused commit keeps the sub-table's window closed.
  if (!table_ || !Commit(true)) return;
  if (TGridTable* sub = table_->SubTable(col, row)) windows_.Show(*sub);
}

void TTableForm::RewriteCells() {
  if (!table_) return;
  for (int row = 0; row < grid_->rowCount(); ++row) {
    for (int g = 0; g < static_cast<int>(visible_cols_.size()); ++g) {
      RewriteCell(visible_cols_[static_cast<size_t>(g)], row);
    }
  }
}

void TTableForm::RewriteCell(int col, int row) {
  if (!table_) return;
  // Runs before the checks below, so flex and hidden columns update too.
  TableRedrawn();
  RefreshFlexButtons(row);
  const int g = GridColumn(col);
  // Hidden columns and rows outside the grid stop here, after their buttons are refreshed.
  if (g < 0 || row < 0 || row >= grid_->rowCount()) return;
  if (table_->Column(col).Kind() == ColumnKind::kFlex) return;
  const QString text = ToQt(table_->CellText(col, row));
  if (QTableWidgetItem* item = grid_->item(row, g)) item->setText(text);
  const QModelIndex index = grid_->model()->index(row, g);
  // An open editor shows the table's text in its shown form; it is rewritten only when different,
  // so the caret and selection stay while the text matches.
  if (QLineEdit* editor = delegate_->EditorOn(index)) {
    const QString shown = delegate_->Shown(index, text);
    if (editor->text() != shown) {
      editor->setText(shown);
      // The drop-down's text is replaced when typing, as when it opened.
      if (delegate_->ChoiceEditorOn(index)) editor->selectAll();
    }
  }
}

void TTableForm::RowButtonsState() {
  const TGridTable& table = *table_;
  // Row buttons are hidden when the row count is fixed, e.g. MinRows 3 and MaxRows 3.
  const bool shown = table.MinRows() != table.MaxRows();
  // MaxRows 0 means no limit.
  const bool room = table.MaxRows() <= 0 || table.RowCount() < table.MaxRows();
  for (QPushButton* button : {btn_add_.get(), btn_ins_.get(), btn_del_.get()}) {
    button->setVisible(shown);
  }
  btn_add_->setEnabled(room);
  btn_ins_->setEnabled(room);
  // Delete is enabled only above MinRows.
  btn_del_->setEnabled(table.RowCount() > table.MinRows());
}

bool TTableForm::Commit(bool report) {
  if (!table_) return true;
  const QModelIndex current = grid_->currentIndex();
  const int col = TableColumn(current.column());
  const int row = current.row();
  // No cursor, or a hidden column or a row past the end: nothing to commit, which counts as
  // success.
  if (!current.isValid() || col < 0 || row >= table_->RowCount()) return true;
  // Even an unchanged cell counts as an edit for the save prompt.
  table_->SetChanged();
  if (table_->Column(col).Kind() == ColumnKind::kFlex) return true;

  // The open editor's text, else the item's text, which already holds the table's text.
  QString typed;
  if (QLineEdit* editor = delegate_->EditorOn(current)) {
    typed = editor->text();
  } else if (QTableWidgetItem* item = grid_->item(row, current.column())) {
    typed = item->text();
  }
  const std::string text = delegate_->Stored(current, typed).toStdString();
  // An untouched cell is not evaluated again.
  if (text != table_->CellText(col, row)) {
    try {
      // Storing may call the table's callbacks, updating cells of this form.
      table_->SetCellText(col, row, text);
    } catch (const EAssignError& error) {
      if (report) Report(error.what());
      // Selected, so that typing replaces the rejected text.
      if (QLineEdit* editor = delegate_->EditorOn(current)) editor->selectAll();
      return false;
    }
  }
  // A store can change other cells (grouped rows), and the typed text gives way to the table's own
  // text for the value.
  RewriteCells();
  return true;
}

bool TTableForm::CommitCell() { return Commit(true); }

bool TTableForm::MayLeaveCell(int /*grid_row*/, int grid_col) {
  if (refreshing_ || !table_) return true;
  // A flex cell is no destination.
  if (!Selectable(grid_col)) return false;
  if (Commit(true)) return true;
  // The rejected text stays in an open editor for correcting.
  const QModelIndex current = grid_->currentIndex();
  // When the rejected text came from a cell without an open editor, an editor is opened there, but
  // only while the grid is visible.
  if (!delegate_->EditorOn(current) && grid_->isVisible()) {
    grid_->edit(current);
    if (QLineEdit* editor = delegate_->EditorOn(current)) editor->selectAll();
  }
  return false;
}

bool TTableForm::OpenChoiceList(const QModelIndex& index) {
  if (!table_ || !index.isValid() || index != grid_->currentIndex()) {
    return false;
  }
  const int col = TableColumn(index.column());
  if (col < 0 || table_->Column(col).Kind() != ColumnKind::kChoice) {
    return false;
  }
  // Opens the editor if not yet open; if editing does not yield a drop-down, no list opens and
  // false is returned.
  if (!delegate_->ChoiceEditorOn(index)) grid_->edit(index);
  QComboBox* list = delegate_->ChoiceEditorOn(index);
  if (!list) return false;
  list->setFocus();
  // The focus goes first, so keys after the list closes reach the drop-down.
  list->showPopup();
  return true;
}

void TTableForm::OpenEditor(const QModelIndex& index) {
  if (!table_ || !index.isValid() || index != grid_->currentIndex() ||
      !Selectable(index.column())) {
    return;
  }
  if (!delegate_->EditorOn(index)) grid_->edit(index);
  if (QLineEdit* editor = delegate_->EditorOn(index)) {
    editor->setFocus(Qt::MouseFocusReason);
    editor->selectAll();
    // The next click into the text places the caret.
    delegate_->CellClicked();
  }
}

bool TTableForm::MoveTo(int col, int row) {
  const int g = GridColumn(col);
  if (!table_ || g < 0 || row < 0 || row >= grid_->rowCount()) return false;
  const QModelIndex target = grid_->model()->index(row, g);
  // A move to the current cell only commits; otherwise the move passes GuardedSelection, which
  // commits, and success is whether the cursor actually moved.
  if (target == grid_->currentIndex()) return Commit(true);
  grid_->setCurrentIndex(target);
  return grid_->currentIndex() == target;
}

// Down the column; from its last row to the top of the next column; from
// the last cell back to the first.
void TTableForm::GridEnter() {
  if (!table_ || grid_->rowCount() == 0) return;
  const QModelIndex current = grid_->currentIndex();
  const int columns = grid_->columnCount();
  int row = current.isValid() ? current.row() : -1;
  int g = current.isValid() ? current.column() : 0;
  // With 3 rows, on row 2 of grid column 1, column 2 flex and column 3 plain, Enter goes to row 0
  // of column 3; past the last selectable column it wraps to the first.
  if (row + 1 < grid_->rowCount() && current.isValid()) {
    ++row;
  } else {
    row = 0;
    int next = -1;
    // Searches to the right first, then from the left, skipping flex columns.
    for (int c = g + 1; c < columns && next < 0; ++c) {
      if (Selectable(c)) next = c;
    }
    for (int c = 0; c < columns && next < 0; ++c) {
      if (Selectable(c)) next = c;
    }
    if (next < 0) return;
    g = next;
  }
  MoveTo(TableColumn(g), row);
}

void TTableForm::Report(const std::string& message) {
  // The message box takes the focus and the activation; reporting_ keeps those changes from
  // committing again and showing a second message.
  reporting_ = true;
  ShowInformation(this, message);
  reporting_ = false;
}

void TTableForm::FocusChanged(QWidget* old, QWidget* now) {
  if (!table_ || reporting_ || refreshing_) return;
  const auto in_grid = [this](QWidget* w) {
    return w && (w == grid_.get() || grid_->isAncestorOf(w));
  };
  // Leaving for another window is deactivation, handled there.
  if (!in_grid(old) || in_grid(now) || !now || now->window() != this) return;
  if (!Commit(true)) {
    // Deferred, since the focus change is still in progress.
    QTimer::singleShot(0, grid_.get(), [this] { grid_->setFocus(); });
  }
}

void TTableForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only losing the activation commits.
  if (event->type() != QEvent::ActivationChange || isActiveWindow()) return;
  if (!table_ || released_ || reporting_) return;
  if (!Commit(true)) {
    // A refused commit brings the window back, so the rejected cell is in view.
    show();
    raise();
    activateWindow();
  }
}

void TTableForm::closeEvent(QCloseEvent* event) {
  // A refused commit cancels the close.
  if (table_ && !released_ && !Commit(true)) {
    event->ignore();
    return;
  }
  // After an accepted close the form is detached; WA_DeleteOnClose then deletes it.
  Detach();
  event->accept();
}

bool TTableForm::eventFilter(QObject* watched, QEvent* event) {
  auto* corner = qobject_cast<QAbstractButton*>(watched);
  if (corner && event->type() == QEvent::Paint) {
    QPainter painter(corner);
    QStyleOptionHeader option;
    option.initFrom(corner);
    // The corner button is disabled (no select-all); its text is not.
    option.palette = grid_->palette();
    option.state |= QStyle::State_Enabled;
    option.rect = corner->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.textAlignment = Qt::AlignLeft | Qt::AlignTop;
    if (table_) option.text = ToQt(table_->TopLeft());
    corner->style()->drawControl(QStyle::CE_Header, &option, &painter,
                                 corner);
    // The paint is consumed; the button's own drawing does not run.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

GridMetrics TTableForm::Measure() const {
  GridMetrics m;
  const int frame = 2 * grid_->frameWidth();
  // The grid's fixed parts: frame, row header and column header.
  m.fixed_width = frame + grid_->verticalHeader()->width();
  m.fixed_height = frame + grid_->horizontalHeader()->sizeHint().height();
  m.column_widths = widths_;
  m.row_height = row_height_;
  m.row_count = grid_->rowCount();
  m.vscroll_width = grid_->verticalScrollBar()->sizeHint().width();
  m.hscroll_height = grid_->horizontalScrollBar()->sizeHint().height();
  m.chrome_width = 2 * margin_;

  // Below the grid: the row buttons if shown, the comments and the picture, each followed by a
  // margin.
  int below = margin_;
  int min_width = 0;
  if (!btn_add_->isHidden()) {
    below += btn_add_->sizeHint().height() + margin_;
    // The three row buttons side by side with margins.
    min_width = margin_ + btn_add_->sizeHint().width() + margin_ +
                btn_ins_->sizeHint().width() + margin_ +
                btn_del_->sizeHint().width();
  }
  if (!lbl_comments_->isHidden()) {
    below += lbl_comments_->height() + margin_;
    min_width = std::max(min_width, margin_ + lbl_comments_->width());
  }
  if (!img_help_->isHidden()) {
    below += img_help_->height() + margin_;
    min_width = std::max(min_width, margin_ + img_help_->width());
  }
  const ExtraSpace extras = Extras();
  // The Extras space above and below the grid is added to the margins and what is below it.
  m.chrome_height = margin_ + extras.above + below + extras.below;
  m.min_width = std::max(min_width, extras.right) + margin_;
  return m;
}

GridView TTableForm::ViewInGrid() const {
  GridView v = view_;
  // With per-item scrolling these are the first shown column and row.
  v.first_col = grid_->horizontalScrollBar()->value();
  v.first_row = grid_->verticalScrollBar()->value();
  return v;
}

void TTableForm::LayoutWindow() {
  if (!table_) return;
  const GridMetrics m = Measure();
  GridView v = ViewInGrid();
  // Clamped so the last page is full: 12 rows with 10 shown allow first_row 0 to 2.
  v.first_col = std::clamp(v.first_col, 0,
                           std::max(ColumnCount(m) - v.cols_shown, 0));
  v.first_row = std::clamp(v.first_row, 0,
                           std::max(m.row_count - v.rows_shown, 0));
  // Scroll bars are set on or off from the metrics, so the grid size worked out from them fits.
  grid_->setVerticalScrollBarPolicy(NeedsVerticalScrollBar(m, v)
                                        ? Qt::ScrollBarAlwaysOn
                                        : Qt::ScrollBarAlwaysOff);
  grid_->setHorizontalScrollBarPolicy(NeedsHorizontalScrollBar(m, v)
                                          ? Qt::ScrollBarAlwaysOn
                                          : Qt::ScrollBarAlwaysOff);
  const PixelSize grid = GridSize(m, v);
  const int grid_top = margin_ + Extras().above;
  grid_->setGeometry(margin_, grid_top, grid.width, grid.height);

  // The widgets stack below the grid; hidden buttons are placed too, but y moves on only when they
  // show.
  int y = grid_top + grid.height + margin_;
  int x = margin_;
  for (QPushButton* button : {btn_add_.get(), btn_ins_.get(), btn_del_.get()}) {
    button->resize(button->sizeHint());
    button->move(x, y);
    x += button->width() + margin_;
  }
  if (!btn_add_->isHidden()) y += btn_add_->height() + margin_;
  y = LayoutExtras(y);
  lbl_comments_->move(margin_, y);
  if (!lbl_comments_->isHidden()) y += lbl_comments_->height() + margin_;
  img_help_->move(margin_, y);

  const PixelSize window = WindowSize(m, v);
  // Remembered so resizeEvent can tell the form's own sizes from the user's.
  applied_size_ = QSize(window.width, window.height);
  resize(applied_size_);
  // Ranges are updated before the scroll values are put back, else old ranges could clip them.
  grid_->UpdateNow();
  grid_->horizontalScrollBar()->setValue(v.first_col);
  grid_->verticalScrollBar()->setValue(v.first_row);
}

void TTableForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only a size other than the last one applied counts as the user's.
  if (!table_ || refreshing_ || !isVisible() || size() == applied_size_) {
    return;
  }
  // One snap per turn of the event loop, however many resize events a drag sends.
  if (!snap_pending_) {
    snap_pending_ = true;
    QTimer::singleShot(0, this, &TTableForm::SnapToSize);
  }
}

// The user dragged an edge or a corner: show whole rows and columns.
void TTableForm::SnapToSize() {
  snap_pending_ = false;
  if (!table_ || size() == applied_size_) return;
  const QRect dragged = geometry();
  const QRect before = applied_geometry_.isValid() ? applied_geometry_
                                                   : QRect(pos(), applied_size_);
  // Which dimensions the user changed.
  const DraggedEdges edges{dragged.width() != applied_size_.width(),
                           dragged.height() != applied_size_.height()};
  GridView current = ViewInGrid();
  view_ = SnapView(Measure(), current, {dragged.width(), dragged.height()},
                   edges);
  LayoutWindow();
  // The dragged edges move; the opposite ones stay.
  QRect snapped(dragged.topLeft(), applied_size_);
  // When only the left edge moved, the right edge stays where it was dragged; the top and bottom
  // work alike below.
  if (dragged.left() != before.left() && dragged.right() == before.right()) {
    snapped.moveRight(dragged.right());
  }
  if (dragged.top() != before.top() && dragged.bottom() == before.bottom()) {
    snapped.moveBottom(dragged.bottom());
  }
  setGeometry(snapped);
  applied_geometry_ = geometry();
}

void TTableForm::ScrollToLastRow() {
  const int last = grid_->rowCount() - 1;
  const int first = grid_->verticalScrollBar()->value();
  // Scrolls only when the last row is below the shown rows, then shows the last rows_shown rows.
  if (last >= first + view_.rows_shown) {
    grid_->UpdateNow();
    grid_->verticalScrollBar()->setValue(last + 1 - view_.rows_shown);
  }
}

void TTableForm::BtnAddClick() {
  if (!table_ || !Commit(true)) return;
  TGridTable& table = *table_;
  if (table.MaxRows() > 0 && table.RowCount() >= table.MaxRows()) return;
  // Held, so the row insert sends one table change on resuming, and Refresh lays out with the new
  // rows_shown.
  table.HoldNotifications();
  // When every row was showing, one more block is shown, up to the limit: 4 of 4 with RowGroup 2
  // and limit 10 gives 6.
  if (view_.rows_shown >= table.RowCount() &&
      view_.rows_shown < most_rows_shown_) {
    view_.rows_shown =
        std::min(view_.rows_shown + table.RowGroup(), most_rows_shown_);
  }
  table.AddRowBlock();
  table.SetChanged();
  table.ResumeNotifications();
  // After the refresh, the new rows are scrolled into view.
  ScrollToLastRow();
}

void TTableForm::ShowAddedRows(int rows_before) {
  if (!table_ || view_.rows_shown < rows_before) return;
  view_.rows_shown = std::min(table_->RowCount(), most_rows_shown_);
  LayoutWindow();
}

void TTableForm::BtnInsClick() {
  if (!table_ || !Commit(true)) return;
  TGridTable& table = *table_;
  if (table.MaxRows() > 0 && table.RowCount() >= table.MaxRows()) return;
  // With no current row the block goes in at the top.
  const int row = std::max(grid_->currentRow(), 0);
  table.HoldNotifications();
  table.SetChanged();
  if (view_.rows_shown >= table.RowCount() &&
      view_.rows_shown < most_rows_shown_) {
    view_.rows_shown =
        std::min(view_.rows_shown + table.RowGroup(), most_rows_shown_);
  }
  table.InsertRowBlock(row);
  table.ResumeNotifications();
}

void TTableForm::BtnDelClick() {
  if (!table_ || !Commit(true)) return;
  TGridTable& table = *table_;
  const int row = grid_->currentRow();
  // No current row, or the table at MinRows, and nothing is deleted.
  if (row < 0 || table.RowCount() <= table.MinRows()) return;
  table.HoldNotifications();
  table.SetChanged();
  table.DeleteRowBlock(row);
  table.ResumeNotifications();
}

TTableWindows::~TTableWindows() { CloseAll(); }

TTableForm* TTableWindows::Show(TGridTable& table) {
  // A table with no visible column gets no window, and null is returned.
  if (!table.HasVisibleColumn()) return nullptr;
  TTableForm* form = Find(table);
  if (!form) {
    // Chart tables get the chart form.
    if (auto* chart = dynamic_cast<TGridTableChart*>(&table)) {
      form = new TTableChartForm(*chart, *this, frame_);
    } else {
      form = new TTableForm(table, *this, frame_);
    }
    // Registered here; Forget removes the entry when the form detaches.
    forms_[&table] = form;
  }
  // showNormal also restores a minimized window.
  form->showNormal();
  form->raise();
  form->activateWindow();
  return form;
}

TTableForm* TTableWindows::Find(const TGridTable& table) const {
  auto it = forms_.find(&table);
  // Null when the form has already been deleted.
  return it == forms_.end() ? nullptr : it->second.data();
}

void TTableWindows::Close(const TGridTable& table) {
  // Release defers the deletion.
  if (TTableForm* form = Find(table)) form->Release();
}

// The windows go now: they refer to this object.
void TTableWindows::CloseAll() {
  // Each deleted form's destructor calls Forget, which would change the map during the loop;
  // moving it out first leaves Forget an empty map.
  auto forms = std::move(forms_);
  forms_.clear();
  for (auto& [table, form] : forms) delete form.data();
}

void TTableWindows::RefreshAll() {
  for (auto& [table, form] : forms_) {
    if (form) form->Refresh();
  }
}

void TTableWindows::Forget(const TTableForm& form) {
  for (auto it = forms_.begin(); it != forms_.end();) {
    // Entries whose form is already deleted go as well.
    if (it->second.data() == &form || it->second.isNull()) {
      it = forms_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace kestra
