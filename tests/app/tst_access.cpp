// The window for keyboard and screen-reader users: where the focus lands, what Tab reaches, the
// way from a field into its list, the focus ring, and the name and role of every control as an
// assistive technology reads them from the accessibility tree.
#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ColourContrast.h"
#include "FakeDirectory.h"
#include "MinimalPlatform.h"
#include "WindowTestHelpers.h"
#include "app/Announcer.h"
#include "app/FocusRing.h"
#include "app/LinkLabel.h"
#include "app/NavigationBar.h"
#include "app/QtTranslations.h"
#include "app/ResultCount.h"
#include "app/ResultView.h"
#include "support/Locations.h"

using namespace vd::app;
using namespace vd::app::test;

namespace {

constexpr int kLooks = 5;
// Pages the navigation shows: the four look-ups, the settings and the about page.
constexpr int kShownPages[] = {0, 1, 2, 3, 4, 6};

std::unique_ptr<Harness> StartedIn(int look) {
  auto h = std::make_unique<Harness>(
      std::map<std::string, std::uint32_t>{{"SkinNum", std::uint32_t(look)}, {"RussianKb", 0}});
  h->Start();
  h->form->activateWindow();
  return h;
}

// The role a screen reader must hear for a control of this kind.
QAccessible::Role ExpectedRole(QWidget* w) {
  if (qobject_cast<QLineEdit*>(w)) return QAccessible::EditableText;
  if (qobject_cast<QCheckBox*>(w)) return QAccessible::CheckBox;
  if (qobject_cast<QRadioButton*>(w)) return QAccessible::RadioButton;
  if (qobject_cast<QComboBox*>(w)) return QAccessible::ComboBox;
  if (qobject_cast<QTableView*>(w)) return QAccessible::Table;
  if (auto* item = qobject_cast<NavigationItem*>(w))
    return item->isCheckable() ? QAccessible::PageTab : QAccessible::Button;
  if (qobject_cast<QAbstractButton*>(w)) return QAccessible::Button;
  if (qobject_cast<QLabel*>(w)) return QAccessible::Link;  // the only label that takes focus
  return QAccessible::NoRole;
}

// Walks the accessibility tree below `iface` and reports every control a user can reach (focusable
// and shown) that has no name or not the role its kind needs.
void CollectFaults(QAccessibleInterface* iface, QStringList& faults, int depth = 0) {
  if (iface == nullptr || depth > 40) return;
  const QAccessible::State state = iface->state();
  auto* w = qobject_cast<QWidget*>(iface->object());
  if (w != nullptr && state.focusable && !state.invisible) {
    const QString who = w->metaObject()->className() + QStringLiteral(" ") + w->objectName();
    if (iface->text(QAccessible::Name).trimmed().isEmpty())
      faults << who + QStringLiteral(": no name");
    const QAccessible::Role want = ExpectedRole(w);
    if (want == QAccessible::NoRole) {
      faults << who + QStringLiteral(": a control of an unexpected kind takes the focus");
    } else if (iface->role() != want) {
      faults << who + QStringLiteral(": role %1, not %2").arg(iface->role()).arg(want);
    }
  }
  for (int i = 0; i < iface->childCount(); ++i) CollectFaults(iface->child(i), faults, depth + 1);
}

// What the window tells a screen reader without moving the focus: each message its announcer
// sends, as the notification reads at that moment. (The bridge's events need a live bridge; the
// Orca run hears them.)
class HeardNotifications {
 public:
  explicit HeardNotifications(QWidget* window) : announcer_(window->findChild<Announcer*>()) {
    if (announcer_ == nullptr) return;
    QObject::connect(announcer_, &Announcer::said, &receiver_, [this](const QString& text) {
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(announcer_);
      if (iface->role() != QAccessible::Notification || iface->state().invisible) {
        said << QStringLiteral("not a shown notification: ") + text;
      } else {
        said << iface->text(QAccessible::Name);
      }
    });
  }
  bool listening() const { return announcer_ != nullptr; }
  QStringList said;

 private:
  Announcer* announcer_;
  QObject receiver_;
};

}  // namespace

// The links the desktop was asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public slots:
  void open(const QUrl& url) { urls << url; }

 public:
  QList<QUrl> urls;
};

