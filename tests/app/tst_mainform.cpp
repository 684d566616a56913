// The main window at work: typing into every page's fields, column clicks, navigation, layout,
// the exit question, help and the about page.
#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdlib>

#include "Answer.h"
#include "FakeDirectory.h"
#include "MinimalPlatform.h"
#include "VersionText.h"
#include "WindowTestHelpers.h"
#include "app/DesktopHabits.h"
#include "app/Looks.h"

using namespace vd::app;
using namespace vd::app::test;

namespace {

// Maps navigation items 0 to 3 (residential, organisations, reverse phone, town codes) to the fake
// directory's search counter for that page; only those four items are valid.
int SearchesOf(const Harness& h, int item) {
  const int counts[] = {h.dir.flatSearches, h.dir.orgSearches, h.dir.phoneSearches,
                        h.dir.codesSearches};
  return counts[item];
}

// Every row of a list as "n|col1|col2|...", asked of the model as the view asks for it.
QStringList Rows(const ResultModel* model) {
  QStringList rows;
  for (int r = 0; r < model->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < model->columnCount(); ++c)
      cells.append(model->data(model->index(r, c), Qt::DisplayRole).toString());
    // Cells are joined with '|', so the running number comes first, e.g. "1|21234|ИВАНОВ ИП|ГОРОД,
    // ЛЕСНАЯ 1".
    rows.append(cells.join(u'|'));
  }
  return rows;
}

// One column's display text for every row, from top to bottom.
QStringList Column(const ResultModel* model, int column) {
  QStringList cells;
  for (int r = 0; r < model->rowCount(); ++r)
    cells.append(model->data(model->index(r, column), Qt::DisplayRole).toString());
  return cells;
}

void ClickHeader(SearchSheet* page, int column) {
  QHeaderView* header = page->view()->horizontalHeader();
  // The click lands 5 pixels inside the section's left edge at half the header's height, in
  // viewport coordinates, because sectionViewportPosition already allows for any scrolling.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

}  // namespace

class MainFormTest : public QObject {
  Q_OBJECT
 private slots:
  // The window's own font, as the program sets it up: the designed places are made for it.
  void initTestCase() { SetUpFonts(); }
  void typingSearchesOnEveryKeystroke_data();
  void typingSearchesOnEveryKeystroke();
  void columnClicks_data();
  void columnClicks();
  void navigationSwitchesPages_data();
  void navigationSwitchesPages();
  void shortcutsActAsClicks_data();
  void shortcutsActAsClicks();
  void resultListsCopySeveralRows();
  void activeItemEmptiesFieldsWithoutShowing();
  void otherItemEmptiesFieldsAndShows();
  void exitQuestion_data();
  void exitQuestion();
  void windowGeometry();
  void layoutFollowsTheActivePage();
  void aboutPanelIsCentredEvenWhenCutOff();
  void helpRewritesTheFileOnEveryClick_data();
  void helpRewritesTheFileOnEveryClick();
  void aboutPageTexts();
  void aboutPageNamesTheLoadedEdition();
  void contextMenuIsRussian();
  void captionBarHintsMenuAndRollUp();
};

