// What the window remembers between sessions beyond the look and the keyboard option: where it
// stood and how large, whether maximised, the column widths the user set, each sortable list's
// order, the page last open and the text size. The values live in the same settings store; each is
// read once at start and written a moment after it changes, once the change has settled (a drag
// writes once, at its end). A missing or damaged value is silently replaced by the default.
#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "app/TextSizes.h"

namespace vd::app {

class TSingleForm;

inline constexpr int kListCount = 4;  // residential, organisations, reverse look-up, codes

struct RememberedWindow {
  std::optional<QRect> geometry;  // the normal (not maximised) frame's inner rectangle
  bool maximised = false;
  int lastPage = 0;  // the page's index, 0 to 6, never the help page (5)
  std::optional<int> flatSortMode, orgSortMode;
  // Per list, the widths the user gave its columns: 0 for a column the user never sized, empty for
  // none at all.
  std::array<std::vector<int>, kListCount> columnWidths;
  int textSize = kFirstTextSize;  // percent, one of TextSizes()
};

// columnCounts: how many columns each list has; stored widths for another count are ignored.
RememberedWindow LoadRememberedWindow(SettingsStore& store,
                                      const std::array<int, kListCount>& columnCounts);
// The values under their names in the store; what Load reads back.
std::map<std::string, int> RememberedValues(const RememberedWindow& window);

// Watches the window and writes what changed once it settles.
class WindowMemory final : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSettleMs = 500;

  WindowMemory(TSingleForm* form, SettingsStore& store);
  ~WindowMemory() override;

  // Puts the remembered size, place, widths and orders on the window before its first showing;
  // the page follows once the directory is loaded.
  void Restore();
  // Something worth remembering changed: write after it has settled.
  void Changed();
  // Writes a change that has not settled yet (the window is going).
  void Flush();

  QTimer* settleTimer() const { return settle_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RememberedWindow Collect() const;
  void Write();

  TSingleForm* form_;
  SettingsStore& store_;
  RememberedWindow restored_;
  std::map<std::string, int> written_;
  QTimer* settle_;
  bool restoring_ = false;
};

}  // namespace vd::app
