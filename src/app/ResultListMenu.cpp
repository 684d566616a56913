#include "app/ResultListMenu.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTableView>

#include "app/DesktopHabits.h"
#include "app/ListExport.h"
#include "app/UiText.h"

namespace vd::app {

ResultListMenu::ResultListMenu(QTableView* view, int numberColumn, std::function<void()> save)
    : QObject(view), view_(view), numberColumn_(numberColumn), save_(std::move(save)) {
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this, &ResultListMenu::Open);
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

void ResultListMenu::CopyNumber() const {
  const QString text = SelectedColumnText(*view_, numberColumn_);
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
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