// counts holds the row count expected after each key in turn: for "ив" the list has 3 rows after И
// and 2 after ИВ.
void MainFormTest::typingSearchesOnEveryKeystroke_data() {
  QTest::addColumn<int>("item");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("keys");  // typed in lower case; the field raises them
  QTest::addColumn<QList<int>>("counts");
  QTest::addColumn<QStringList>("rows");
  QTest::newRow("surname") << 0 << "FlatSur"
                           << "ив" << QList<int>{3, 2}
                           << QStringList{"1|21234|ИВАНОВ ИП|ГОРОД, ЛЕСНАЯ 1",
                                          "2|22345|ИВАНОВА АБ|ГОРОД, ЛЕСНАЯ 2"};
  QTest::newRow("initials") << 0 << "FlatIni"
                            << "и" << QList<int>{2}
                            << QStringList{"1|21234|ИВАНОВ ИП|ГОРОД, ЛЕСНАЯ 1",
                                           "2|41234|СИДОРОВ ИВ|СЕЛО, ПОЛЕВАЯ 3"};
  QTest::newRow("residential phone")
      << 0 << "FlatPhone"
      << "12" << QList<int>{3, 2}
      << QStringList{"1|21234|ИВАНОВ ИП|ГОРОД, ЛЕСНАЯ 1", "2|41234|СИДОРОВ ИВ|СЕЛО, ПОЛЕВАЯ 3"};
  QTest::newRow("residential address")
      << 0 << "FlatAdr"
      << "се" << QList<int>{3, 1} << QStringList{"1|41234|СИДОРОВ ИВ|СЕЛО, ПОЛЕВАЯ 3"};
  QTest::newRow("organisation") << 1 << "OrgName"
                                << "ба" << QList<int>{2, 1}
                                << QStringList{"1|1234|БАНК|АДМИНИСТРАЦИЯ|ГОРОД, МИРА 1"};
  QTest::newRow("department") << 1 << "OrgDep"
                              << "ац" << QList<int>{3, 1}
                              << QStringList{"1|1234|БАНК|АДМИНИСТРАЦИЯ|ГОРОД, МИРА 1"};
  QTest::newRow("organisation phone")
      << 1 << "OrgPhone"
      << "10" << QList<int>{2, 1} << QStringList{"1|21000|АПТЕКА|ЗАВЕДУЮЩАЯ|ГОРОД, ЛЕСНАЯ 7"};
  QTest::newRow("organisation address")
      << 1 << "OrgAddr"
      << "лес" << QList<int>{2, 2, 1} << QStringList{"1|21000|АПТЕКА|ЗАВЕДУЮЩАЯ|ГОРОД, ЛЕСНАЯ 7"};
  // The reverse phone list joins an organisation's name and department into one cell as "NAME (
  // DEPARTMENT )".
  QTest::newRow("reverse phone") << 2 << "PhonePhone"
                                 << "21" << QList<int>{5, 2}
                                 << QStringList{"1|21000|АПТЕКА ( ЗАВЕДУЮЩАЯ )|ГОРОД, ЛЕСНАЯ 7",
                                                "2|21234|ИВАНОВ ИП|ГОРОД, ЛЕСНАЯ 1"};
  QTest::newRow("town") << 3 << "CodesTown"
                        << "бо" << QList<int>{2, 1}
                        << QStringList{"1|МИНСКАЯ|БОРИСОВ|( 0 ) 1777 xxxxx"};
}

void MainFormTest::typingSearchesOnEveryKeystroke() {
  QFETCH(int, item);
  QFETCH(QString, field);
  QFETCH(QString, keys);
  QFETCH(QList<int>, counts);
  QFETCH(QStringList, rows);
  Harness h;
  h.Start();
  h.form->ButtonBarItemClick(item);
  SearchSheet* page = PageOf(h, item);
  QCOMPARE(h.form->PageControl->currentWidget(), page);
  // The tester checks the model's consistency on every change it makes during the test and reports
  // any breach as a QtTest failure.
  QAbstractItemModelTester tester(page->model(),
                                  QAbstractItemModelTester::FailureReportingMode::QtTest);
  auto* edit = page->findChild<SearchEdit*>(field);
  QVERIFY(edit != nullptr);
  edit->setFocus();
  // Each single key must run exactly one search on this page's directory, and the list must then
  // show the row count given for that key.
  for (int k = 0; k < keys.size(); ++k) {
    const int before = SearchesOf(h, item);
    TypeText(edit, QString(keys.at(k)));
    QCOMPARE(SearchesOf(h, item), before + 1);
    QCOMPARE(page->model()->rowCount(), counts.at(k));
  }
  // The keys are typed in lower case; the field stores them raised to upper case.
  QCOMPARE(edit->text(), keys.toUpper());
  QCOMPARE(Rows(page->model()), rows);
}

