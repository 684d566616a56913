// What users of a desktop directory expect of the window beyond its own design: a menu on the
// result rows, saving a list, coming to the front when started again.
#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <algorithm>

#include "app/Announcer.h"
#include "app/CheckedButtonFocus.h"
#include "app/DialedNumber.h"
#include "app/ListExport.h"
#include "app/MainForm.h"
#include "app/ResultListMenu.h"
#include "app/UiText.h"
#include "platform/RunningCopy.h"

namespace vd::app {

namespace {

// The column whose text «Копировать номер» takes: the phone, or the dialing code.
constexpr int kPhoneColumn = 1;
constexpr int kCodeColumn = 3;

QString AskWithDialog(QWidget* parent, const QString& suggested) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileDialog::getSaveFileName(parent, ui::kSaveListCaption,
                                      folder.isEmpty() ? suggested : folder + u'/' + suggested,
                                      ui::kCsvFilter);
}

}  // namespace

void TSingleForm::InstallHabits() {
  if (!services_.askSavePath) services_.askSavePath = AskWithDialog;
  for (SearchSheet* page : {FlatSheet, OrgSheet, PhoneSheet, CodesSheet}) {
    const bool codes = page == CodesSheet;
    new ResultListMenu(page->view(), codes ? kCodeColumn : kPhoneColumn,
                       codes ? CodeAsDialed : PhoneAsDialed, [this, page] { SaveList(page); });
  }
  auto* save = new QAction(ui::kSaveList, this);
  save->setObjectName(QStringLiteral("SaveListShortcut"));
  save->setShortcut(QKeySequence::Save);
  save->setShortcutContext(Qt::WindowShortcut);
  connect(save, &QAction::triggered, this, &TSingleForm::SaveCurrentList);
  addAction(save);

  auto* help = new QAction(ui::kNavHelp, this);
  help->setObjectName(QStringLiteral("HelpShortcut"));
  help->setShortcut(QKeySequence::HelpContents);
  help->setShortcutContext(Qt::WindowShortcut);
  connect(help, &QAction::triggered, this, [this] { ButtonBarItemClick(5); });
  addAction(help);

  // A page without fields puts the keyboard on its first control whenever it comes up, at start
  // too: the look in use on the settings page, the site link on About.
  KeepTabOnCheckedButton(SettingsPage->skinButtons());
  connect(SettingsPage, &Sheet::shown, this,
          [this] { FocusCheckedButton(SettingsPage->skinButtons()); });
  connect(AboutPage, &Sheet::shown, this,
          [this] { AboutPage->link()->setFocus(Qt::OtherFocusReason); });

  // Back to typing from anywhere on a search page, its text selected to be typed over.
  auto* find = new QAction(this);
  find->setObjectName(QStringLiteral("FindShortcut"));
  find->setShortcuts({QKeySequence::Find, QKeySequence(Qt::Key_F3)});
  find->setShortcutContext(Qt::WindowShortcut);
  connect(find, &QAction::triggered, this, [this] {
    if (auto* page = qobject_cast<SearchSheet*>(PageControl->currentWidget())) {
      page->focusFirstField();
      page->fields().front()->selectAll();
    }
  });
  addAction(find);

  // Ctrl+= is Ctrl++ on keyboards where + needs Shift.
  const struct {
    QList<QKeySequence> keys;
    int steps;
  } sizes[] = {{{QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, 1},
               {{QKeySequence::ZoomOut}, -1},
               {{QKeySequence(Qt::CTRL | Qt::Key_0)}, 0}};
  for (const auto& size : sizes) {
    auto* action = new QAction(this);
    action->setShortcuts(size.keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, steps = size.steps] {
      StepTextSize(steps);
      // The keys change the size with nothing to see for a reader: it hears the new size.
      Announcer::Announce(this, ui::kTextSize + u' ' + SettingsPage->textSizeBox()->currentText());
    });
    addAction(action);
  }
  connect(SettingsPage->textSizeBox(), &QComboBox::activated, this,
          [this](int index) { SetTextSize(TextSizes().at(static_cast<std::size_t>(index))); });
}

void TSingleForm::SetTextSize(int percent) {
  const auto& sizes = TextSizes();
  const auto it = std::find(sizes.begin(), sizes.end(), percent);
  if (it == sizes.end()) return;
  // One change of the application's font reaches every widget, dialog, menu and tooltip. What is
  // measured in pixels of the design follows here: the places on the look-up pages, their rows and
  // columns, the navigation items' height and glyphs, and the help document's own sizes.
  applicationText_.Apply(percent);
  for (SearchSheet* page : {FlatSheet, OrgSheet, PhoneSheet, CodesSheet})
    page->followTextSize(percent);
  buttonBar_->followTextSize(percent);
  if (services_.help != nullptr) services_.help->followTextSize(percent);
  SettingsPage->textSizeBox()->setCurrentIndex(static_cast<int>(it - sizes.begin()));
  if (percent == textSize_) return;
  textSize_ = percent;
  FitContent();
  emit textSizeChanged();
}

void TSingleForm::FitContent() {
  // The parts of the window took other sizes: the window's least size follows (the window grows to
  // it where it was smaller), the window stays on the screen, and the layouts take the sizes in now
  // rather than at the next turn of the event loop.
  UpdateMinimumSize();
  KeepOnScreen();
  // A window not yet shown hears of its sizes only when it shows: its layouts take them in now.
  layout()->activate();
  body_->layout()->activate();
  buttonBar_->PlaceItems();
  FormResize();
}

void TSingleForm::StepTextSize(int steps) {
  const auto& sizes = TextSizes();
  if (steps == 0) {
    SetTextSize(kFirstTextSize);
    return;
  }
  const auto at = std::find(sizes.begin(), sizes.end(), textSize_) - sizes.begin();
  const auto to = std::clamp<std::ptrdiff_t>(at + steps, 0, std::ssize(sizes) - 1);
  SetTextSize(sizes[static_cast<std::size_t>(to)]);
}

void TSingleForm::RestoreSortMode(SortedList list, int column) {
  services_.directory->SetSortMode(list, column);
  ShowSortColumns();
}

void TSingleForm::SaveCurrentList() {
  if (auto* page = qobject_cast<SearchSheet*>(PageControl->currentWidget())) SaveList(page);
}

void TSingleForm::SaveList(SearchSheet* page) {
  QString path = services_.askSavePath(this, page->headLabel()->text() + QStringLiteral(".csv"));
  if (path.isEmpty()) return;
  const QString why = SaveFileReplacing(path, ListAsCsv(*page->view()));
  if (why.isEmpty()) return;
  QMessageBox box(QMessageBox::Warning, ui::kSaveFailedCaption, ui::kSaveFailed.arg(path, why),
                  QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("SaveFailed"));
  box.exec();
}

void TSingleForm::BringToFront() {
  if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
  TakeForeground(reinterpret_cast<void*>(window()->winId()));
}

}  // namespace vd::app
