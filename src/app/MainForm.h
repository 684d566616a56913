// The main window: navigation bar, the seven pages, the start sequence behind the splash, the
// settings and looks, the exit question. MainForm.cpp wires it and runs the start, the searches,
// the navigation and the exit; its layout, its looks and settings and its everyday habits have a
// file of their own each, and the skinned frame is an object of its own.
#pragma once

#include <QKeySequence>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "app/AboutSheet.h"
#include "app/ApplicationTextSize.h"
#include "app/DirectoryService.h"
#include "app/Help.h"
#include "app/NavigationBar.h"
#include "app/Settings.h"
#include "app/SettingsSheet.h"
#include "app/Sheets.h"
#include "app/SkinnedFrame.h"
#include "app/SplashForm.h"
#include "app/TitleBar.h"
#include "app/WindowMemory.h"
#include "common/UserFacingError.h"

namespace vd::app {

// What the window works with, supplied by the entry point (or by a test).
struct FormServices {
  DirectoryService* directory = nullptr;
  SettingsStore* settings = nullptr;
  HelpOpener* help = nullptr;
  // Shows a loading failure and ends the application with status 1.
  std::function<void(const UserFacingError&)> loadFailed;
  // Ends the application after the exit question was answered Yes.
  std::function<void()> terminate;
  // The folder the help document is written into (the user's cache folder when empty).
  QString helpDirectory;
  // Asks where to save a list, suggesting a file name; empty when the user cancelled. The
  // desktop's own save dialog when not given.
  std::function<QString(QWidget* parent, const QString& suggested)> askSavePath;
};

// The key that does what clicking navigation item 0 to 7 does: Alt and the item's number.
QKeySequence NavigationShortcut(int item);

class TSingleForm final : public QWidget {
  Q_OBJECT
 public:
  explicit TSingleForm(FormServices services, QWidget* parent = nullptr);
  ~TSingleForm() override;

  void setSplash(TSplashForm* splash) { splash_ = splash; }

  // The start sequence and the page handlers, under the names the window's design gives them.
  void FormShow();
  void StartTimerTimer();
  void FormResize();
  void FlatSheetShow() { RunFlatSearch(); }
  void RunFlatSearch();
  void RunOrgSearch();
  void RunPhoneSearch();
  void RunCodesSearch();
  void FlatResultsColumnClick(int column);
  void OrgResultsColumnClick(int column);
  void ButtonBarItemClick(int item);
  void LayoutTimerTimer();

  void ShowSortColumns();

  // The everyday habits of a desktop directory (MainFormHabits.cpp).
  void setSaveDialog(std::function<QString(QWidget*, const QString&)> ask) {
    services_.askSavePath = std::move(ask);
  }
  void SaveList(SearchSheet* page);
  void SaveCurrentList();
  void BringToFront();
  // Text size in percent, one of TextSizes(); a step up or down the list, or back to 100.
  int textSize() const { return textSize_; }
  void SetTextSize(int percent);
  void StepTextSize(int steps);
  // An order remembered from last time, taken before anything is searched.
  void RestoreSortMode(SortedList list, int column);
  WindowMemory* memory() const { return memory_; }

  void ApplySettings();
  void SkinGroupChecked();
  void RussKbCheckClick();
  // The letter-matching check box: remembered, and the page's search runs again.
  void ExactYoCheckClick();

  // The orders of the two sortable lists; the directory keeps them.
  int flatSortMode() const { return services_.directory->SortMode(SortedList::Flat); }
  int orgSortMode() const { return services_.directory->SortMode(SortedList::Org); }

  // State, readable by tests.
  bool FApplyingSettings = false;
  bool FStarted = false;
  const Settings& settings() const { return settings_; }

  QTimer* StartTimer;
  QTimer* LayoutTimer;
  QStackedWidget* PageControl;
  SearchSheet* FlatSheet;
  SearchSheet* OrgSheet;
  SearchSheet* PhoneSheet;
  SearchSheet* CodesSheet;
  SettingsSheet* SettingsPage;
  Sheet* HelpSheet;
  AboutSheet* AboutPage;
  TitleBar* Caption;
  std::array<QToolButton*, 8> ButtonBarItems{};

  bool skinnedFrame() const { return frame_->frameless(); }
  bool rolledUp() const { return frame_->rolledUp(); }

 signals:
  // A column click chose a list's order.
  void sortModeChanged();
  void textSizeChanged();
  // The directory is loaded and the first search has run.
  void started();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  NavigationBar* BuildButtonBar();
  void BuildPages();
  void InstallHabits();
  void ApplyLook(std::uint32_t skinNum);
  void BuildFrameLayout();
  void ApplyFrameBorder();
  void ResizeToDesign();
  // True when the least size changed.
  bool UpdateMinimumSize();
  void KeepOnScreen();
  void FitContent();
  QSize DesignedMinimumSize() const;
  QMargins FrameMargins() const;
  void FitOnScreen();
  void ShowHelp();
  void EmptyFields(SearchSheet* page);
  std::string FieldText(const SearchSheet* page, std::size_t i) const;
  void ShowResults(SearchSheet* page, std::size_t count, bool capped);

  FormServices services_;
  QPalette platformPalette_;  // the desktop's, before the looks touch it
  Settings settings_;
  // The system switched the process's input layout to Russian at the last tick of LayoutTimer.
  bool systemLayoutRussian_ = false;
  TSplashForm* splash_ = nullptr;
  QWidget* body_;
  NavigationBar* buttonBar_;
  std::unique_ptr<SkinnedFrame> frame_;
  bool quitting_ = false;
  bool frameChecked_ = false;
  // Made before the window's widgets, so that it takes the designed font.
  ApplicationTextSize applicationText_;
  int textSize_ = 100;
  WindowMemory* memory_ = nullptr;
  class FocusRing* focusRing_ = nullptr;
  class Announcer* announcer_ = nullptr;
};

}  // namespace vd::app
