// How a result list's width is shared out among its columns, as plain numbers (ColumnFitter
// measures the list and applies the result). Every column first gets what its caption and the
// texts of its rows need; room left over grows the columns towards the widths they were designed
// with (or the user gave them), and the last column takes the rest. When the needs do not fit,
// width is taken back from the widest columns first, evening them out, so that no column is
// squeezed to a few letters while another keeps hundreds of pixels:
//   1. from columns the user made wider than their texts;
//   2. from the columns that are not key columns, down to their captions (cut cells have hints);
//   3. from those again, down to their floors (a few letters; the ordering column its caption);
//   4. last, from the key columns after the first (the name), down to their captions and floors,
//      rather than making the list scroll sideways: a cut row is still whole in its hint.
// The first key column (the number, or the code) is never cut: past that point the list scrolls
// sideways. So does it, already after step 2, while the user holds a column at a width of their
// own choosing.
#pragma once

#include <vector>

namespace vd::app {

struct ColumnNeed {
  int whole = 0;    // its caption and the texts of its rows
  int caption = 0;  // its caption alone, with the order arrow where it has one
  int floor = 0;    // the narrowest it is ever made
  int wish = 0;     // the width it was designed with, or the user gave it
  bool key = false;
  bool primary = false;  // the first key column, never cut
  bool userSet = false;  // the wish is the user's: the column starts there, not at its text
  bool held = false;     // the column the user sized last: it keeps its width and gives none
  bool hidden = false;   // takes no room and gives none
};

// One width per column. Their sum is the available width, or more where the list must scroll
// sideways. The last column is the one that takes what the others leave.
std::vector<int> ShareWidth(const std::vector<ColumnNeed>& columns, int available);

// Takes excess pixels from the columns above their targets, widest first, evening them out; a
// column stops at its target. Returns the excess that could not be taken (as it was, when none).
int TakeWidth(std::vector<int>& widths, const std::vector<int>& targets, int excess);

}  // namespace vd::app