class AccessTest : public QObject {
  Q_OBJECT
 private slots:
  void firstFieldHasTheFocusOnEveryShowing_data();
  void firstFieldHasTheFocusOnEveryShowing();
  void tabReachesEveryControlAndNothingHidden_data();
  void tabReachesEveryControlAndNothingHidden();
  void navigationIsOneTabStopWithArrowsInside();
  void fieldLeadsToItsListWithTheFirstRowCurrent_data();
  void fieldLeadsToItsListWithTheFirstRowCurrent();
  void findKeysReturnToTheFirstField();
  void captionLettersTakeTheKeyboardToTheirFields_data();
  void captionLettersTakeTheKeyboardToTheirFields();
  void focusRingStandsOut_data();
  void focusRingStandsOut();
  void everyControlHasANameAndItsRole_data();
  void everyControlHasANameAndItsRole();
  void silentControlsAreNamed();
  void lookForWeakSightSaysSo();
  void textSizeBoxSaysItsValue();
  void countIsAnnounced();
  void listsAndAboutSitInTheOneWindow();
  void countIsSaidOnceTypingPausesAndNotBeforeLoading();
  void copiedNumberAndTextSizeAreSaid();
  void pagesWithoutFieldsTakeTheKeyboard_data();
  void pagesWithoutFieldsTakeTheKeyboard();
  void linkIsOneTabStopAndEnterFollowsIt();
  void shiftF10OpensTheListMenu();
  void helpNamesEveryShortcut();
  // Last: it changes the whole program's language.
  void qtOwnTextsAreRussian();
};

void AccessTest::firstFieldHasTheFocusOnEveryShowing_data() {
  QTest::addColumn<int>("look");
  for (int look = 1; look <= kLooks; ++look) QTest::addRow("look %d", look) << look;
}

// At start, after Alt+1…4 from every other page, and after choosing the open page's item again.
void AccessTest::firstFieldHasTheFocusOnEveryShowing() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  QFETCH(int, look);
  auto h = StartedIn(look);
  QVERIFY(QTest::qWaitForWindowActive(h->form.get()));
  QCOMPARE(QApplication::focusWidget(), h->form->FlatSheet->fields().front());
  for (const int from : kShownPages) {
    for (int to = 0; to < 4; ++to) {
      h->form->ButtonBarItemClick(from);
      QTest::keyClick(h->form.get(), Qt::Key(Qt::Key_1 + to), Qt::AltModifier);
      QVERIFY2(QApplication::focusWidget() == PageOf(*h, to)->fields().front(),
               qPrintable(QStringLiteral("page %1 from %2: focus on %3")
                              .arg(to)
                              .arg(from)
                              .arg(QApplication::focusWidget()
                                       ? QApplication::focusWidget()->objectName()
                                       : QStringLiteral("nothing"))));
    }
  }
  // A click on the open page's item, after the user had moved on to its list.
  h->form->FlatSheet->view()->setFocus();
  QTest::mouseClick(h->form->ButtonBarItems[0], Qt::LeftButton);
  QCOMPARE(QApplication::focusWidget(), h->form->FlatSheet->fields().front());
}

void AccessTest::tabReachesEveryControlAndNothingHidden_data() {
  QTest::addColumn<int>("look");
  QTest::newRow("skinned caption") << 1;
  QTest::newRow("system caption") << 5;
}

// Tab goes round every control of the page, the navigation items and the caption buttons, each
// once, and never stops on something the user cannot see or use.
void AccessTest::tabReachesEveryControlAndNothingHidden() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  QFETCH(int, look);
  auto h = StartedIn(look);
  QVERIFY(QTest::qWaitForWindowActive(h->form.get()));
  QWidget* start = QApplication::focusWidget();
  QVERIFY(start != nullptr);
  QList<QWidget*> stops;
  QStringList faults;
  for (int i = 0; i < 100; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    if (now == start) break;
    if (stops.contains(now)) {
      faults << QStringLiteral("stops twice at ") + now->objectName();
      break;
    }
    stops << now;
    if (ExpectedRole(now) == QAccessible::NoRole || !now->isVisible())
      faults << QStringLiteral("hidden stop: ") + now->metaObject()->className() + u' ' +
                    now->objectName();
  }
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
  QCOMPARE(QApplication::focusWidget(), start);
  for (QWidget* field : h->form->FlatSheet->fields())
    QVERIFY(field == start || stops.contains(field));
  QVERIFY(stops.contains(h->form->FlatSheet->view()));
  // The navigation is one stop, at the open page's item.
  for (QToolButton* item : h->form->ButtonBarItems)
    QCOMPARE(stops.contains(item), item == h->form->ButtonBarItems[0]);
  if (h->form->skinnedFrame()) {
    for (const char* name :
         {"SystemMenuButton", "MinimiseButton", "MaximiseButton", "RollUpButton", "CloseButton"})
      QVERIFY2(stops.contains(h->form->findChild<QWidget*>(QLatin1String(name))), name);
  }
}

