#include "app/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <new>

#include "app/FocusRing.h"
#include "app/Looks.h"
#include "app/NavigationBar.h"
#include "app/ReadablePalette.h"
#include "app/ScreenFit.h"
#include "app/UiText.h"
#include "common/Cp1251.h"
#include "common/FatalError.h"
#include "directory/ResultList.h"
#include "platform/KeyboardLayout.h"

namespace vd::app {

namespace {

constexpr int kBorder = 5;  // the resize border the skinned looks draw around the window
constexpr int kClientWidth = 761;
constexpr int kClientHeight = 501;
constexpr int kMinWidth = 770;
constexpr int kMinHeight = 350;

// What the narrow fields must show whole: a number in its usual form, and initials with their
// full stops and blank, in the widest letters. The initials and phone fields reach as far as the
// next caption allows.
const QString kLongestPhone = QStringLiteral("0-00-00");
const QString kLongestInitials = QStringLiteral("Ж. Ж.");
// A long surname of twelve letters, which the surname field shows whole beside its clear button.
const QString kLongSurname = QStringLiteral("КОНСТАНТИНОВ");

enum Page { kFlat, kOrg, kPhone, kCodes, kSettings, kHelp, kAbout };

SearchPageSpec FlatSpec() {
  return {
      QStringLiteral("FlatSheet"),
      QStringLiteral("FlatHeadLabel"),
      ui::kHeadFlat,
      QStringLiteral("FlatResPanel"),
      QStringLiteral("FlatResults"),
      {{QStringLiteral("FlatSur"), QStringLiteral("Фамилия :"), 8, 69, 92, 30, {}, kLongSurname},
       {QStringLiteral("FlatIni"), QStringLiteral("Инициалы :"), 176, 241, 46, 5, kLongestInitials},
       {QStringLiteral("FlatPhone"), QStringLiteral("Телефон :"), 291, 350, 50, 10, kLongestPhone},
       {QStringLiteral("FlatAdr"), QStringLiteral("Адрес :"), 404, 448, 153, 50}},
      {{QStringLiteral("№ п/п"), 65},
       {QStringLiteral("Телефон"), 65},
       {QStringLiteral("Ф.И.О."), 200},
       {QStringLiteral("Адрес"), 450}},
      true,
      {1, 2}};
}

SearchPageSpec OrgSpec() {
  return {
      QStringLiteral("OrgSheet"),
      QStringLiteral("OrgHeadLabel"),
      ui::kHeadOrg,
      QStringLiteral("OrgResPanel"),
      QStringLiteral("OrgResults"),
      {{QStringLiteral("OrgName"), QStringLiteral("Организация:"), 8, 85, 100, 50},
       {QStringLiteral("OrgDep"), QStringLiteral("Отдел:"), 192, 233, 76, 50},
       {QStringLiteral("OrgPhone"), QStringLiteral("Телефон:"), 319, 374, 50, 10, kLongestPhone},
       {QStringLiteral("OrgAddr"), QStringLiteral("Адрес :"), 428, 472, 129, 50}},
      {{QStringLiteral("№ п/п"), 65},
       {QStringLiteral("Телефон"), 65},
       {QStringLiteral("Организация"), 180},
       {QStringLiteral("Отдел"), 80},
       {QStringLiteral("Адрес"), 450}},
      true,
      {1, 2}};
}

SearchPageSpec PhoneSpec() {
  return {
      QStringLiteral("PhoneSheet"),
      QStringLiteral("PhoneHeadLabel"),
      ui::kHeadPhone,
      QStringLiteral("PhoneResPanel"),
      QStringLiteral("PhoneResults"),
      {{QStringLiteral("PhonePhone"), QStringLiteral("Телефон:"), 8, 63, 60, 10, kLongestPhone}},
      {{QStringLiteral("№ п/п"), 65},
       {QStringLiteral("Телефон"), 65},
       {QStringLiteral("Ф.И.О. / Организация (Отдел)"), 260},
       {QStringLiteral("Адрес"), 450}},
      false,
      {1, 2}};
}

SearchPageSpec CodesSpec() {
  return {QStringLiteral("CodesSheet"),
          QStringLiteral("CodesHeadLabel"),
          ui::kHeadCodes,
          QStringLiteral("CodesResPanel"),
          QStringLiteral("CodesResults"),
          {{QStringLiteral("CodesTown"), QStringLiteral("Город:"), 8, 47, 554, 50}},
          {{QStringLiteral("№ п/п"), 65},
           {QStringLiteral("Область"), 140},
           {QStringLiteral("Нас. пункт"), 180},
           {QStringLiteral("Код"), 240}},
          true,
          {3}};
}

}  // namespace

QKeySequence NavigationShortcut(int item) {
  if (item < 0 || item >= 8) return {};
  return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(Qt::Key_1 + item)));
}

