/*
 * Wires a result table to a context menu that is built anew at each opening, with its actions
 * enabled by the rows present at that moment. The menu opens from the view's right-click signal or
 * from Shift+F10, which the event filter catches. Activating a row copies its dialled number, then
 * says it aloud and shows it in a hint. Copying goes through the system clipboard, and saving is
 * left to the callback the window supplies.
 */
#include "app/ResultListMenu.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QToolTip>

#include "app/Announcer.h"
#include "app/DesktopHabits.h"
#include "app/ListExport.h"
#include "app/UiText.h"

namespace vd::app {

ResultListMenu::ResultListMenu(QTableView* view, int numberColumn, Dialed dialed,
                               std::function<void()> save)
    : QObject(view),
      view_(view),
      numberColumn_(numberColumn),
      dialed_(std::move(dialed)),
      save_(std::move(save)) {
  // CustomContextMenu makes the view emit customContextMenuRequested with a viewport position
  // instead of showing a menu of its own; Open maps that position to global coordinates.
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this, &ResultListMenu::Open);
  view->installEventFilter(this);
  // Enter or a double click on a row: the number is what people come for.
  connect(view, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
    // CopyNumber reads the selected rows, so the activated row becomes the whole selection first
    // when it is not already selected.
    if (!view_->selectionModel()->isRowSelected(index.row(), index.parent())) {
      view_->selectionModel()->setCurrentIndex(
          index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    const QString number = CopyNumber();
    // Empty when every selected number cell dials to nothing; then nothing is said or shown.
    if (number.isEmpty()) return;
    Announcer::Announce(view_, ui::kNumberCopied.arg(number));
    const QRect row = view_->visualRect(index);
    QToolTip::showText(view_->viewport()->mapToGlobal(row.bottomLeft()),
                       ui::kNumberCopied.arg(number), view_);
  });
}

QMenu* ResultListMenu::Build(QWidget* parent) const {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("ResultListMenu"));
  const bool hasRows = view_->model() != nullptr && view_->model()->rowCount() > 0;
  const bool hasRow =
      hasRows && (view_->currentIndex().isValid() || view_->selectionModel()->hasSelection());
  menu->addAction(ui::kCopyRow, this, &ResultListMenu::CopyRow)->setEnabled(hasRow);
  menu->addAction(ui::kCopyNumber, this, &ResultListMenu::CopyNumber)->setEnabled(hasRow);
  menu->addAction(ui::kCopyAll, this, &ResultListMenu::CopyAll)->setEnabled(hasRows);
  menu->addSeparator();
  QAction* save = menu->addAction(ui::kSaveList, this, [this] { save_(); });
  save->setShortcut(QKeySequence::Save);
  save->setEnabled(hasRows);
  return menu;
}

void ResultListMenu::CopyRow() const {
  const QString text = SelectedRowsText(*view_);
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

QString ResultListMenu::CopyNumber() const {
  QStringList numbers;
  // Each selected row's number cell comes as one line, and empty lines are skipped. A text that
  // dials to an empty string is dropped, so with two rows, one of them unusable, only a single
  // number is copied.
  for (const QString& shown :
       SelectedColumnText(*view_, numberColumn_).split(u'\n', Qt::SkipEmptyParts)) {
    const QString number = dialed_(shown);
    if (!number.isEmpty()) numbers.append(number);
  }
  if (numbers.isEmpty()) return {};
  // The number alone, to be pasted into a dialler's field; several go one to a line.
  QGuiApplication::clipboard()->setText(numbers.join(u'\n'));
  // The spoken form joins with commas: two rows dialling 101 and 102 give "101, 102" for the
  // announcement.
  return numbers.join(QStringLiteral(", "));
}

void ResultListMenu::CopyAll() const {
  QGuiApplication::clipboard()->setText(ListAsText(*view_));
}

bool ResultListMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view_ || event->type() != QEvent::KeyPress)
    return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Every other key returns false, so the view handles it as usual.
  if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier) return false;
  // Under the current row, as the Menu key places it; at the list's corner when no row is.
  const QRect row = view_->visualRect(view_->currentIndex());
  Open(row.isValid() ? row.bottomLeft() : QPoint(0, 0));
  return true;
}

void ResultListMenu::Open(const QPoint& pos) const {
  QMenu* menu = Build(view_);
  // Each opening builds a new menu, and WA_DeleteOnClose frees it once it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(view_->viewport()->mapToGlobal(pos));
}

}  // namespace vd::app