// The navigation is a tab list: Tab enters it at the open page's item and leaves it in one step;
// the arrow keys, Home and End walk its items without opening them; Enter or Space opens one.
void AccessTest::navigationIsOneTabStopWithArrowsInside() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  auto h = StartedIn(1);
  QVERIFY(QTest::qWaitForWindowActive(h->form.get()));
  const auto& items = h->form->ButtonBarItems;
  const auto focused = [] { return QApplication::focusWidget(); };
  const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(focused(), k, m);
  };
  // Shift+Tab from the first field backs into the bar at the open page's item.
  int steps = 0;
  while (std::find(items.begin(), items.end(), focused()) == items.end() && ++steps < 30)
    key(Qt::Key_Tab, Qt::ShiftModifier);
  QCOMPARE(focused(), items[0]);
  key(Qt::Key_Tab, Qt::ShiftModifier);
  QVERIFY2(std::find(items.begin(), items.end(), focused()) == items.end(),
           qPrintable(focused()->objectName()));
  key(Qt::Key_Tab);
  QCOMPARE(focused(), items[0]);

  const struct {
    Qt::Key key;
    int to;
  } walk[] = {{Qt::Key_Down, 1}, {Qt::Key_Right, 2}, {Qt::Key_Up, 1},  {Qt::Key_Left, 0},
              {Qt::Key_Up, 7},   {Qt::Key_Down, 0},  {Qt::Key_End, 7}, {Qt::Key_Home, 0},
              {Qt::Key_End, 7},  {Qt::Key_Left, 6},  {Qt::Key_Up, 5},  {Qt::Key_Up, 4}};
  for (const auto& step : walk) {
    key(step.key);
    QCOMPARE(focused(), items[static_cast<std::size_t>(step.to)]);
    QCOMPARE(h->form->PageControl->currentIndex(), 0);  // walking opens nothing
  }
  // Enter opens the settings; the bar's stop is now their item, and Tab leaves it in one step.
  key(Qt::Key_Return);
  QCOMPARE(h->form->PageControl->currentWidget(), h->form->SettingsPage);
  QVERIFY(items[4]->isChecked());
  items[4]->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Up);
  QCOMPARE(focused(), items[3]);
  key(Qt::Key_Space);
  QCOMPARE(h->form->PageControl->currentWidget(), h->form->CodesSheet);
  QCOMPARE(focused(), h->form->CodesSheet->fields().front());
  key(Qt::Key_Tab, Qt::ShiftModifier);
  for (int i = 0; i < 30 && std::find(items.begin(), items.end(), focused()) == items.end(); ++i)
    key(Qt::Key_Tab, Qt::ShiftModifier);
  QCOMPARE(focused(), items[3]);

  // A reader hears a list of page tabs around them.
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(items[0])->parent();
  QVERIFY(bar != nullptr);
  QCOMPARE(bar->role(), QAccessible::PageTabList);
  for (QToolButton* item : items)
    QVERIFY(QAccessible::queryAccessibleInterface(item)->state().focusable);
}

void AccessTest::fieldLeadsToItsListWithTheFirstRowCurrent_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("Down") << int(Qt::Key_Down);
  QTest::newRow("Enter") << int(Qt::Key_Enter);
  QTest::newRow("Return") << int(Qt::Key_Return);
}

void AccessTest::fieldLeadsToItsListWithTheFirstRowCurrent() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  QFETCH(int, key);
  auto h = StartedIn(1);
  QVERIFY(QTest::qWaitForWindowActive(h->form.get()));
  SearchEdit* field = h->form->FlatSheet->fields().front();
  TypeText(field, QStringLiteral("ИВАН"));
  QTableView* list = h->form->FlatSheet->view();
  QCOMPARE(list->model()->rowCount(), 2);
  QTest::keyClick(field, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  QCOMPARE(QApplication::focusWidget(), list);
  QCOMPARE(list->currentIndex().row(), 0);
  QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
  QCOMPARE(list->selectionModel()->selectedRows().front().row(), 0);
  QTest::keyClick(list, Qt::Key_Down);
  QCOMPARE(list->currentIndex().row(), 1);
  // A field's text stays as typed: the keys went to the list, not into the text.
  QCOMPARE(field->text(), QStringLiteral("ИВАН"));
}