TSingleForm::TSingleForm(FormServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), platformPalette_(QApplication::palette()) {
  setObjectName(QStringLiteral("SingleForm"));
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
    if (rolledUp_) {
      ToggleRollUp();
    } else {
      showNormal();
    }
  });
  connect(Caption, &TitleBar::rollUpRequested, this, &TSingleForm::ToggleRollUp);
  connect(Caption, &TitleBar::closeRequested, this, &QWidget::close);

  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("Body"));
  buttonBar_ = BuildButtonBar();
  PageControl = new QStackedWidget(body_);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  BuildPages();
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
  SetSkinnedFrame(settings_.SkinNum != kPlainLook);
  const int extraW = frameless_ ? 2 * kBorder : 0;
  const int extraH = frameless_ ? 2 * kBorder + Caption->height() : 0;
  resize(kClientWidth + extraW, kClientHeight + extraH);
  UpdateMinimumSize();
  FitOnScreen();
  PlaceChildren();
  FormResize();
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
  FlatSheet = new SearchPage(FlatSpec(), [dir](std::size_t r) { return dir->FlatRow(r); });
  OrgSheet = new SearchPage(OrgSpec(), [dir](std::size_t r) { return dir->OrgRow(r); });
  PhoneSheet = new SearchPage(PhoneSpec(), [dir](std::size_t r) { return dir->PhoneRow(r); });
  CodesSheet = new SearchPage(CodesSpec(), [dir](std::size_t r) { return dir->CodesRow(r); });
  SettingsPage = new SettingsSheet;
  HelpSheet = new Sheet(QStringLiteral("HelpSheet"));
  AboutPage = new AboutSheet;
  for (QWidget* page : std::initializer_list<QWidget*>{FlatSheet, OrgSheet, PhoneSheet, CodesSheet,
                                                       SettingsPage, HelpSheet, AboutPage})
    PageControl->addWidget(page);
  PageControl->setCurrentIndex(kFlat);

  const auto wire = [this](SearchPage* page, void (TSingleForm::*run)()) {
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
  connect(FlatSheet, &SearchPage::columnClicked, this, &TSingleForm::FlatResultsColumnClick);
  connect(OrgSheet, &SearchPage::columnClicked, this, &TSingleForm::OrgResultsColumnClick);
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
  if (!event->spontaneous() && !switchingFrame_) FormShow();
  // The system's frame is known only once the window manager has put it around the window.
  if (!frameless_ && !frameChecked_) {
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

std::string TSingleForm::FieldText(const SearchPage* page, std::size_t i) const {
  // The fields admit only characters of the directory's code page, so the conversion holds.
  return Utf8ToCp1251(page->fields()[i]->text().toStdString()).value_or(std::string());
}

void TSingleForm::ShowResults(SearchPage* page, std::size_t count, bool capped) {
  page->model()->RefreshList(count);
  page->showCount(count, capped);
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

void TSingleForm::EmptyFields(SearchPage* page) {
  // A field that is already empty raises no change and runs no search.
  for (SearchEdit* edit : page->fields())
    if (!edit->text().isEmpty()) edit->clear();
}

void TSingleForm::ButtonBarItemClick(int item) {
  SearchPage* searchPages[] = {FlatSheet, OrgSheet, PhoneSheet, CodesSheet};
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

// ---- layout
// --------------------------------------------------------------------------------------

void TSingleForm::FormResize() {
  auto* page = qobject_cast<Sheet*>(PageControl->currentWidget());
  if (page != nullptr) page->Layout(PageControl->width(), PageControl->height());
}

void TSingleForm::PlaceChildren() {
  const int b = frameless_ ? kBorder : 0;
  int top = b;
  if (frameless_) {
    Caption->setGeometry(b, b, std::max(0, width() - 2 * b), Caption->height());
    top += Caption->height();
  }
  const int bodyW = std::max(0, width() - 2 * b);
  const int bodyH = std::max(0, height() - top - b);
  body_->setGeometry(b, top, bodyW, bodyH);
  const int barW = buttonBar_->barWidth();
  buttonBar_->setGeometry(0, 0, barW, bodyH);
  buttonBar_->PlaceItems();
  PageControl->setGeometry(barW, 0, std::max(0, bodyW - barW), bodyH);
}

void TSingleForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceChildren();
  FormResize();
}

QSize TSingleForm::DesignedMinimumSize() const {
  // Every navigation item stays in view with a glyph one can make out, and the settings show their
  // texts whole, whatever the text size.
  const int navHeight = buttonBar_->neededHeight();
  const int contentWidth = buttonBar_->barWidth() + SettingsPage->neededWidth();
  if (frameless_)
    return {std::max(kMinWidth, contentWidth + 2 * kBorder),
            std::max(kMinHeight, navHeight + Caption->height() + 2 * kBorder)};
  // The system draws the frame: the client may be as much smaller as the frame is thick, but never
  // so large that the first size would be refused.
  const QMargins m = FrameMargins();
  return {std::max(std::min(kMinWidth - m.left() - m.right(), kClientWidth), contentWidth),
          std::max(std::min(kMinHeight - m.top() - m.bottom(), kClientHeight), navHeight)};
}

QMargins TSingleForm::FrameMargins() const {
  if (frameless_ || windowHandle() == nullptr) return {};
  return windowHandle()->frameMargins();
}

void TSingleForm::UpdateMinimumSize() {
  if (rolledUp_) return;
  QSize minimum = DesignedMinimumSize();
  if (const QScreen* screen = this->screen())
    minimum = PlaceOnScreen(screen->availableGeometry(), size(), minimum, FrameMargins()).minimum;
  setMinimumSize(minimum);
}

void TSingleForm::FitOnScreen() {
  const QScreen* screen = this->screen();
  if (screen == nullptr) return;
  const WindowPlacement place =
      PlaceOnScreen(screen->availableGeometry(), size(), DesignedMinimumSize(), FrameMargins());
  setMinimumSize(place.minimum);
  setGeometry(place.geometry);
}

// ---- the skinned frame
// ---------------------------------------------------------------------------

void TSingleForm::SetSkinnedFrame(bool skinned) {
  if (skinned == frameless_ && Caption->isHidden() == !skinned) return;
  if (!skinned && rolledUp_) ToggleRollUp();
  const bool wasVisible = isVisible();
  // The pages keep their place on the screen; only the frame around them changes.
  const QRect bodyOnScreen(body_->mapToGlobal(QPoint(0, 0)), body_->size());
  switchingFrame_ = true;
  setWindowFlag(Qt::FramelessWindowHint, skinned);
  frameless_ = skinned;
  Caption->setVisible(skinned);
  if (wasVisible) {
    const QRect target =
        skinned ? bodyOnScreen.adjusted(-kBorder, -kBorder - Caption->height(), kBorder, kBorder)
                : bodyOnScreen;
    setMinimumSize(0, 0);
    setGeometry(target);
    show();
    activateWindow();
    // Hiding the window made the application forget its active window, while the window system
    // kept the focus on it and so reports no change when it is shown again; an application with no
    // active window shows no hints.
    if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this) {
      QT_WARNING_PUSH
      QT_WARNING_DISABLE_DEPRECATED
      QApplication::setActiveWindow(this);
      QT_WARNING_POP
    }
  }
  switchingFrame_ = false;
  UpdateMinimumSize();
  PlaceChildren();
  FormResize();
}

void TSingleForm::ToggleRollUp() {
  if (!rolledUp_) {
    if (!frameless_ || isMaximized()) return;
    heightBeforeRollUp_ = height();
    rolledUp_ = true;
    setMinimumSize(minimumWidth(), Caption->height() + 2 * kBorder);
    resize(width(), Caption->height() + 2 * kBorder);
  } else {
    rolledUp_ = false;
    UpdateMinimumSize();
    resize(width(), std::max(heightBeforeRollUp_, minimumHeight()));
  }
  Caption->UpdateButtons(isMaximized(), rolledUp_);
}

void TSingleForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) Caption->UpdateButtons(isMaximized(), rolledUp_);
}