// mode is the sort mode after the click, and it is also the header section that must carry the
// sort arrow. On both pages mode 1 (phone) is the order the lists start with.
void MainFormTest::columnClicks_data() {
  QTest::addColumn<int>("item");
  QTest::addColumn<int>("first");  // a column clicked before, -1 for none
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("searched");
  QTest::addColumn<QStringList>("names");  // column 2 from top to bottom afterwards
  const QStringList byPhone{"ИВАНОВ ИП", "ИВАНОВА АБ", "ПЕТРОВ СС", "СИДОРОВ ИВ"};
  const QStringList byName{"ИВАНОВА АБ", "ИВАНОВ ИП", "ПЕТРОВ СС", "СИДОРОВ ИВ"};
  // The number column sorts nothing: the mode stays at 1, no search runs and the order stays by
  // phone.
  QTest::newRow("flat: number column does nothing") << 0 << -1 << 0 << 1 << false << byPhone;
  QTest::newRow("flat: name orders by name") << 0 << -1 << 2 << 2 << true << byName;
  // A second click on the name column runs one more search but keeps ascending order; it does not
  // reverse it.
  QTest::newRow("flat: name twice stays by name") << 0 << 2 << 2 << 2 << true << byName;
  QTest::newRow("flat: address keeps name order") << 0 << 2 << 3 << 2 << false << byName;
  QTest::newRow("flat: phone orders by phone again") << 0 << 2 << 1 << 1 << true << byPhone;
  const QStringList orgByPhone{"БАНК", "АПТЕКА", "БОЛЬНИЦА"};
  const QStringList orgByName{"АПТЕКА", "БАНК", "БОЛЬНИЦА"};
  const QStringList orgByDep{"БАНК", "БОЛЬНИЦА", "АПТЕКА"};
  QTest::newRow("org: number column does nothing") << 1 << -1 << 0 << 1 << false << orgByPhone;
  QTest::newRow("org: name") << 1 << -1 << 2 << 2 << true << orgByName;
  QTest::newRow("org: department") << 1 << -1 << 3 << 3 << true << orgByDep;
  QTest::newRow("org: address keeps department") << 1 << 3 << 4 << 3 << false << orgByDep;
  QTest::newRow("org: phone") << 1 << 3 << 1 << 1 << true << orgByPhone;
}

void MainFormTest::columnClicks() {
  QFETCH(int, item);
  QFETCH(int, first);
  QFETCH(int, column);
  QFETCH(int, mode);
  QFETCH(bool, searched);
  QFETCH(QStringList, names);
  Harness h;
  h.Start();
  h.form->ButtonBarItemClick(item);
  SearchSheet* page = PageOf(h, item);
  // The optional first click sets up an earlier order; the search count and the reset spy are
  // taken only after it, so only the click under test is counted.
  if (first >= 0) ClickHeader(page, first);
  const int before = SearchesOf(h, item);
  QSignalSpy refreshes(page->model(), &QAbstractItemModel::modelReset);
  ClickHeader(page, column);
  QCOMPARE(item == 0 ? h.form->flatSortMode() : h.form->orgSortMode(), mode);
  // One search and one refresh of the list per click, none for a column that sorts nothing.
  QCOMPARE(SearchesOf(h, item), before + (searched ? 1 : 0));
  QCOMPARE(refreshes.size(), searched ? 1 : 0);
  QCOMPARE(Column(page->model(), 2), names);
  // The arrow stays on the ordering column, pointing the one way the lists sort.
  QCOMPARE(page->view()->horizontalHeader()->sortIndicatorSection(), mode);
  QCOMPARE(page->view()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
  QVERIFY(page->view()->horizontalHeader()->isSortIndicatorShown());
  // A later keystroke keeps the chosen order.
  auto* edit = page->fields().front();
  // A blank typed into the first field runs a search, and the mode the directory last received
  // shows that the chosen order is passed on.
  QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral(" "), Qt::NoModifier);
  QCOMPARE(item == 0 ? h.dir.lastFlatMode : h.dir.lastOrgMode, mode);
}

// The test clicks item 1 first, so the help item (5), which switches no page, leaves the
// organisation page shown.
void MainFormTest::navigationSwitchesPages_data() {
  QTest::addColumn<int>("item");
  QTest::addColumn<QString>("page");
  QTest::newRow("0") << 0 << "FlatSheet";
  QTest::newRow("1") << 1 << "OrgSheet";
  QTest::newRow("2") << 2 << "PhoneSheet";
  QTest::newRow("3") << 3 << "CodesSheet";
  QTest::newRow("4") << 4 << "SettingsSheet";
  QTest::newRow("5 keeps the page") << 5 << "OrgSheet";
  QTest::newRow("6") << 6 << "AboutSheet";
}

void MainFormTest::navigationSwitchesPages() {
  QFETCH(int, item);
  QFETCH(QString, page);
  QTemporaryDir dir;
  // The temporary directory is handed to the harness because the help item writes its file there.
  Harness h({}, dir.path());
  h.Start();
  h.form->ButtonBarItemClick(1);
  // The real navigation button is clicked, so the button's own connection is exercised, not just
  // ButtonBarItemClick.
  QTest::mouseClick(h.form->ButtonBarItems[static_cast<std::size_t>(item)], Qt::LeftButton);
  QCOMPARE(h.form->PageControl->currentWidget()->objectName(), page);
  QCOMPARE(h.form->PageControl->count(), 7);
  // The help page exists at index 5, but item 5 never makes it current.
  QCOMPARE(h.form->PageControl->widget(5)->objectName(), QStringLiteral("HelpSheet"));
}

