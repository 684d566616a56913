#include "app/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <new>
#include <optional>

#include "app/Announcer.h"
#include "app/FocusRing.h"
#include "app/LoadFailure.h"
#include "app/Looks.h"
#include "app/NavigationBar.h"
#include "app/PageLayouts.h"
#include "app/PlainPanelRole.h"
#include "app/UiText.h"
#include "common/Cp1251.h"
#include "common/FatalError.h"
#include "directory/ResultList.h"

namespace vd::app {

namespace {

enum Page { kFlat, kOrg, kPhone, kCodes, kSettings, kHelp, kAbout };

}  // namespace

QKeySequence NavigationShortcut(int item) {
  if (item < 0 || item >= 8) return {};
  return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(Qt::Key_1 + item)));
}

TSingleForm::TSingleForm(FormServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), platformPalette_(QApplication::palette()) {
  setObjectName(QStringLiteral("SingleForm"));
  // Before any panel is built: a reader caches the role it first reads.
  InstallPlainPanelRole();
  // Task bars and window switchers show the name itself; the padding is the caption bar's drawing.
  setWindowTitle(ui::kAppTitle);
  setWindowIcon(WindowIcon());
  setMouseTracking(true);
  if (!services_.terminate) services_.terminate = [] { QCoreApplication::quit(); };
  if (!services_.loadFailed) {
    services_.loadFailed = [](const UserFacingError& error) {
      ShowLoadFailure(error);
      QCoreApplication::exit(1);
    };
  }

  Caption = new TitleBar(this);
  Caption->setCaption(ui::kCaption);
  connect(Caption, &TitleBar::minimiseRequested, this, &QWidget::showMinimized);
  connect(Caption, &TitleBar::maximiseRequested, this, &QWidget::showMaximized);
  connect(Caption, &TitleBar::restoreRequested, this, [this] {
    if (frame_->rolledUp()) {
      frame_->ToggleRollUp();
    } else {
      showNormal();
    }
  });
  connect(Caption, &TitleBar::rollUpRequested, this, [this] { frame_->ToggleRollUp(); });
  connect(Caption, &TitleBar::closeRequested, this, &QWidget::close);

  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("Body"));
  SkinnedFrame::WindowHooks frameHooks;
  frameHooks.updateMinimumSize = [this] { UpdateMinimumSize(); };
  frameHooks.relayout = [this] { ApplyFrameBorder(); };
  frame_ = std::make_unique<SkinnedFrame>(this, Caption, body_, std::move(frameHooks));
  buttonBar_ = BuildButtonBar();
  PageControl = new QStackedWidget(body_);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  BuildPages();
  BuildFrameLayout();
  announcer_ = new Announcer(this);
  InstallHabits();

  StartTimer = new QTimer(this);
  StartTimer->setObjectName(QStringLiteral("StartTimer"));
  StartTimer->setInterval(300);
  StartTimer->setSingleShot(true);
  connect(StartTimer, &QTimer::timeout, this, &TSingleForm::StartTimerTimer);
  LayoutTimer = new QTimer(this);
  LayoutTimer->setObjectName(QStringLiteral("LayoutTimer"));
  LayoutTimer->setInterval(100);
  connect(LayoutTimer, &QTimer::timeout, this, &TSingleForm::LayoutTimerTimer);

  settings_ = LoadSettings(*services_.settings);
  services_.directory->SetExactLetters(settings_.ExactYo != 0);
  SettingsPage->exactYoCheck()->setChecked(settings_.ExactYo != 0);
  FApplyingSettings = false;
  FStarted = false;

  // The frame that the saved look wants is in place before the first showing, so that applying the
  // look then does not have to re-create the window.
  frame_->SetSkinned(settings_.SkinNum != kPlainLook);
  ResizeToDesign();
  UpdateMinimumSize();
  FitOnScreen();
  // A window not yet shown hears of its size only when it shows; its parts take their places now.
  layout()->invalidate();
  FitContent();
  memory_ = new WindowMemory(this, *services_.settings);
  memory_->Restore();
  focusRing_ = new FocusRing(this);
}

