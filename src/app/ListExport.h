// A result list as it leaves the window: as text for the clipboard and as a CSV file that
// spreadsheet programs open directly.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/FileSystem.h"

class QTableView;

namespace vd::app {

// Every row of the view's list under a header row, the columns as the view shows them (in their
// shown order, hidden ones and the running number left out): UTF-8 with a byte order mark, fields
// separated by ';' (what spreadsheets expect under a Russian locale), quoted where a field needs
// it, lines ending CR LF; a cell a spreadsheet would run as a formula is kept as text, as the
// database builder does.
QByteArray ListAsCsv(const QTableView& view);

// The same rows as tab-separated text with the header first, one line per row.
QString ListAsText(const QTableView& view);

// The texts of one column of the selected rows (the current row when none is), one per line.
QString SelectedColumnText(const QTableView& view, int column);

// Writes bytes to path through a new file in the same folder that replaces the old one only once
// it is complete; whatever was at path stays as it was when anything fails, and a link at path is
// replaced by the file, never written through. Returns empty on success, otherwise why it failed,
// for the user. `write` stands in for the file's own write (tests make it fail).
using FileWrite = std::function<bool(vd::OutputFile&, const QByteArray&)>;
QString SaveFileReplacing(const QString& path, const QByteArray& bytes,
                          const FileWrite& write = {});

}  // namespace vd::app
