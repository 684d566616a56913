// The window's text size as one change of the application's font. Every widget, dialog, menu and
// tooltip the program opens takes its font from the application, so they all follow it without
// being told; the looks' style sheets are made to pass fonts on to children as plain widgets do.
#pragma once

#include <QFont>

namespace vd::app {

// The search fields' face: Arial, as large against the window's text as 14 pixels against 11.
QFont FieldFontFor(const QFont& text);

class ApplicationTextSize {
 public:
  // The application's font now is the font at 100 %.
  ApplicationTextSize();
  // Puts the 100 % font back: the next window starts from the designed size.
  ~ApplicationTextSize();
  ApplicationTextSize(const ApplicationTextSize&) = delete;
  ApplicationTextSize& operator=(const ApplicationTextSize&) = delete;

  void Apply(int percent);
  int percent() const { return percent_; }

 private:
  QFont designed_;
  int percent_ = 100;
};

}  // namespace vd::app