TSingleForm::~TSingleForm() {
  // A change made just before the window goes is still worth keeping; the lists it reads go with
  // the window's children, so now is the last moment.
  memory_->Flush();
}

NavigationBar* TSingleForm::BuildButtonBar() {
  auto* nav = new NavigationBar(body_);
  QWidget* bar = nav->items();
  const QString texts[] = {ui::kNavFlat,     ui::kNavOrg,  ui::kNavPhone, ui::kNavCodes,
                           ui::kNavSettings, ui::kNavHelp, ui::kNavAbout, ui::kNavExit};
  for (int i = 0; i < 8; ++i) {
    auto* item = new NavigationItem(bar);
    item->setObjectName(QStringLiteral("ButtonBarItem%1").arg(i));
    item->setText(texts[i]);
    item->setIcon(NavigationIcon(i));
    item->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    item->setAutoRaise(true);
    item->setCheckable(i != 5 && i != 7);
    nav->addItem(item);
    connect(item, &QToolButton::clicked, this, [this, i] { ButtonBarItemClick(i); });
    ButtonBarItems[static_cast<std::size_t>(i)] = item;

    // Besides Tab, the keyboard reaches the items through Alt and the item's number, which no
    // field uses for editing.
    const QKeySequence keys = NavigationShortcut(i);
    auto* action = new QAction(texts[i], this);
    action->setObjectName(QStringLiteral("ButtonBarShortcut%1").arg(i));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, i] { ButtonBarItemClick(i); });
    addAction(action);
    item->setToolTip(
        QStringLiteral("%1 (%2)").arg(texts[i], keys.toString(QKeySequence::NativeText)));
  }
  ButtonBarItems[0]->setChecked(true);
  return nav;
}

void TSingleForm::BuildPages() {
  DirectoryService* dir = services_.directory;
  FlatSheet = new SearchSheet(FlatSpec(), [dir](std::size_t r) { return dir->FlatRow(r); });
  OrgSheet = new SearchSheet(OrgSpec(), [dir](std::size_t r) { return dir->OrgRow(r); });
  PhoneSheet = new SearchSheet(PhoneSpec(), [dir](std::size_t r) { return dir->PhoneRow(r); });
  CodesSheet = new SearchSheet(CodesSpec(), [dir](std::size_t r) { return dir->CodesRow(r); });
  SettingsPage = new SettingsSheet;
  HelpSheet = new Sheet(QStringLiteral("HelpSheet"));
  AboutPage = new AboutSheet;
  for (QWidget* page : std::initializer_list<QWidget*>{FlatSheet, OrgSheet, PhoneSheet, CodesSheet,
                                                       SettingsPage, HelpSheet, AboutPage})
    PageControl->addWidget(page);
  PageControl->setCurrentIndex(kFlat);

  const auto wire = [this](SearchSheet* page, void (TSingleForm::*run)()) {
    for (SearchEdit* edit : page->fields()) {
      connect(edit, &QLineEdit::textChanged, this, run);
      // Only while the system's own layout could not be switched: it already types Russian.
      edit->setRussianKeyboard(
          [this] { return settings_.RussianKb != 0 && !systemLayoutRussian_; });
    }
    connect(page, &Sheet::shown, this, run);
  };
  wire(FlatSheet, &TSingleForm::RunFlatSearch);
  wire(OrgSheet, &TSingleForm::RunOrgSearch);
  wire(PhoneSheet, &TSingleForm::RunPhoneSearch);
  wire(CodesSheet, &TSingleForm::RunCodesSearch);
  connect(FlatSheet, &SearchSheet::columnClicked, this, &TSingleForm::FlatResultsColumnClick);
  connect(OrgSheet, &SearchSheet::columnClicked, this, &TSingleForm::OrgResultsColumnClick);
  ShowSortColumns();

  connect(SettingsPage->skinButtons(), &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) SkinGroupChecked();
  });
  connect(SettingsPage->russKbCheck(), &QCheckBox::toggled, this, &TSingleForm::RussKbCheckClick);
  connect(SettingsPage->exactYoCheck(), &QCheckBox::toggled, this, &TSingleForm::ExactYoCheckClick);
}

