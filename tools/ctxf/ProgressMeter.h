// The line that shows a long run's progress on a terminal: bytes done and the percent of the
// whole run, the rate and the current name, redrawn in place a few times a second on standard
// error. It draws nothing when standard error is not a terminal, so logs and pipes stay clean.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

namespace vd::ctxf {

class ProgressMeter {
 public:
  // `out` writes to `terminal`. `enabled`: that is a terminal and the user did not ask for quiet.
  // `afterEntryLine`: standard output is the same terminal, so the last line stays when the run
  // ends, completed, instead of being taken away.
  ProgressMeter(std::FILE* terminal, std::ostream& out, bool enabled, bool afterEntryLine);
  ~ProgressMeter();
  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;

  // The meter and its terminal as this process finds them.
  static ProgressMeter ForStandardError(bool quiet);

  void begin(std::uint64_t totalBytes);
  // The entry now being worked on (UTF-8).
  void entry(std::string_view name);
  void advance(std::uint64_t bytes);
  // Takes the line away before another message is printed (the next update draws it again).
  void clear();
  void finish();

  // The text of one update, without the control sequences around it.
  static std::string Line(std::uint64_t done, std::uint64_t total, double seconds,
                          std::string_view name);

 private:
  void draw(bool force);
  // Takes the line away from the start of the line on: by sequence where the terminal obeys
  // one, else with `columns` blanks.
  std::string erasure(std::size_t columns) const;

  std::FILE* terminal_;
  std::ostream& out_;
  bool sequences_;
  bool enabled_;
  bool afterEntryLine_;
  bool begun_ = false;
  bool shown_ = false;
  std::uint64_t total_ = 0;
  std::uint64_t done_ = 0;
  std::string name_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace vd::ctxf