void AccessTest::findKeysReturnToTheFirstField() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  auto h = StartedIn(1);
  QVERIFY(QTest::qWaitForWindowActive(h->form.get()));
  h->form->ButtonBarItemClick(1);
  SearchEdit* first = h->form->OrgSheet->fields().front();
  TypeText(first, QStringLiteral("БАНК"));
  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_F3)}) {
    h->form->OrgSheet->view()->setFocus();
    QTest::keySequence(h->form.get(), keys);
    QCOMPARE(QApplication::focusWidget(), first);
    QCOMPARE(first->selectedText(), QStringLiteral("БАНК"));
  }
}

void AccessTest::captionLettersTakeTheKeyboardToTheirFields_data() {
  QTest::addColumn<int>("item");
  QTest::addColumn<QStringList>("captions");
  QTest::addColumn<QString>("latinKeys");  // where a US layout has the marked Russian letters
  QTest::newRow("residential") << 0
                               << QStringList{"&Фамилия :", "&Инициалы :", "&Телефон :", "&Адрес :"}
                               << "abnf";
  // «Отдел» leaves its О to «Организация» and its Т to «Телефон».
  QTest::newRow("organisations") << 1
                                 << QStringList{"&Организация:", "От&дел:", "&Телефон:", "&Адрес :"}
                                 << "jlnf";
  QTest::newRow("reverse") << 2 << QStringList{"&Телефон:"} << "n";
  QTest::newRow("codes") << 3 << QStringList{"&Город:"} << "u";
}

// Alt and a caption's marked letter focus its field from anywhere on the page, take no key the
// window already answers, and a screen reader hears the shortcut with the field.
void AccessTest::captionLettersTakeTheKeyboardToTheirFields() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  QFETCH(int, item);
  QFETCH(QStringList, captions);
  QFETCH(QString, latinKeys);
  auto h = StartedIn(1);
  QVERIFY(QTest::qWaitForWindowActive(h->form.get()));
  h->form->ButtonBarItemClick(item);
  SearchSheet* page = PageOf(*h, item);
  QStringList windowKeys;
  for (QAction* action : h->form->findChildren<QAction*>())
    for (const QKeySequence& keys : action->shortcuts()) windowKeys << keys.toString();
  for (int i = 0; i < captions.size(); ++i) {
    QLabel* caption = page->captions()[static_cast<std::size_t>(i)];
    SearchEdit* field = page->fields()[static_cast<std::size_t>(i)];
    QCOMPARE(caption->text(), captions[i]);
    const QKeySequence keys = QKeySequence::mnemonic(caption->text());
    QVERIFY2(!windowKeys.contains(keys.toString()), qPrintable(keys.toString()));
    page->view()->setFocus();
    // keyClick cannot type Cyrillic: the key goes with its text.
    const auto key = keys[0].key();
    QTest::sendKeyEvent(QTest::Click, page->view(), key, QString(QChar(key)), Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), field);
    QAccessibleInterface* said = QAccessible::queryAccessibleInterface(field);
    QCOMPARE(said->text(QAccessible::Accelerator).toUpper(),
             keys.toString(QKeySequence::NativeText).toUpper());

    // The same key in a Latin layout, from the field before.
    const std::size_t count = page->fields().size();
    page->fields()[(static_cast<std::size_t>(i) + count - 1) % count]->setFocus();
    const QChar latin = latinKeys.at(i);
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(),
                        Qt::Key(Qt::Key_A + (latin.unicode() - u'a')), QString(latin),
                        Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), field);
  }
}

void AccessTest::focusRingStandsOut_data() {
  QTest::addColumn<int>("look");
  for (int look = 1; look <= kLooks; ++look) QTest::addRow("look %d", look) << look;
}

