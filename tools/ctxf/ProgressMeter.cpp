#include "ProgressMeter.h"

#include <algorithm>
#include <iostream>

#include "platform/Terminal.h"

namespace vd::ctxf {

namespace {

// Often enough to look alive, rarely enough that a slow terminal never holds the work up.
constexpr auto kRedrawInterval = std::chrono::milliseconds(250);
constexpr std::size_t kDefaultColumns = 80;

std::string Bytes(double bytes) {
  static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB", "TB"};
  std::size_t unit = 0;
  while (bytes >= 1024.0 && unit + 1 < std::size(kUnits)) {
    bytes /= 1024.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
  return text;
}

std::size_t Columns(std::FILE* terminal) {
  return TerminalColumns(terminal).value_or(kDefaultColumns);
}

std::size_t CodePoints(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The last `columns` characters of a UTF-8 text, "..." in front when cut.
std::string LastColumns(std::string_view text, std::size_t columns) {
  if (CodePoints(text) <= columns) return std::string(text);
  if (columns <= 3) return std::string(columns, '.');
  std::size_t keep = columns - 3;
  std::size_t start = text.size();
  while (start > 0 && keep > 0) {
    --start;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) --keep;
  }
  return "..." + std::string(text.substr(start));
}

}  // namespace

ProgressMeter::ProgressMeter(std::FILE* terminal, std::ostream& out, bool enabled,
                             bool afterEntryLine)
    : terminal_(terminal),
      out_(out),
      sequences_(!enabled || TerminalErasesBySequence(terminal)),
      enabled_(enabled),
      afterEntryLine_(afterEntryLine) {}

ProgressMeter::~ProgressMeter() {
  finish();
}

ProgressMeter ProgressMeter::ForStandardError(bool quiet) {
  const bool enabled = !quiet && IsTerminal(stderr);
  return ProgressMeter(stderr, std::cerr, enabled, enabled && IsTerminal(stdout));
}

std::string ProgressMeter::Line(std::uint64_t done, std::uint64_t total, double seconds,
                                std::string_view name) {
  const std::uint64_t shown = std::min(done, total);
  const unsigned percent = total == 0 ? 100u : static_cast<unsigned>(shown * 100 / total);
  std::string line = std::to_string(percent) + "%  " + Bytes(static_cast<double>(shown)) + " of " +
                     Bytes(static_cast<double>(total));
  if (seconds > 0) line += "  " + Bytes(static_cast<double>(shown) / seconds) + "/s";
  if (!name.empty()) line += "  " + std::string(name);
  return line;
}

void ProgressMeter::begin(std::uint64_t totalBytes) {
  total_ = totalBytes;
  done_ = 0;
  begun_ = true;
  started_ = std::chrono::steady_clock::now();
  lastDrawn_ = started_ - kRedrawInterval;
}

void ProgressMeter::entry(std::string_view name) {
  name_ = name;
  draw(false);
}

void ProgressMeter::advance(std::uint64_t bytes) {
  done_ += bytes;
  draw(false);
}

void ProgressMeter::draw(bool force) {
  if (!enabled_ || !begun_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - lastDrawn_ < kRedrawInterval) return;
  lastDrawn_ = now;
  const std::chrono::duration<double> seconds = now - started_;
  const std::size_t columns = Columns(terminal_) - 1;
  // The whole line is drawn again each time, over the entry line of standard output too when
  // both share the terminal; a long name gives way before the figures do.
  std::string text = Line(done_, total_, seconds.count(), {});
  if (!name_.empty() && CodePoints(text) + 2 < columns) {
    text += "  " + LastColumns(name_, columns - CodePoints(text) - 2);
  }
  text = LastColumns(text, columns);
  // Where only blanks erase, the line is drawn over its whole width, the old one's end included.
  if (sequences_) {
    out_ << '\r' << text << "\033[K";
  } else {
    out_ << '\r' << text << std::string(columns - CodePoints(text), ' ');
  }
  out_.flush();
  shown_ = true;
}

void ProgressMeter::clear() {
  if (!shown_) return;
  out_ << erasure(Columns(terminal_) - 1);
  out_.flush();
  shown_ = false;
}

std::string ProgressMeter::erasure(std::size_t columns) const {
  if (sequences_) return "\r\033[K";
  return '\r' + std::string(columns, ' ') + '\r';
}

void ProgressMeter::finish() {
  if (!enabled_) return;
  // On a shared terminal the entry line stays, completed; a line of its own goes.
  if (afterEntryLine_ && begun_) {
    done_ = std::max(done_, total_);
    draw(true);
    // The completed line stays, ended, so that a later message starts on a line of its own.
    out_ << '\n' << std::flush;
    shown_ = false;
  } else {
    clear();
  }
  begun_ = false;
}

}  // namespace vd::ctxf
