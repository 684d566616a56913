#include "app/ListExport.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSaveFile>
#include <QStringList>
#include <QTableView>
#include <algorithm>

namespace vd::app {

namespace {

// Logical columns in the order the header shows them.
QList<int> ShownColumns(const QTableView& view) {
  const QHeaderView* header = view.horizontalHeader();
  QList<int> columns;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!header->isSectionHidden(logical)) columns.append(logical);
  }
  return columns;
}

QStringList HeaderCells(const QTableView& view, const QList<int>& columns) {
  QStringList cells;
  for (const int c : columns)
    cells.append(view.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
  return cells;
}

QStringList RowCells(const QTableView& view, int row, const QList<int>& columns) {
  QStringList cells;
  for (const int c : columns) cells.append(view.model()->index(row, c).data().toString());
  return cells;
}

QString CsvField(const QString& text) {
  static const QString special = QStringLiteral(";\"\r\n");
  if (std::none_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); }))
    return text;
  QString quoted = text;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvLine(const QStringList& cells) {
  QStringList fields;
  for (const QString& cell : cells) fields.append(CsvField(cell));
  return fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

QList<int> SelectedRows(const QTableView& view) {
  QList<int> rows;
  if (const QItemSelectionModel* selection = view.selectionModel())
    for (const QModelIndex& index : selection->selectedRows()) rows.append(index.row());
  if (rows.isEmpty() && view.currentIndex().isValid()) rows.append(view.currentIndex().row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace

QByteArray ListAsCsv(const QTableView& view) {
  if (view.model() == nullptr) return {};
  const QList<int> columns = ShownColumns(view);
  QString text = CsvLine(HeaderCells(view, columns));
  for (int r = 0; r < view.model()->rowCount(); ++r) text += CsvLine(RowCells(view, r, columns));
  return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString ListAsText(const QTableView& view) {
  if (view.model() == nullptr) return {};
  const QList<int> columns = ShownColumns(view);
  QString text = HeaderCells(view, columns).join(QLatin1Char('\t')) + QLatin1Char('\n');
  for (int r = 0; r < view.model()->rowCount(); ++r)
    text += RowCells(view, r, columns).join(QLatin1Char('\t')) + QLatin1Char('\n');
  return text;
}

QString SelectedColumnText(const QTableView& view, int column) {
  if (view.model() == nullptr) return {};
  QString text;
  for (const int row : SelectedRows(view))
    text += view.model()->index(row, column).data().toString() + QLatin1Char('\n');
  return text;
}

QString SaveFileReplacing(const QString& path, const QByteArray& bytes, const DeviceWrite& write) {
  // QSaveFile writes a new, uniquely named file beside the target and renames it over the target
  // only on commit, so a failure at any step leaves the old file whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  const qint64 written = write ? write(file, bytes) : file.write(bytes);
  if (written != bytes.size()) {
    const QString why = file.errorString();
    file.cancelWriting();
    return why;
  }
  if (!file.commit()) return file.errorString();
  return {};
}

}  // namespace vd::app