// ---- start sequence
// ------------------------------------------------------------------------------

void TSingleForm::FormShow() {
  if (!FStarted) {
    ApplySettings();
    // The look's borders and padding change what the bars and the settings need; the window
    // system has placed the window by the time the queued call runs.
    FitContent();
    QTimer::singleShot(0, this, &TSingleForm::FitContent);
    StartTimer->start();
  } else {
    LayoutTimer->start();
    if (splash_ != nullptr) AboutPage->logo()->setPixmap(splash_->logo());
  }
}

void TSingleForm::StartTimerTimer() {
  StartTimer->stop();
  if (splash_ != nullptr) splash_->ShowAndPaint();
  // The splash stays on top of every window, so it goes before any box of the load can show.
  try {
    services_.directory->LoadDatabase();
  } catch (const UserFacingError& error) {
    if (splash_ != nullptr) splash_->hide();
    services_.loadFailed(error);
    return;
  } catch (const std::bad_alloc&) {
    if (splash_ != nullptr) splash_->hide();
    services_.loadFailed(FatalError(FatalCode::MemoryAllocation));
    return;
  }
  if (splash_ != nullptr) splash_->hide();
  if (const std::optional<Edition> edition = services_.directory->CarriedEdition()) {
    AboutPage->setEdition(QString::fromStdString(edition->town),
                          QString::fromStdString(edition->number));
  }
  FStarted = true;
  StartTimer->stop();
  FormShow();
  FlatSheetShow();
  emit started();
}

void TSingleForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  UpdateMinimumSize();
  // Restoring from the task bar and re-creating the frame for another look are not showings.
  if (!event->spontaneous() && !frame_->switching()) FormShow();
  // The system's frame is known only once the window manager has put it around the window.
  if (!frame_->frameless() && !frameChecked_) {
    frameChecked_ = true;
    QTimer::singleShot(250, this, [this] {
      const QScreen* screen = this->screen();
      if (screen != nullptr && !screen->availableGeometry().contains(frameGeometry()))
        FitOnScreen();
    });
  }
}

// ---- searches
// ------------------------------------------------------------------------------------

std::string TSingleForm::FieldText(const SearchSheet* page, std::size_t i) const {
  // The fields admit only characters of the directory's code page, so the conversion holds.
  return Utf8ToCp1251(page->fields()[i]->text().toStdString()).value_or(std::string());
}

void TSingleForm::ShowResults(SearchSheet* page, std::size_t count, bool capped) {
  page->model()->RefreshList(count);
  // Before the directory is loaded an empty list means nothing: it neither shows nor says a count.
  if (!FStarted) return;
  page->showCount(count, capped);
  // The count is said once the user pauses, not on every letter; for the page in view only.
  if (page == PageControl->currentWidget())
    announcer_->sayAfterPause(page->view()->accessibleDescription());
}

void TSingleForm::RunFlatSearch() {
  const FlatFields fields{FieldText(FlatSheet, 0), FieldText(FlatSheet, 1), FieldText(FlatSheet, 2),
                          FieldText(FlatSheet, 3)};
  ShowResults(FlatSheet, services_.directory->RunFlatSearch(fields), false);
}

void TSingleForm::RunOrgSearch() {
  const OrgFields fields{FieldText(OrgSheet, 0), FieldText(OrgSheet, 1), FieldText(OrgSheet, 2),
                         FieldText(OrgSheet, 3)};
  ShowResults(OrgSheet, services_.directory->RunOrgSearch(fields), false);
}