// The window drawn with the focus in the surname field and with it in the next field: along a
// line just outside the surname field the two pictures differ by at least 3:1 nearly everywhere.
void AccessTest::focusRingStandsOut() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  QFETCH(int, look);
  auto h = StartedIn(look);
  QVERIFY(QTest::qWaitForWindowActive(h->form.get()));
  SearchEdit* field = h->form->FlatSheet->fields().front();
  field->setFocus();
  const QImage focused = h->form->grab().toImage();
  h->form->FlatSheet->fields()[1]->setFocus();
  const QImage elsewhere = h->form->grab().toImage();
  const qreal ratio = focused.devicePixelRatio();
  const QRect box(field->mapTo(h->form.get(), QPoint(0, 0)), field->size());
  const QRect line = box.adjusted(-FocusRing::kGap - 1, -FocusRing::kGap - 1, FocusRing::kGap + 1,
                                  FocusRing::kGap + 1);
  int points = 0, plain = 0;
  const auto check = [&](int x, int y) {
    const QPoint p(int(x * ratio), int(y * ratio));
    ++points;
    if (Contrast(focused.pixel(p), elsewhere.pixel(p)) >= 3.0) ++plain;
  };
  for (int x = line.left(); x <= line.right(); ++x) {
    check(x, line.top());
    check(x, line.bottom());
  }
  for (int y = line.top(); y <= line.bottom(); ++y) {
    check(line.left(), y);
    check(line.right(), y);
  }
  QVERIFY2(plain * 10 >= points * 9, qPrintable(QStringLiteral("%1 of %2").arg(plain).arg(points)));
}

void AccessTest::everyControlHasANameAndItsRole_data() {
  QTest::addColumn<int>("look");
  QTest::addColumn<int>("item");
  for (int look = 1; look <= kLooks; ++look)
    for (const int item : kShownPages)
      QTest::addRow("look %d, item %d", look, item) << look << item;
}

void AccessTest::everyControlHasANameAndItsRole() {
  QFETCH(int, look);
  QFETCH(int, item);
  auto h = StartedIn(look);
  h->form->ButtonBarItemClick(item);
  // Text in every field, so that their clear buttons show too.
  if (item < 4)
    for (SearchEdit* field : PageOf(*h, item)->fields()) TypeText(field, QStringLiteral("1"));
  QStringList faults;
  CollectFaults(QAccessible::queryAccessibleInterface(h->form.get()), faults);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// Controls that take no focus but that a reader still comes across: the lists, the clear buttons,
// the logo and the link, the caption buttons and the navigation items.
void AccessTest::silentControlsAreNamed() {
  auto h = StartedIn(1);
  QStringList faults;
  const auto named = [&](QWidget* w, QAccessible::Role role) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (iface == nullptr || iface->text(QAccessible::Name).isEmpty())
      faults << w->objectName() + QStringLiteral(" has no name");
    else if (iface->role() != role)
      faults << w->objectName() + QStringLiteral(" has role %1").arg(iface->role());
  };
  for (int item = 0; item < 4; ++item) {
    SearchSheet* page = PageOf(*h, item);
    named(page->view(), QAccessible::Table);
    for (SearchEdit* field : page->fields()) {
      named(field, QAccessible::EditableText);
      for (QToolButton* clear : field->findChildren<QToolButton*>())
        named(clear, QAccessible::Button);
    }
  }
  named(h->form->findChild<QWidget*>(QStringLiteral("AboutLogo")), QAccessible::Graphic);
  named(h->form->findChild<QWidget*>(QStringLiteral("AboutLink")), QAccessible::Link);
  for (QToolButton* item : h->form->ButtonBarItems)
    named(item, item->isCheckable() ? QAccessible::PageTab : QAccessible::Button);
  for (QToolButton* button : h->form->Caption->findChildren<QToolButton*>())
    named(button, QAccessible::Button);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
  // The open page's item is the selected tab; the others are not.
  QAccessibleInterface* open = QAccessible::queryAccessibleInterface(h->form->ButtonBarItems[0]);
  QAccessibleInterface* other = QAccessible::queryAccessibleInterface(h->form->ButtonBarItems[1]);
  QVERIFY(open->state().selected);
  QVERIFY(!other->state().selected);
}

// The high-contrast look tells those who need it that it is theirs, to the eye and to the ear.
void AccessTest::lookForWeakSightSaysSo() {
  auto h = StartedIn(1);
  auto* look = h->form->SettingsPage->findChild<QRadioButton*>(QStringLiteral("SkinItem3"));
  QVERIFY(look != nullptr);
  QCOMPARE(look->text(), QStringLiteral("HiTech"));
  QVERIFY2(look->toolTip().contains(QStringLiteral("слабого зрения")), qPrintable(look->toolTip()));
  QCOMPARE(QAccessible::queryAccessibleInterface(look)->text(QAccessible::Description),
           look->toolTip());
}