Qt::Edges TSingleForm::EdgesAt(QPoint pos) const {
  Qt::Edges edges;
  if (!frameless_ || isMaximized()) return edges;
  if (pos.x() < kBorder) edges |= Qt::LeftEdge;
  if (pos.x() >= width() - kBorder) edges |= Qt::RightEdge;
  if (pos.y() < kBorder) edges |= Qt::TopEdge;
  if (pos.y() >= height() - kBorder && !rolledUp_) edges |= Qt::BottomEdge;
  return edges;
}

void TSingleForm::mousePressEvent(QMouseEvent* event) {
  const Qt::Edges edges = EdgesAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && edges && windowHandle() != nullptr) {
    windowHandle()->startSystemResize(edges);
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void TSingleForm::mouseMoveEvent(QMouseEvent* event) {
  const Qt::Edges e = EdgesAt(event->position().toPoint());
  if (e == (Qt::LeftEdge | Qt::TopEdge) || e == (Qt::RightEdge | Qt::BottomEdge)) {
    setCursor(Qt::SizeFDiagCursor);
  } else if (e == (Qt::RightEdge | Qt::TopEdge) || e == (Qt::LeftEdge | Qt::BottomEdge)) {
    setCursor(Qt::SizeBDiagCursor);
  } else if (e & (Qt::LeftEdge | Qt::RightEdge)) {
    setCursor(Qt::SizeHorCursor);
  } else if (e & (Qt::TopEdge | Qt::BottomEdge)) {
    setCursor(Qt::SizeVerCursor);
  } else {
    unsetCursor();
  }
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

// ---- settings
// ------------------------------------------------------------------------------------

void TSingleForm::ApplyLook(std::uint32_t skinNum) {
  qApp->setPalette(ReadablePalette(platformPalette_));
  qApp->setStyleSheet(SkinStyleSheet(skinNum));
  const bool skinned = skinNum != kPlainLook;
  if (!isVisible()) {
    SetSkinnedFrame(skinned);
  } else if (skinned != frameless_) {
    // Re-creating the window inside the click that asked for it would pull the window from under
    // the mouse; it happens as soon as that click is over.
    QMetaObject::invokeMethod(
        this, [this] { SetSkinnedFrame(settings_.SkinNum != kPlainLook); }, Qt::QueuedConnection);
  }
  Caption->UpdateButtons(isMaximized(), rolledUp_);
}

void TSingleForm::ApplySettings() {
  FApplyingSettings = true;
  ApplyLook(settings_.SkinNum);
  SettingsPage->setItemIndex(static_cast<int>(settings_.SkinNum) - 1);
  SettingsPage->russKbCheck()->setChecked(settings_.RussianKb != 0);
  SaveSettings(*services_.settings, settings_);
  FApplyingSettings = false;
}

void TSingleForm::SkinGroupChecked() {
  if (FApplyingSettings) return;
  settings_.SkinNum = static_cast<std::uint32_t>(SettingsPage->itemIndex() + 1);
  ApplySettings();
}

void TSingleForm::RussKbCheckClick() {
  if (FApplyingSettings) return;
  settings_.RussianKb = SettingsPage->russKbCheck()->isChecked() ? 1 : 0;
  ApplySettings();
}

void TSingleForm::ExactYoCheckClick() {
  const std::uint32_t exact = SettingsPage->exactYoCheck()->isChecked() ? 1 : 0;
  if (exact == settings_.ExactYo) return;
  settings_.ExactYo = exact;
  services_.settings->WriteDword(kExactYoValue, exact);
  // The look-up pages search again when they are next shown; the open page is this one.
  services_.directory->SetExactLetters(exact != 0);
}

void TSingleForm::LayoutTimerTimer() {
  if (settings_.RussianKb == 0) return;
  // Where no layout belongs to a process, the search fields translate keys themselves.
  systemLayoutRussian_ = ActivateRussianKeyboardLayout();
}

void ShowLoadFailure(const UserFacingError& error) {
  QMessageBox box(error.icon() == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                  QString::fromStdString(error.caption()), QString::fromStdString(error.what()),
                  QMessageBox::Ok);
  box.setObjectName(QStringLiteral("LoadFailure"));
  if (error.topMost()) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.exec();
}

}  // namespace vd::app