void TSingleForm::RunPhoneSearch() {
  const std::size_t count = services_.directory->RunPhoneSearch(FieldText(PhoneSheet, 0));
  ShowResults(PhoneSheet, count, count >= PhoneSearchCap);
}

void TSingleForm::RunCodesSearch() {
  ShowResults(CodesSheet, services_.directory->RunCodesSearch(FieldText(CodesSheet, 0)), false);
}

void TSingleForm::ShowSortColumns() {
  FlatSheet->showSortColumn(flatSortMode());
  OrgSheet->showSortColumn(orgSortMode());
  PhoneSheet->showSortColumn(-1);
  CodesSheet->showSortColumn(-1);
}

void TSingleForm::FlatResultsColumnClick(int column) {
  // The running number and the address sort nothing; the directory says which columns do.
  if (services_.directory->SetSortMode(SortedList::Flat, column)) {
    RunFlatSearch();
    emit sortModeChanged();
  }
  ShowSortColumns();
}

void TSingleForm::OrgResultsColumnClick(int column) {
  if (services_.directory->SetSortMode(SortedList::Org, column)) {
    RunOrgSearch();
    emit sortModeChanged();
  }
  ShowSortColumns();
}

// ---- navigation
// ----------------------------------------------------------------------------------

void TSingleForm::EmptyFields(SearchSheet* page) {
  // A field that is already empty raises no change and runs no search.
  for (SearchEdit* edit : page->fields())
    if (!edit->text().isEmpty()) edit->clear();
}

void TSingleForm::ButtonBarItemClick(int item) {
  SearchSheet* searchPages[] = {FlatSheet, OrgSheet, PhoneSheet, CodesSheet};
  switch (item) {
    case 0:
    case 1:
    case 2:
    case 3:
      EmptyFields(searchPages[item]);
      PageControl->setCurrentIndex(item);
      // The page was showing already when its own item was chosen again: no show, same focus.
      searchPages[item]->focusFirstField();
      break;
    case 4:
      PageControl->setCurrentIndex(kSettings);
      break;
    case 5:
      ShowHelp();
      return;
    case 6:
      PageControl->setCurrentIndex(kAbout);
      break;
    case 7:
      close();
      return;
    default:
      return;
  }
  ButtonBarItems[static_cast<std::size_t>(item)]->setChecked(true);
  for (int i = 0; i < 8; ++i)
    if (i != item) ButtonBarItems[static_cast<std::size_t>(i)]->setChecked(false);
  FormResize();
}

void TSingleForm::ShowHelp() {
  const QString dir = services_.helpDirectory.isEmpty() ? HelpDirectory() : services_.helpDirectory;
  const QString path = WriteHelpFile(services_.directory->HelpImage(), dir);
  if (path.isEmpty() || services_.help == nullptr) return;
  services_.help->Open(path);
}

// ---- the skinned frame
// ---------------------------------------------------------------------------

void TSingleForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange)
    Caption->UpdateButtons(isMaximized(), frame_->rolledUp());
}

void TSingleForm::mousePressEvent(QMouseEvent* event) {
  if (frame_->StartEdgeResize(event)) return;
  QWidget::mousePressEvent(event);
}

void TSingleForm::mouseMoveEvent(QMouseEvent* event) {
  frame_->ShowEdgeCursor(event->position().toPoint());
  QWidget::mouseMoveEvent(event);
}

// ---- exit
// ----------------------------------------------------------------------------------------

void TSingleForm::closeEvent(QCloseEvent* event) {
  if (quitting_) {
    event->accept();
    return;
  }
  QMessageBox box(QMessageBox::Question, ui::kConfirmCaption, ui::kExitQuestion,
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName(QStringLiteral("SkinMsg"));
  box.button(QMessageBox::Yes)->setText(ui::kYes);
  box.button(QMessageBox::No)->setText(ui::kNo);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);
  if (box.exec() != QMessageBox::Yes) {
    event->ignore();
    return;
  }
  quitting_ = true;
  event->accept();
  services_.terminate();
}

}  // namespace vd::app