// The text-size box is read with the size it shows, under its caption.
void AccessTest::textSizeBoxSaysItsValue() {
  auto h = StartedIn(1);
  h->form->ButtonBarItemClick(4);
  QComboBox* box = h->form->SettingsPage->textSizeBox();
  QAccessibleInterface* said = QAccessible::queryAccessibleInterface(box);
  QVERIFY(said != nullptr);
  QCOMPARE(said->text(QAccessible::Value), QStringLiteral("100 %"));
#ifdef Q_OS_UNIX
  // A reader on X says a box's label and its name: the name must carry the size.
  QCOMPARE(said->text(QAccessible::Name), QStringLiteral("100 %"));
#else
  QCOMPARE(said->text(QAccessible::Name), QStringLiteral("Размер текста:"));
#endif
  const auto labels = said->relations(QAccessible::Label);
  QVERIFY(std::any_of(labels.begin(), labels.end(), [](const auto& relation) {
    return relation.first->text(QAccessible::Name) == QStringLiteral("Размер текста:");
  }));
  // On X a reader takes the shown text from the text interface.
  QAccessibleTextInterface* shown = said->textInterface();
  QVERIFY(shown != nullptr);
  QCOMPARE(shown->text(0, shown->characterCount()), QStringLiteral("100 %"));
  h->form->SetTextSize(150);
  QCOMPARE(said->text(QAccessible::Value), QStringLiteral("150 %"));
  QCOMPARE(shown->text(0, shown->characterCount()), QStringLiteral("150 %"));
}

// Each new count is what the count, the fields and the list say to an assistive technology. (The
// change events themselves need a live accessibility bridge; the AT-SPI check under Xvfb hears
// them.)
void AccessTest::countIsAnnounced() {
  auto h = StartedIn(1);
  SearchSheet* page = h->form->FlatSheet;
  SearchEdit* field = page->fields().front();
  const auto says = [](QObject* object, QAccessible::Text text) {
    return QAccessible::queryAccessibleInterface(object)->text(text);
  };
  const std::pair<QString, QString> steps[] = {
      {QStringLiteral("ИВАН"), QStringLiteral("Найдено: 2")},
      {QStringLiteral("ОВА"), QStringLiteral("Найдено: 1")},
      {QStringLiteral("Я"), QStringLiteral("Найдено: 0")}};
  const QString nothing = QStringLiteral(
      "Ничего не найдено. Проверьте написание, введите меньше букв или используйте "
      "знаки * и ?");
  auto* list = static_cast<ResultView*>(page->view());
  for (const auto& [typed, count] : steps) {
    TypeText(field, typed);
    const QString said = count.endsWith(QStringLiteral(": 0")) ? nothing : count;
    QCOMPARE(says(page->countLabel(), QAccessible::Name), count);
    for (SearchEdit* each : page->fields()) QCOMPARE(says(each, QAccessible::Description), said);
    QCOMPARE(says(page->view(), QAccessible::Description), said);
    // The empty list says so in its middle, not only in the count.
    QCOMPARE(list->emptyText(), said == nothing ? QStringLiteral("Ничего не найдено") : QString());
  }
}

// The rows of every list and the About link and text are reached from the main window with
// nothing between that reads out as a window of its own: a reader waits for such a window to
// become active and, as it never does, drops every focus change inside it.
void AccessTest::listsAndAboutSitInTheOneWindow() {
  auto h = StartedIn(1);
  QList<QWidget*> inside;
  for (int item = 0; item < 4; ++item) inside << PageOf(*h, item)->view();
  inside << h->form->findChild<QWidget*>(QStringLiteral("AboutLink"))
         << h->form->findChild<QWidget*>(QStringLiteral("AboutDisclaimer"));
  const QList<QAccessible::Role> windowRoles = {QAccessible::Window, QAccessible::Dialog,
                                                QAccessible::Border, QAccessible::AlertMessage};
  for (QWidget* w : inside) {
    QVERIFY(w != nullptr);
    QStringList way;
    QAccessibleInterface* up = QAccessible::queryAccessibleInterface(w)->parent();
    for (; up != nullptr && up->object() != h->form.get(); up = up->parent()) {
      if (windowRoles.contains(up->role()))
        way << QStringLiteral("%1 (role %2)").arg(up->object()->objectName()).arg(up->role());
    }
    QVERIFY2(up != nullptr, qPrintable(w->objectName() + QStringLiteral(" is outside the window")));
    QVERIFY2(way.isEmpty(), qPrintable(w->objectName() + QStringLiteral(" inside ") +
                                       way.join(QStringLiteral(", "))));
  }
  // A row's cell belongs to its list.
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(h->form->FlatSheet->view());
  QAccessibleInterface* cell = list->tableInterface()->cellAt(0, 1);
  QVERIFY(cell != nullptr);
  QCOMPARE(cell->parent(), list);
}

