// What people expect of any desktop program and the window leaves to the platform: the desktop
// entry the window belongs to, and Ctrl+C in a result list copying whole rows, not one cell.
#pragma once

#include <QString>

class QAbstractItemView;
class QApplication;

namespace vd::app {

inline constexpr const char* kDesktopEntryName = "org.example.VarnelDialum";

// The selected rows of `view` (the current row when none is selected), top to bottom, as text:
// one line per row, the visible columns of data (not the running number) separated by tabs,
// every line ending in a line break.
// Empty when the view has no rows to give.
QString SelectedRowsText(const QAbstractItemView& view);

// Names the desktop entry and makes Ctrl+C in every table view of the application copy rows.
void InstallDesktopHabits(QApplication& app);

}  // namespace vd::app
