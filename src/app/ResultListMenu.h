// The context menu of a result list: copy the row, copy its number, copy the whole list, save the
// list. Saving is the window's business (it asks where); the menu only asks for it.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMenu;
class QPoint;
class QTableView;

namespace vd::app {

class ResultListMenu final : public QObject {
  Q_OBJECT
 public:
  // The shown text of a number column turned into what a person dials.
  using Dialed = std::function<QString(const QString&)>;

  // numberColumn: the column whose text «Копировать номер» copies, as `dialed` makes it.
  ResultListMenu(QTableView* view, int numberColumn, Dialed dialed, std::function<void()> save);

  // The menu for the rows as they are now (tests look at it without opening it).
  QMenu* Build(QWidget* parent) const;

  void CopyRow() const;
  // Copies the chosen rows' numbers, one a line; returns them for saying so (empty: no row).
  QString CopyNumber() const;
  void CopyAll() const;

 protected:
  // Shift+F10 opens the menu as the Menu key does, at the current row.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Open(const QPoint& pos) const;

  QTableView* view_;
  int numberColumn_;
  Dialed dialed_;
  std::function<void()> save_;
};

}  // namespace vd::app