// What a navigation item's action leaves behind: the page, the lit item, the searches run, the
// fields' texts and the help documents opened.
QStringList Aftermath(Harness& h) {
  // The snapshot lists the current page's name, each navigation item's on/off state, then for
  // every search page its search count and each field's text, and last the number of help
  // documents opened.
  QStringList state{h.form->PageControl->currentWidget()->objectName()};
  for (QToolButton* item : h.form->ButtonBarItems) state.append(item->isChecked() ? "on" : "off");
  for (int page = 0; page < 4; ++page) {
    state.append(QString::number(SearchesOf(h, page)));
    for (const SearchEdit* field : PageOf(h, page)->fields()) state.append(field->text());
  }
  state.append(QString::number(h.help.opened.size()));
  return state;
}

void MainFormTest::shortcutsActAsClicks_data() {
  QTest::addColumn<int>("item");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("page");
  QTest::newRow("Alt+1") << 0 << int(Qt::Key_1) << "FlatSheet";
  QTest::newRow("Alt+2") << 1 << int(Qt::Key_2) << "OrgSheet";
  QTest::newRow("Alt+3") << 2 << int(Qt::Key_3) << "PhoneSheet";
  QTest::newRow("Alt+4") << 3 << int(Qt::Key_4) << "CodesSheet";
  QTest::newRow("Alt+5") << 4 << int(Qt::Key_5) << "SettingsSheet";
  QTest::newRow("Alt+6 keeps the page") << 5 << int(Qt::Key_6) << "FlatSheet";
  QTest::newRow("Alt+7") << 6 << int(Qt::Key_7) << "AboutSheet";
}

void MainFormTest::shortcutsActAsClicks() {
  // Skipped where the platform gives no active window: the Alt shortcuts only reach an active
  // window.
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  QFETCH(int, item);
  QFETCH(int, key);
  QFETCH(QString, page);
  QTemporaryDir dir;
  Harness clicked({}, dir.path());
  Harness keyed({}, dir.path());
  // Both harnesses get the same start and the same text in the first field of every search page,
  // so their aftermaths can be compared item for item.
  for (Harness* h : {&clicked, &keyed}) {
    h->Start();
    // Text in a field of every search page, so that each switch has a field to empty.
    for (int p = 0; p < 4; ++p) PageOf(*h, p)->fields()[0]->setText(QStringLiteral("1"));
  }
  QTest::mouseClick(clicked.form->ButtonBarItems[static_cast<std::size_t>(item)], Qt::LeftButton);

  keyed.form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(keyed.form.get()));
  // From inside a search field: the key is the window's, not the field's.
  SearchEdit* field = keyed.form->FlatSheet->fields()[1];
  field->setFocus();
  QTest::keyClick(field, Qt::Key(key), Qt::AltModifier);

  QCOMPARE(keyed.form->PageControl->currentWidget()->objectName(), page);
  QCOMPARE(Aftermath(keyed), Aftermath(clicked));
  QVERIFY(field->text().isEmpty());
  const QString hint = keyed.form->ButtonBarItems[static_cast<std::size_t>(item)]->toolTip();
  // Each item's tooltip ends with its shortcut, e.g. "(Alt+3)" for item 2.
  QVERIFY2(hint.endsWith(QStringLiteral("(Alt+%1)").arg(item + 1)), qPrintable(hint));
}

void MainFormTest::resultListsCopySeveralRows() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  Harness h;
  h.Start();
  InstallDesktopHabits(*qApp);
  h.form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
  QTableView* view = h.form->FlatSheet->view();
  const ResultModel* model = h.form->FlatSheet->model();
  QCOMPARE(model->rowCount(), 4);
  const auto clickRow = [&](int row, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                      view->visualRect(model->index(row, 2)).center());
  };
  const auto copied = [&] {
    // The clipboard is seeded with "before", so a Ctrl+C that copies nothing fails the comparison.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
  };
  // The rows as shown, without their running number, which is the list's count and no data.
  const auto rowsText = [&](std::initializer_list<int> rows) {
    QString text;
    for (const int r : rows) {
      const QString row = Rows(model).at(r);
      // Dropping the first section removes the running number, and the remaining separators become
      // tabs: "1|21234|ИВАНОВ ИП|ГОРОД, ЛЕСНАЯ 1" becomes "21234\tИВАНОВ ИП\tГОРОД, ЛЕСНАЯ 1\n".
      text += row.section(u'|', 1).replace(u'|', u'\t') + u'\n';
    }
    return text;
  };

  clickRow(0, Qt::NoModifier);
  // Ctrl+click adds row 2 to row 0; the copy holds both rows in list order.
  clickRow(2, Qt::ControlModifier);
  QCOMPARE(view->selectionModel()->selectedRows().size(), 2);
  QCOMPARE(copied(), rowsText({0, 2}));

  // A plain click still leaves one row selected.
  clickRow(1, Qt::NoModifier);
  QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
  QCOMPARE(copied(), rowsText({1}));

  // Shift+click extends from the last plain click (row 1) to row 3, so rows 1, 2 and 3 are copied.
  clickRow(3, Qt::ShiftModifier);
  QCOMPARE(copied(), rowsText({1, 2, 3}));
}

