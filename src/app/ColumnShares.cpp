#include "app/ColumnShares.h"

#include <algorithm>
#include <numeric>

namespace vd::app {

namespace {

int StartWidth(const ColumnNeed& c) {
  if (c.hidden) return 0;
  // A key column cannot be dragged narrower than its texts.
  if (c.held || c.userSet) return c.key ? std::max(c.wish, c.whole) : c.wish;
  return c.whole;
}

// Room beyond the needs: each column grows towards its wish, in column order (the number and
// the name come first), and the last column takes the rest.
void GiveSpare(std::vector<int>& widths, const std::vector<ColumnNeed>& columns, int spare) {
  const std::size_t last = columns.size() - 1;
  for (std::size_t c = 0; c < last && spare > 0; ++c) {
    if (columns[c].hidden || columns[c].held) continue;
    const int grow = std::min(spare, columns[c].wish - widths[c]);
    if (grow <= 0) continue;
    widths[c] += grow;
    spare -= grow;
  }
  if (!columns[last].hidden) widths[last] += spare;
}

}  // namespace

int TakeWidth(std::vector<int>& widths, const std::vector<int>& targets, int excess) {
  while (excess > 0) {
    int widest = -1;
    int next = 0;  // the next width down among the columns that can give
    for (std::size_t c = 0; c < widths.size(); ++c) {
      if (widths[c] <= targets[c]) continue;
      if (widest < 0 || widths[c] > widths[static_cast<std::size_t>(widest)]) {
        if (widest >= 0) next = std::max(next, widths[static_cast<std::size_t>(widest)]);
        widest = static_cast<int>(c);
      } else {
        next = std::max(next, widths[c]);
      }
    }
    if (widest < 0) break;
    int& w = widths[static_cast<std::size_t>(widest)];
    const int room = w - targets[static_cast<std::size_t>(widest)];
    const int take = std::min({excess, room, std::max(1, w - next)});
    w -= take;
    excess -= take;
  }
  return excess;
}

std::vector<int> ShareWidth(const std::vector<ColumnNeed>& columns, int available) {
  std::vector<int> widths;
  if (columns.empty()) return widths;
  for (const ColumnNeed& c : columns) widths.push_back(StartWidth(c));
  int excess = std::accumulate(widths.begin(), widths.end(), 0) - available;
  if (excess <= 0) {
    GiveSpare(widths, columns, -excess);
    return widths;
  }
  const auto targets = [&](auto target) {
    std::vector<int> t;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const ColumnNeed& col = columns[c];
      t.push_back(col.hidden || col.held || col.key ? widths[c] : std::min(widths[c], target(col)));
    }
    return t;
  };
  // Key columns the user widened give back down to their texts, like any other.
  std::vector<int> toText;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const ColumnNeed& col = columns[c];
    toText.push_back(col.hidden || col.held ? widths[c] : std::min(widths[c], col.whole));
  }
  excess = TakeWidth(widths, toText, excess);
  excess = TakeWidth(widths, targets([](const ColumnNeed& c) { return c.caption; }), excess);
  const bool held = std::any_of(columns.begin(), columns.end(),
                                [](const ColumnNeed& c) { return c.held && !c.hidden; });
  if (held) return widths;
  excess = TakeWidth(widths, targets([](const ColumnNeed& c) { return c.floor; }), excess);
  // The key columns after the first give up their texts last.
  const auto keyTargets = [&](auto target) {
    std::vector<int> t;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const ColumnNeed& col = columns[c];
      t.push_back(col.hidden || col.primary || !col.key ? widths[c]
                                                        : std::min(widths[c], target(col)));
    }
    return t;
  };
  excess = TakeWidth(widths, keyTargets([](const ColumnNeed& c) { return c.caption; }), excess);
  TakeWidth(widths, keyTargets([](const ColumnNeed& c) { return c.floor; }), excess);
  return widths;
}

}  // namespace vd::app