// Typing says the count once, when the user pauses; showing the window before the directory is
// loaded says nothing and shows no count, then the loaded list's count is said.
void AccessTest::countIsSaidOnceTypingPausesAndNotBeforeLoading() {
  Harness h({{"SkinNum", 1}, {"RussianKb", 0}});
  HeardNotifications heard(h.form.get());
  QVERIFY(heard.listening());
  h.form->show();
  // The window waits for its load, longer than a pause in typing.
  h.form->StartTimer->stop();
  QTest::qWait(Announcer::kPauseMs * 2);
  SearchSheet* page = h.form->FlatSheet;
  QCOMPARE(page->countLabel()->text(), QString());
  QCOMPARE(page->view()->accessibleDescription(), QString());
  QCOMPARE(heard.said, QStringList());

  h.form->StartTimerTimer();
  QTRY_COMPARE(heard.said, QStringList{QStringLiteral("Найдено: 4")});
  heard.said.clear();
  // Letter by letter with no pause between: one count, the last.
  TypeText(page->fields().front(), QStringLiteral("ИВАН"));
  QCOMPARE(heard.said, QStringList());
  QTRY_COMPARE(heard.said, QStringList{QStringLiteral("Найдено: 2")});
  TypeText(page->fields().front(), QStringLiteral("Я"));
  QTRY_COMPARE(heard.said.size(), 2);
  QCOMPARE(heard.said.back(),
           QStringLiteral("Ничего не найдено. Проверьте написание, введите меньше букв или "
                          "используйте знаки * и ?"));
}

// Enter on a row copies its number and says so; the keys of the text size say the new size.
void AccessTest::copiedNumberAndTextSizeAreSaid() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  auto h = StartedIn(1);
  QVERIFY(QTest::qWaitForWindowActive(h->form.get()));
  HeardNotifications heard(h->form.get());
  QVERIFY(heard.listening());
  QTableView* list = h->form->FlatSheet->view();
  list->setFocus();
  list->setCurrentIndex(list->model()->index(2, 1));
  QTest::keyClick(list, Qt::Key_Return);
  QCOMPARE(heard.said, QStringList{QStringLiteral("Номер 30001 скопирован")});
  QTest::keyClick(list, Qt::Key_Equal, Qt::ControlModifier);
  QTest::keyClick(list, Qt::Key_0, Qt::ControlModifier);
  QCOMPARE(heard.said.mid(1), (QStringList{QStringLiteral("Размер текста: 115 %"),
                                           QStringLiteral("Размер текста: 100 %")}));
}

void AccessTest::pagesWithoutFieldsTakeTheKeyboard_data() {
  QTest::addColumn<int>("look");
  QTest::addColumn<bool>("atStart");  // the page was the last one open and comes up at start
  for (const int look : {1, 3, 5}) {
    QTest::addRow("look %d, by Alt", look) << look << false;
    QTest::addRow("look %d, at start", look) << look << true;
  }
}

// The settings page puts the keyboard on the look in use (an arrow there must not change it by
// accident), also when Tab comes into the looks; About puts it on the site link.
void AccessTest::pagesWithoutFieldsTakeTheKeyboard() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  QFETCH(int, look);
  QFETCH(bool, atStart);
  for (const int item : {4, 6}) {
    std::map<std::string, std::uint32_t> stored{{"SkinNum", std::uint32_t(look)}, {"RussianKb", 0}};
    if (atStart) stored["LastPage"] = std::uint32_t(item);
    Harness h(stored);
    h.Start();
    h.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
    if (!atStart) QTest::keyClick(h.form.get(), Qt::Key(Qt::Key_1 + item), Qt::AltModifier);
    QButtonGroup* looks = h.form->SettingsPage->skinButtons();
    QWidget* want = item == 4 ? static_cast<QWidget*>(looks->checkedButton())
                              : h.form->findChild<QWidget*>(QStringLiteral("AboutLink"));
    QVERIFY(want != nullptr);
    QWidget* got = QApplication::focusWidget();
    QVERIFY2(got == want,
             qPrintable(QStringLiteral("item %1: focus on %2")
                            .arg(item)
                            .arg(got ? got->objectName() : QStringLiteral("nothing"))));
    if (item != 4) continue;
    // Round the page by Tab and back into the looks: the chosen one again.
    for (int i = 0; i < 40; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      if (looks->buttons().contains(qobject_cast<QAbstractButton*>(QApplication::focusWidget())))
        break;
    }
    QCOMPARE(QApplication::focusWidget(), want);
    QCOMPARE(looks->checkedButton(), want);
  }
}