void MainFormTest::activeItemEmptiesFieldsWithoutShowing() {
  Harness h;
  h.Start();
  auto fields = h.form->FlatSheet->fields();
  // Each setText runs its own search; with ИВ in the surname field and ЛЕС in the address field, 2
  // rows remain.
  fields[0]->setText(QStringLiteral("ИВ"));
  fields[3]->setText(QStringLiteral("ЛЕС"));
  QCOMPARE(h.form->FlatSheet->model()->rowCount(), 2);
  const int before = h.dir.flatSearches;
  h.form->ButtonBarItemClick(0);
  // Clicking the page's own item again empties its fields. Only the two fields that held text each
  // run a search; there is no extra search for showing the page, and the full list of 4 rows comes
  // back.
  QCOMPARE(h.dir.flatSearches, before + 2);  // one per field that held text, no show
  for (SearchEdit* f : fields) QVERIFY(f->text().isEmpty());
  QCOMPARE(h.form->FlatSheet->model()->rowCount(), 4);
  h.form->ButtonBarItemClick(0);
  // A second click finds nothing to empty and runs no search.
  QCOMPARE(h.dir.flatSearches, before + 2);
}

void MainFormTest::otherItemEmptiesFieldsAndShows() {
  Harness h;
  h.Start();
  h.form->OrgSheet->fields()[1]->setText(QStringLiteral("АЦ"));
  const int before = h.dir.orgSearches;
  h.form->ButtonBarItemClick(1);
  // Switching to another page empties its fields, which costs one search for the field that held
  // text, and then showing the page costs one more.
  QCOMPARE(h.dir.orgSearches, before + 2);  // the emptied field, then the page's show
  QVERIFY(h.form->OrgSheet->fields()[1]->text().isEmpty());
  QCOMPARE(h.form->OrgSheet->model()->rowCount(), 3);
  const int flatBefore = h.dir.flatSearches;
  h.form->ButtonBarItemClick(4);
  h.form->ButtonBarItemClick(0);
  // Going to settings and back to the residential page runs only the show's search, because its
  // fields are already empty.
  QCOMPARE(h.dir.flatSearches, flatBefore + 1);
}

void MainFormTest::exitQuestion_data() {
  QTest::addColumn<QString>("way");
  QTest::addColumn<bool>("yes");
  // Three ways to close, each answered yes and no: six rows.
  for (const char* way : {"exit item", "caption close button", "window close"}) {
    QTest::newRow(QByteArray(way) + ", yes") << QString::fromLatin1(way) << true;
    QTest::newRow(QByteArray(way) + ", no") << QString::fromLatin1(way) << false;
  }
}

void MainFormTest::exitQuestion() {
  QFETCH(QString, way);
  QFETCH(bool, yes);
  Harness h;
  h.Start();
  SeenBox seen;
  AnswerNextBox(yes ? QMessageBox::Yes : QMessageBox::No, &seen);
  if (way == QLatin1String("exit item")) {
    // Item 7 is the exit item.
    QTest::mouseClick(h.form->ButtonBarItems[7], Qt::LeftButton);
  } else if (way == QLatin1String("caption close button")) {
    QTest::mouseClick(h.form->Caption->findChild<QToolButton*>(QStringLiteral("CloseButton")),
                      Qt::LeftButton);
  } else {
    h.form->close();
  }
  QVERIFY(seen.seen);
  QCOMPARE(seen.title, QStringLiteral("Подтверждение"));
  QCOMPARE(seen.text, QStringLiteral("Вы действительно хотите выйти из Varnel Dialum?"));
  QCOMPARE(seen.icon, QMessageBox::Question);
  // The button texts are sorted so their order does not matter; the ampersand marks each button's
  // mnemonic.
  seen.buttons.sort();
  QCOMPARE(seen.buttons, (QStringList{QStringLiteral("&Да"), QStringLiteral("&Нет")}));
  // Yes terminates the program once and hides the window; no leaves it open with no termination.
  QCOMPARE(h.terminations, yes ? 1 : 0);
  QCOMPARE(h.form->isVisible(), !yes);
}

