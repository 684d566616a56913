#include "app/ResultListMenu.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTableView>
#include <QToolTip>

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
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this, &ResultListMenu::Open);
  // Enter or a double click on a row: the number is what people come for.
  connect(view, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
    if (!view_->selectionModel()->isRowSelected(index.row(), index.parent())) {
      view_->selectionModel()->setCurrentIndex(
          index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    const QString number = CopyNumber();
    if (number.isEmpty()) return;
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
  for (const QString& shown :
       SelectedColumnText(*view_, numberColumn_).split(u'\n', Qt::SkipEmptyParts)) {
    const QString number = dialed_(shown);
    if (!number.isEmpty()) numbers.append(number);
  }
  if (numbers.isEmpty()) return {};
  QGuiApplication::clipboard()->setText(numbers.join(u'\n') + u'\n');
  return numbers.join(QStringLiteral(", "));
}

void ResultListMenu::CopyAll() const {
  QGuiApplication::clipboard()->setText(ListAsText(*view_));
}

void ResultListMenu::Open(const QPoint& pos) const {
  QMenu* menu = Build(view_);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(view_->viewport()->mapToGlobal(pos));
}

}  // namespace vd::app
