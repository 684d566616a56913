#include "app/ListExport.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStringList>
#include <QTableView>
#include <algorithm>
#include <string>
#include <vector>

#include "app/ResultModel.h"
#include "app/SystemReason.h"
#include "common/CsvRow.h"
#include "platform/PathText.h"

namespace vd::app {

namespace {

// Logical columns of data in the order the header shows them; the running number is the view's
// count, not part of any entry.
QList<int> ShownColumns(const QTableView& view) {
  const QHeaderView* header = view.horizontalHeader();
  QList<int> columns;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (header->isSectionHidden(logical)) continue;
    if (view.model()->headerData(logical, Qt::Horizontal, kRunningNumberRole).toBool()) continue;
    columns.append(logical);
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

// The one writer every table leaves the system through, so that a saved list and a dumped
// table neutralise formula-like cells alike.
void AppendRow(std::string& out, const QStringList& cells) {
  std::vector<std::string> fields;
  for (const QString& cell : cells) fields.push_back(cell.toStdString());
  AppendCsvRow(out, fields, {';', "\r\n"});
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
  std::string text = "\xEF\xBB\xBF";
  AppendRow(text, HeaderCells(view, columns));
  for (int r = 0; r < view.model()->rowCount(); ++r) AppendRow(text, RowCells(view, r, columns));
  return QByteArray::fromStdString(text);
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

// Written under a unique name beside the target and renamed over it once complete, so a failure
// leaves the old file whole; a link at the target is replaced, never written through, and an
// existing file keeps its rights.
QString SaveFileReplacing(const QString& path, const QByteArray& bytes, const FileWrite& write) {
  const std::filesystem::path target =
      PathFromUtf8(QFileInfo(path).absoluteFilePath().toStdString());
  // A failure must never read as success: one the layer below could not name is a write error.
  const auto reason = [](const std::error_code& error) {
    return SystemReason(error ? error : std::make_error_code(std::errc::io_error));
  };
  std::error_code error;
  std::unique_ptr<DirectoryHandle> folder =
      LocalFileSystem().openDirectory(target.parent_path(), false, error);
  if (!folder) return reason(error);
  std::unique_ptr<PendingFile> file = folder->createFile(PathToUtf8(target.filename()), error);
  if (!file) return reason(error);
  const bool written = write ? write(*file, bytes)
                             : file->write(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                           static_cast<std::size_t>(bytes.size()));
  if (!written) return reason(file->lastError());
  FileStamp stamp;
  stamp.keepReplaced = true;
  if (!file->commit(stamp)) return reason(file->lastError());
  return {};
}

}  // namespace vd::app