void MainFormTest::windowGeometry() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kSmallScreen);
  // With look 5 the system draws the frame, so the window itself has the designed 761 by 501.
  Harness h({{"SkinNum", 5}, {"RussianKb", 1}});  // the plain look: the system's frame
  QCOMPARE(h.form->size(), QSize(761, 501));
  QVERIFY(h.form->minimumWidth() <= 761);
  Harness skinned;
  // In the default skinned look the page area keeps 761 by 501, while the window around it draws
  // its own frame and is at least 770 wide.
  QCOMPARE(skinned.form->PageControl->parentWidget()->size(), QSize(761, 501));
  // At least as designed, and as tall as the navigation items need with readable glyphs.
  QCOMPARE(skinned.form->minimumWidth(), 770);
  QVERIFY(skinned.form->minimumHeight() >= 350);
  QVERIFY(skinned.form->minimumHeight() <= skinned.form->height());
  QVERIFY(skinned.form->width() >= 770);
  QCOMPARE(skinned.form->windowTitle(), QStringLiteral("Varnel Dialum"));
  QCOMPARE(skinned.form->Caption->findChild<QLabel*>(QStringLiteral("CaptionLabel"))->text(),
           QStringLiteral("   Varnel Dialum   "));
  // All eight navigation items carry a 32 by 32 icon.
  for (std::size_t i = 0; i < 8; ++i) {
    QCOMPARE(skinned.form->ButtonBarItems[i]->iconSize(), QSize(32, 32));
    QVERIFY(!skinned.form->ButtonBarItems[i]->icon().isNull());
  }
  QCOMPARE(skinned.form->ButtonBarItems[2]->text(), QStringLiteral("Поиск по номеру"));
}

void MainFormTest::layoutFollowsTheActivePage() {
  Harness h;
  h.Start();
  h.form->resize(1000, 700);
  const int w = h.form->PageControl->width();
  const int hh = h.form->PageControl->height();
  // The head label is inset 8 pixels on each side and is 21 tall. The panel starts at y 64 and
  // ends 8 above the bottom, since 64 + (hh - 72) = hh - 8.
  QCOMPARE(h.form->FlatSheet->headLabel()->geometry(), QRect(8, 8, w - 16, 21));
  QCOMPARE(h.form->FlatSheet->panel()->geometry(), QRect(8, 64, w - 16, hh - 72));
  SearchEdit* adr = h.form->FlatSheet->fields().back();
  // The last residential field stretches to end 8 pixels from the page's right edge.
  QCOMPARE(adr->x() + adr->width(), w - 8);

  h.form->ButtonBarItemClick(4);
  h.form->resize(900, 600);
  const int w2 = h.form->PageControl->width();
  QCOMPARE(h.form->SettingsPage->headLabel()->geometry(), QRect(8, 8, w2 - 16, 21));
  QCOMPARE(h.form->SettingsPage->skinGroup()->geometry(), QRect(8, 40, w2 - 16, 178));
  // The residential page keeps its old layout until it is activated again.
  QCOMPARE(h.form->FlatSheet->headLabel()->width(), w - 16);
  h.form->ButtonBarItemClick(0);
  QCOMPARE(h.form->FlatSheet->headLabel()->width(), w2 - 16);

  h.form->ButtonBarItemClick(2);  // the phone page has no stretching field
  SearchEdit* phone = h.form->PhoneSheet->fields().front();
  // The phone field keeps the same place and size whatever the window's width.
  QCOMPARE(phone->geometry(), QRect(63, 36, 60, 18));
  h.form->ButtonBarItemClick(3);
  SearchEdit* town = h.form->CodesSheet->fields().front();
  QCOMPARE(town->x() + town->width(), w2 - 8);
}