// The About link takes one Tab and Enter follows it.
void AccessTest::linkIsOneTabStopAndEnterFollowsIt() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  auto h = StartedIn(1);
  QVERIFY(QTest::qWaitForWindowActive(h->form.get()));
  h->form->ButtonBarItemClick(6);
  auto* link = h->form->findChild<LinkLabel*>(QStringLiteral("AboutLink"));
  link->setFocus(Qt::TabFocusReason);
  QTest::keyClick(link, Qt::Key_Tab);
  QVERIFY2(QApplication::focusWidget() != link, "a second Tab stays on the link");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget(), link);

  UrlRecorder opened;
  const QString scheme = QUrl(link->url()).scheme();
  QDesktopServices::setUrlHandler(scheme, &opened, "open");
  QTest::keyClick(link, Qt::Key_Return);
  QDesktopServices::unsetUrlHandler(scheme);
  QCOMPARE(opened.urls, QList<QUrl>{QUrl(link->url())});
}

// Shift+F10 opens the list's menu, as the Menu key does.
void AccessTest::shiftF10OpensTheListMenu() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  auto h = StartedIn(1);
  QVERIFY(QTest::qWaitForWindowActive(h->form.get()));
  QTableView* list = h->form->FlatSheet->view();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
  QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
  QCOMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("ResultListMenu"));
  QApplication::activePopupWidget()->close();
}

// Every key the window answers, its shortcuts and the keys its controls take, is in the help.
void AccessTest::helpNamesEveryShortcut() {
  QFile file(QString::fromStdString(vd::test::Location("HELP_DOCUMENT")));
  QVERIFY(file.open(QIODevice::ReadOnly));
  QString help = QString::fromUtf8(file.readAll());
  help.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  auto h = StartedIn(1);
  QStringList keys;
  for (QAction* action : h->form->findChildren<QAction*>())
    for (const QKeySequence& sequence : action->shortcuts())
      keys << sequence.toString(QKeySequence::PortableText);
  // Alt and the marked letters of the fields' captions, on every page.
  for (QLabel* label : h->form->findChildren<QLabel*>()) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(label->text());
    if (label->buddy() != nullptr && !mnemonic.isEmpty())
      keys << mnemonic.toString(QKeySequence::PortableText);
  }
  QVERIFY(keys.contains(QStringLiteral("Alt+Ф")));
  QVERIFY(keys.contains(QStringLiteral("Alt+1")));  // the collection sees the window's own
  QVERIFY(keys.contains(QStringLiteral("F1")));
  // Taken by the controls themselves rather than by shortcuts: the field's Esc and its way into
  // the list, Tab between the controls.
  keys << QStringLiteral("Esc") << QStringLiteral("Tab") << QStringLiteral("Enter")
       << QStringLiteral("↓");
  QStringList missing;
  for (const QString& key : keys)
    if (!help.contains(key)) missing << key;
  QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

// What Qt draws itself, the save dialog and the standard buttons, speaks Russian once its
// catalogue is loaded as the program loads it at start.
void AccessTest::qtOwnTextsAreRussian() {
  const auto cyrillic = [](const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
  };
  QVERIFY(InstallQtRussian(*qApp));
  QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
  for (QAbstractButton* button : buttons.buttons())
    QVERIFY2(cyrillic(button->text()), qPrintable(button->text()));
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  for (const char* name : {"fileNameLabel", "fileTypeLabel", "lookInLabel"}) {
    auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
    QVERIFY2(label != nullptr && cyrillic(label->text()), name);
  }
}

QTEST_MAIN(AccessTest)
#include "tst_access.moc"