void MainFormTest::aboutPanelIsCentredEvenWhenCutOff() {
  Harness h;
  h.Start();
  h.form->ButtonBarItemClick(6);
  for (const QSize size : {QSize(1000, 700), QSize(770, 350)}) {
    h.form->resize(size);
    const int w = h.form->PageControl->width();
    const int hh = h.form->PageControl->height();
    // The 370 by 355 panel is centred with integer division, at both a large size and the window's
    // least size.
    QCOMPARE(h.form->AboutPage->panel()->pos(), QPoint((w - 370) / 2, (hh - 355) / 2));
  }
  // The window's least size leaves the page taller than the panel: a smaller page is made
  // directly. The fraction is dropped toward zero on both sides.
  h.form->AboutPage->resize(301, 200);
  // Worked through: (301 - 370) / 2 = -69 / 2 = -34, and (200 - 355) / 2 = -155 / 2 = -77.
  QCOMPARE(h.form->AboutPage->panel()->pos(), QPoint(-34, -77));
}

void MainFormTest::helpRewritesTheFileOnEveryClick_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("name");
  QTest::newRow("html document") << QByteArray("<html><body>Справка</body></html>") << "help.html";
  // The length is given because the bytes hold embedded zeros. The file name follows the content:
  // these bytes go to help.chm and the HTML text goes to help.html.
  QTest::newRow("compiled help") << QByteArray("ITSF\x03\0\0\0rest", 12) << "help.chm";
}

void MainFormTest::helpRewritesTheFileOnEveryClick() {
  QFETCH(QByteArray, content);
  QFETCH(QString, name);
  QTemporaryDir dir;
  Harness h({}, dir.path());
  h.dir.help = content.toStdString();
  h.Start();
  // The phone page is made current first, to show that the help item leaves the page unchanged.
  h.form->ButtonBarItemClick(2);
  const QString path = QDir(dir.path()).filePath(name);
  const auto readBack = [&path] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };

  // Each click writes the file into the harness directory and then opens that path once.
  h.form->ButtonBarItemClick(5);
  QCOMPARE(h.help.opened, QStringList{path});
  QCOMPARE(readBack(), content);
  QCOMPARE(h.form->PageControl->currentWidget(), h.form->PhoneSheet);

  // After the file is deleted, the next click writes it again.
  QVERIFY(QFile::remove(path));
  QTest::mouseClick(h.form->ButtonBarItems[5], Qt::LeftButton);
  QCOMPARE(readBack(), content);
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is overwritten with longer text, so the next click must replace the whole content,
    // leaving nothing of the longer tail.
    f.write("altered on disk, and longer than the document itself ..................");
  }
  h.form->ButtonBarItemClick(5);
  QCOMPARE(readBack(), content);
  // Three clicks, three openings, always of the same path.
  QCOMPARE(h.help.opened, (QStringList{path, path, path}));
  QCOMPARE(h.form->PageControl->currentWidget(), h.form->PhoneSheet);
}

void MainFormTest::aboutPageTexts() {
  Harness h;
  // The texts are checked before Start; only the logo waits for the start sequence.
  AboutSheet* about = h.form->AboutPage;
  // The specified panel and one line under it: the edition the program carries. The panel is as
  // tall as its text needs in the plain look, within two pixels of the design.
  QCOMPARE(about->panel()->width(), 370);
  // 337 is the designed panel height and 18 the edition line under it; the measured height may
  // differ by up to 2 pixels.
  QVERIFY2(std::abs(about->panel()->height() - (337 + 18)) <= 2,
           qPrintable(QString::number(about->panel()->height())));
  QCOMPARE(about->edition()->text(),
           QStringLiteral("Справочник: %1, издание %2")
               .arg(QString::fromUtf8(vd::kEditionTown), QString::fromUtf8(vd::kEditionNumber)));
  QVERIFY(about->edition()->geometry().top() >= about->disclaimer()->geometry().bottom());
  QVERIFY(about->panel()->contentsRect().contains(about->edition()->geometry()));
  QCOMPARE(about->findChild<QLabel*>(QStringLiteral("AboutHeadLabel"))->text(),
           QStringLiteral("О программе"));
  QCOMPARE(about->version()->text(),
           QStringLiteral("Varnel Dialum 1.00b (%1)").arg(QLatin1String(vd::kVersionText)));
  // The edition's site (data/edition.txt): its host shown, the whole address opened.
  const QString site = QString::fromUtf8(vd::kEditionHomepage);
  QVERIFY(site.startsWith(QStringLiteral("http")));
  QVERIFY(about->link()->text().contains(QStringLiteral("href=\"%1\"").arg(site)));
  QVERIFY(about->link()->text().contains(QStringLiteral(">%1<").arg(QUrl(site).host())));
  QVERIFY(about->link()->openExternalLinks());
  const QString disclaimer = about->disclaimer()->text();
  // The disclaimer has two paragraphs, each opening with three non-breaking spaces.
  QCOMPARE(disclaimer.count(QStringLiteral("<p ")), 2);
  QCOMPARE(disclaimer.count(QStringLiteral(">&nbsp;&nbsp;&nbsp;")), 2);
  for (const char* phrase : {"ноябрь 2003", "самая точная телефонная база", "ответственность",
                             "удалите её с жёсткого диска"})
    QVERIFY2(disclaimer.contains(QString::fromUtf8(phrase)), phrase);
  // The logo arrives with the end of the start sequence.
  QVERIFY(about->logo()->pixmap().isNull());
  h.Start();
  QCOMPARE(about->logo()->pixmap().size(), QSize(350, 100));
  // After Start the logo is the splash's own image, 350 by 100.
  QCOMPARE(about->logo()->pixmap().toImage(), h.splash->logo().toImage());
}

// A program given a later edition after its build names that edition; a directory that names
// none leaves the build's.
void MainFormTest::aboutPageNamesTheLoadedEdition() {
  const QString built =
      QStringLiteral("Справочник: %1, издание %2")
          .arg(QString::fromUtf8(vd::kEditionTown), QString::fromUtf8(vd::kEditionNumber));
  {
    Harness h;
    // The directory's edition is set before Start: until then the page shows the build's edition,
    // and Start replaces it with the loaded one.
    h.dir.edition = vd::Edition{"Новоград", "2027.2"};
    QCOMPARE(h.form->AboutPage->edition()->text(), built);
    h.Start();
    QCOMPARE(h.form->AboutPage->edition()->text(),
             QStringLiteral("Справочник: Новоград, издание 2027.2"));
  }
  {
    Harness h;
    h.Start();
    QCOMPARE(h.form->AboutPage->edition()->text(), built);
  }
}

void MainFormTest::contextMenuIsRussian() {
  Harness h;
  h.Start();
  SearchEdit* sur = h.form->FlatSheet->fields().front();
  sur->setText(QStringLiteral("ИВ"));
  QStringList seen;
  // The context menu blocks inside sendEvent, so this 50 ms timer reads the open popup's entries
  // and closes it, which lets the call return.
  QTimer::singleShot(50, [&seen] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* a : menu->actions())
        if (!a->isSeparator()) seen.append(a->text());
      menu->close();
    }
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), sur->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(sur, &event);
  // Separators are left out; the six entries must come in this order.
  QCOMPARE(seen, (QStringList{"Откатить назад", "Вырезать", "Копировать", "Вставить", "Удалить",
                              "Выделить все"}));
}

void MainFormTest::captionBarHintsMenuAndRollUp() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kSmallScreen);
  Harness h;
  h.Start();
  TitleBar* bar = h.form->Caption;
  // The skinned window is frameless, and the caption bar supplies its own buttons and system menu.
  QVERIFY(h.form->windowFlags().testFlag(Qt::FramelessWindowHint));
  const std::pair<const char*, const char*> hints[] = {{"SystemMenuButton", "Системное меню"},
                                                       {"MinimiseButton", "Свернуть"},
                                                       {"MaximiseButton", "Развернуть"},
                                                       {"RollUpButton", "Сжать"},
                                                       {"CloseButton", "Закрыть"}};
  for (const auto& [name, hint] : hints)
    QCOMPARE(bar->findChild<QToolButton*>(QLatin1String(name))->toolTip(), QString::fromUtf8(hint));
  QStringList entries;
  for (QAction* a : bar->systemMenu()->actions())
    if (!a->isSeparator()) entries.append(a->text());
  QCOMPARE(entries, (QStringList{"Восстановить", "Свернуть", "Развернуть", "Сжать", "Закрыть"}));

  const int height = h.form->height();
  const QSize minimum = h.form->minimumSize();
  auto* rollUp = bar->findChild<QToolButton*>(QStringLiteral("RollUpButton"));
  QTest::mouseClick(rollUp, Qt::LeftButton);
  QVERIFY(h.form->rolledUp());
  // Rolled up, the window keeps only the caption bar's height plus 10 pixels.
  QCOMPARE(h.form->height(), TitleBar::kHeight + 10);
  QCOMPARE(rollUp->toolTip(), QStringLiteral("Восстановить"));
  QTest::mouseClick(rollUp, Qt::LeftButton);
  QVERIFY(!h.form->rolledUp());
  QCOMPARE(h.form->height(), height);
  // Restoring brings back both the height and the minimum size the window had before rolling up.
  QCOMPARE(h.form->minimumSize(), minimum);
}

QTEST_MAIN(MainFormTest)
#include "tst_mainform.moc"
