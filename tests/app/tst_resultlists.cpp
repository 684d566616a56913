// The result lists as users of a desktop directory expect them: the count over each list, the
// rows' context menu, saving a list as CSV, the header's sort arrow, columns that fit the window,
// and fields that Esc or their clear button empty.
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "Answer.h"
#include "FakeDirectory.h"
#include "MinimalPlatform.h"
#include "WindowTestHelpers.h"
#include "app/DialedNumber.h"
#include "app/ListExport.h"
#include "app/ResultListMenu.h"
#include "app/ResultModel.h"
#include "app/SystemReason.h"
#include "app/UiText.h"
#include "support/ScratchMount.h"

using namespace vd::app;
using namespace vd::app::test;

namespace {

void ClickRow(QTableView* view, int row) {
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->model()->index(row, 2)).center());
}

QStringList MenuTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* a : menu.actions())
    if (!a->isSeparator()) texts.append(a->text() + (a->isEnabled() ? "" : " (off)"));
  return texts;
}

QAction* MenuAction(const QMenu& menu, const QString& text) {
  for (QAction* a : menu.actions())
    if (a->text() == text) return a;
  return nullptr;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

const QString kNbsp = QString(QChar(0x00A0));

// Where the header draws a sorted column's caption and its arrow, as its style lays them out.
std::pair<QRect, QRect> CaptionAndArrow(const QHeaderView& header, int section) {
  QStyleOptionHeader option;
  option.initFrom(&header);
  option.state |= QStyle::State_Horizontal | QStyle::State_Enabled;
  option.orientation = Qt::Horizontal;
  option.section = section;
  option.rect = QRect(header.sectionViewportPosition(section), 0, header.sectionSize(section),
                      header.height());
  option.text = header.model()->headerData(section, Qt::Horizontal).toString();
  option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.sortIndicator = QStyleOptionHeader::SortDown;
  const QStyle* style = header.style();
  const QRect label = style->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
  return {style->itemTextRect(header.fontMetrics(), label, option.textAlignment, true, option.text),
          style->subElementRect(QStyle::SE_HeaderArrow, &option, &header)};
}

}  // namespace

class ResultListsTest : public QObject {
  Q_OBJECT
 private slots:
  void countFollowsEverySearch_data();
  void countFollowsEverySearch();
  void contextMenuCopies();
  void activatingARowCopiesItsNumber();
  void phoneIsCopiedAsDialled_data();
  void phoneIsCopiedAsDialled();
  void numberCellIsReadAsDialled();
  void cutCellsShowTheirWholeText();
  void menuOfAnEmptyListOffersNothing();
  void savingWritesTheListAsShown();
  void csvQuotesWhatNeedsIt_data();
  void csvQuotesWhatNeedsIt();
  void failedSaveKeepsTheOldFileAndSaysWhy();
  void savingOverALinkReplacesItNeverWritesThrough();
  void failedSaveSaysTheSystemsReasonInRussian();
  void systemReasonsWithoutARealFailure();
  void failedSaveFromTheWindowShowsAMessage();
  void columnsFitTheWindow();
  void sortArrowLeavesTheCaptionClear_data();
  void sortArrowLeavesTheCaptionClear();
  void escapeAndClearButtonEmptyTheField();
};

void ResultListsTest::countFollowsEverySearch_data() {
  QTest::addColumn<int>("item");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("extra");  // rows the reverse look-up reports beyond the fake's own
  QTest::addColumn<QString>("count");
  QTest::newRow("residential, all") << 0 << "" << 0 << "Найдено: 4";
  QTest::newRow("residential, narrowed") << 0 << "ИВАН" << 0 << "Найдено: 2";
  QTest::newRow("residential, none") << 0 << "ЯЯЯ" << 0 << "Найдено: 0";
  QTest::newRow("organisations") << 1 << "БАНК" << 0 << "Найдено: 1";
  QTest::newRow("codes") << 3 << "ГОМ" << 0 << "Найдено: 1";
  QTest::newRow("reverse, below the cap")
      << 2 << "" << 12000 << QStringLiteral("Найдено: 12") + kNbsp + QStringLiteral("007");
  QTest::newRow("reverse, at the cap")
      << 2 << "" << 30000 - 7 << QStringLiteral("Показаны только первые 30") + kNbsp + "000";
}

void ResultListsTest::countFollowsEverySearch() {
  QFETCH(int, item);
  QFETCH(QString, typed);
  QFETCH(int, extra);
  QFETCH(QString, count);
  Harness h;
  h.dir.phoneExtra = static_cast<std::size_t>(extra);
  h.Start();
  h.form->ButtonBarItemClick(item);
  SearchSheet* page = PageOf(h, item);
  TypeText(page->fields().front(), typed);
  QCOMPARE(page->countLabel()->text(), count);
  QCOMPARE(page->countLabel()->parentWidget(), page->headLabel());
  QCOMPARE(page->countLabel()->geometry(), page->headLabel()->rect());
  // The head keeps its own text; the count only stands beside it.
  QVERIFY(!page->headLabel()->text().contains(QStringLiteral("Найдено")));
}

void ResultListsTest::contextMenuCopies() {
  Harness h;
  h.Start();
  QTableView* view = h.form->FlatSheet->view();
  auto* menu = view->findChild<ResultListMenu*>();
  QVERIFY(menu != nullptr);
  QCOMPARE(view->contextMenuPolicy(), Qt::CustomContextMenu);
  ClickRow(view, 1);
  std::unique_ptr<QMenu> shown(menu->Build(nullptr));
  QCOMPARE(MenuTexts(*shown), (QStringList{"Копировать строку", "Копировать номер",
                                           "Копировать всё", "Сохранить список…"}));

  const auto copied = [&](const QString& action) {
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    MenuAction(*shown, action)->trigger();
    return QGuiApplication::clipboard()->text();
  };
  // The running number is the list's count, not the entry's: no copy carries it.
  QCOMPARE(copied(ui::kCopyRow), "22345\tИВАНОВА АБ\tГОРОД, ЛЕСНАЯ 2\n");
  QCOMPARE(copied(ui::kCopyNumber), "22345");
  QCOMPARE(copied(ui::kCopyAll),
           "Телефон\tФ.И.О.\tАдрес\n"
           "21234\tИВАНОВ ИП\tГОРОД, ЛЕСНАЯ 1\n"
           "22345\tИВАНОВА АБ\tГОРОД, ЛЕСНАЯ 2\n"
           "30001\tПЕТРОВ СС\tГОРОД, МИРА 5\n"
           "41234\tСИДОРОВ ИВ\tСЕЛО, ПОЛЕВАЯ 3\n");

  // On the codes page the number is the code as dialled: the trunk prefix and the code's digits,
  // whichever letters the mask's placeholders are.
  h.form->ButtonBarItemClick(3);
  QTableView* codes = h.form->CodesSheet->view();
  const std::pair<int, QString> dialled[] = {{0, "0162"}, {1, "0232"}, {2, "01777"}};
  for (const auto& [row, code] : dialled) {
    ClickRow(codes, row);
    std::unique_ptr<QMenu> codesMenu(codes->findChild<ResultListMenu*>()->Build(nullptr));
    QGuiApplication::clipboard()->clear();
    MenuAction(*codesMenu, ui::kCopyNumber)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), code);
  }
}

// Enter or a double click on a row copies its number and says so beside the row.
void ResultListsTest::activatingARowCopiesItsNumber() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  Harness h;
  h.Start();
  h.form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
  QTableView* view = h.form->FlatSheet->view();
  ClickRow(view, 2);
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::keyClick(view, Qt::Key_Return);
  QCOMPARE(QGuiApplication::clipboard()->text(), "30001");
  QTRY_VERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), QStringLiteral("Номер 30001 скопирован"));

  // A double click as the window system delivers it: a press, then the double click.
  const QPoint at = view->visualRect(view->model()->index(3, 2)).center();
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  QCOMPARE(QGuiApplication::clipboard()->text(), "41234");
}

void ResultListsTest::phoneIsCopiedAsDialled_data() {
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("dialled");
  QTest::newRow("five digits") << "2-21-60"
                               << "2-21-60";
  QTest::newRow("four digits, padded with a blank") << " -21-60"
                                                    << "21-60";
  QTest::newRow("padded with zero") << "0-21-60"
                                    << "0-21-60";
  QTest::newRow("plain digits, blanks around") << "  30001 "
                                               << "30001";
  QTest::newRow("trailing hyphen and line break") << "21-60-\r\n"
                                                  << "21-60";
  QTest::newRow("hyphens doubled") << "2--21"
                                   << "2-21";
  QTest::newRow("no digits") << " - - "
                             << "";
}

// What is dialled: the digits and a hyphen only between two of them.
void ResultListsTest::phoneIsCopiedAsDialled() {
  QFETCH(QString, shown);
  QFETCH(QString, dialled);
  QCOMPARE(PhoneAsDialed(shown), dialled);
}

// A screen reader reads a number cell as the number is dialled: the hyphen that lines up a short
// number would be said as a minus. The list still shows it lined up.
void ResultListsTest::numberCellIsReadAsDialled() {
  ResultModel model({{QStringLiteral("№ п/п"), 65},
                     {QStringLiteral("Телефон"), 65, true},
                     {QStringLiteral("Адрес"), 450}},
                    [](std::size_t) {
                      return RowTexts{" -21-60", "Lesnaya 1-2"};
                    });
  model.RefreshList(1);
  QTableView view;
  view.setModel(&model);
  QCOMPARE(model.index(0, 1).data(Qt::DisplayRole).toString(), QStringLiteral(" -21-60"));
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
  QVERIFY(list != nullptr && list->tableInterface() != nullptr);
  QAccessibleInterface* number = list->tableInterface()->cellAt(0, 1);
  QAccessibleInterface* address = list->tableInterface()->cellAt(0, 2);
  QVERIFY(number != nullptr && address != nullptr);
  QCOMPARE(number->text(QAccessible::Name), QStringLiteral("21-60"));
  // Only numbers lose their hyphens.
  QCOMPARE(address->text(QAccessible::Name), QStringLiteral("Lesnaya 1-2"));
  QCOMPARE(number->text(QAccessible::Description),
           QStringLiteral("Телефон: 21-60; Адрес: Lesnaya 1-2"));
}

// A hint over a cell shows its whole text where the column cut it, and nothing where it is whole.
void ResultListsTest::cutCellsShowTheirWholeText() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoHintWindow);
  Harness h;
  h.Start();
  QTableView* view = h.form->FlatSheet->view();
  const int addressColumn = 3;
  view->horizontalHeader()->resizeSection(addressColumn, 40);  // «ГОРОД, ЛЕСНАЯ 1» cannot fit
  const auto askHint = [view](int row, int column) {
    const QRect cell = view->visualRect(view->model()->index(row, column));
    QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(view->viewport(), &help);
  };
  askHint(0, 0);  // «1» is whole
  QVERIFY(!QToolTip::isVisible());
  askHint(0, addressColumn);
  QTRY_VERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), QStringLiteral("ГОРОД, ЛЕСНАЯ 1"));
  askHint(1, 1);  // «22345» is whole: the hint goes
  QTRY_VERIFY(!QToolTip::isVisible());
}

void ResultListsTest::menuOfAnEmptyListOffersNothing() {
  Harness h;
  h.Start();
  TypeText(h.form->FlatSheet->fields().front(), QStringLiteral("ЯЯЯ"));
  std::unique_ptr<QMenu> menu(
      h.form->FlatSheet->view()->findChild<ResultListMenu*>()->Build(nullptr));
  QCOMPARE(MenuTexts(*menu), (QStringList{"Копировать строку (off)", "Копировать номер (off)",
                                          "Копировать всё (off)", "Сохранить список… (off)"}));
}

void ResultListsTest::savingWritesTheListAsShown() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("список.csv"));
  QFile old(path);
  QVERIFY(old.open(QIODevice::WriteOnly));
  old.write("an older list that the new one replaces");
  old.close();
  Harness h;
  QString suggested;
  h.form->setSaveDialog([&](QWidget*, const QString& name) {
    suggested = name;
    return path;
  });
  h.Start();
  h.form->ButtonBarItemClick(1);
  // The user moved the department column in front of the organisation.
  QHeaderView* header = h.form->OrgSheet->view()->horizontalHeader();
  header->moveSection(3, 2);
  h.form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
  QTest::keyClick(h.form->OrgSheet->fields().front(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(suggested, QStringLiteral("Телефоны организаций.csv"));
  QCOMPARE(ReadAll(path), QByteArray("\xEF\xBB\xBF"
                                     "Телефон;Отдел;Организация;Адрес\r\n"
                                     "1234;АДМИНИСТРАЦИЯ;БАНК;ГОРОД, МИРА 1\r\n"
                                     "21000;ЗАВЕДУЮЩАЯ;АПТЕКА;ГОРОД, ЛЕСНАЯ 7\r\n"
                                     "35000;БУХГАЛТЕРИЯ;БОЛЬНИЦА;ГОРОД, ПОЛЕВАЯ 9\r\n"));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"список.csv"});

  // A cancelled dialog writes nothing; Ctrl+S off the search pages does nothing.
  int asked = 0;
  h.form->setSaveDialog([&](QWidget*, const QString&) {
    ++asked;
    return QString();
  });
  h.form->SaveCurrentList();
  QCOMPARE(asked, 1);
  h.form->ButtonBarItemClick(4);
  h.form->SaveCurrentList();
  QCOMPARE(asked, 1);
}

void ResultListsTest::csvQuotesWhatNeedsIt_data() {
  QTest::addColumn<QString>("cell");
  QTest::addColumn<QByteArray>("field");
  QTest::newRow("plain") << "ГОРОД, МИРА 1" << QByteArray("ГОРОД, МИРА 1");
  QTest::newRow("separator") << "А;Б" << QByteArray("\"А;Б\"");
  QTest::newRow("quote") << "ООО \"РОМАШКА\"" << QByteArray("\"ООО \"\"РОМАШКА\"\"\"");
  QTest::newRow("line break") << "А\nБ" << QByteArray("\"А\nБ\"");
  QTest::newRow("empty") << "" << QByteArray("");
  // What a spreadsheet would run is kept as text, as the database builder's tables keep it.
  QTest::newRow("formula") << "=HYPERLINK(\"http://x\")"
                           << QByteArray("\"'=HYPERLINK(\"\"http://x\"\")\"");
  QTest::newRow("plus") << "+375 17 1" << QByteArray("'+375 17 1");
  QTest::newRow("minus") << "-1" << QByteArray("'-1");
  QTest::newRow("at") << "@SUM(A1)" << QByteArray("'@SUM(A1)");
  QTest::newRow("tab") << "\tx" << QByteArray("'\tx");
  QTest::newRow("carriage return") << "\rx" << QByteArray("\"'\rx\"");
}

void ResultListsTest::csvQuotesWhatNeedsIt() {
  QFETCH(QString, cell);
  QFETCH(QByteArray, field);
  QStandardItemModel model(1, 2);
  model.setHorizontalHeaderLabels({QStringLiteral("Н"), QStringLiteral("Т")});
  model.setItem(0, 0, new QStandardItem(QStringLiteral("1")));
  model.setItem(0, 1, new QStandardItem(cell));
  QTableView view;
  view.setModel(&model);
  QCOMPARE(ListAsCsv(view), QByteArray("\xEF\xBB\xBFН;Т\r\n1;") + field + "\r\n");
}

void ResultListsTest::failedSaveKeepsTheOldFileAndSaysWhy() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("list.csv"));
  QFile old(path);
  QVERIFY(old.open(QIODevice::WriteOnly));
  old.write("precious");
  old.close();
  // The disk fills up half way through the new file.
  const auto halfThenFull = [](vd::OutputFile& file, const QByteArray& bytes) {
    file.write(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
               static_cast<std::size_t>(bytes.size() / 2));
    return false;
  };
  const QString why = SaveFileReplacing(path, QByteArray(4096, 'x'), halfThenFull);
  QVERIFY(!why.isEmpty());
  QCOMPARE(ReadAll(path), QByteArray("precious"));
  // Nothing half-written is left beside it.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.csv"});

  QCOMPARE(SaveFileReplacing(path, "new"), QString());
  QCOMPARE(ReadAll(path), QByteArray("new"));
}

void ResultListsTest::savingOverALinkReplacesItNeverWritesThrough() {
#ifdef Q_OS_WIN
  QSKIP("symbolic links need rights a test does not have on Windows");
#else
  QTemporaryDir dir;
  const QString victim = dir.filePath(QStringLiteral("victim"));
  QFile old(victim);
  QVERIFY(old.open(QIODevice::WriteOnly));
  old.write("precious");
  old.close();
  const QString link = dir.filePath(QStringLiteral("list.csv"));
  const QString dangling = dir.filePath(QStringLiteral("dangling.csv"));
  QVERIFY(QFile::link(victim, link));
  QVERIFY(QFile::link(dir.filePath(QStringLiteral("created-through-the-link")), dangling));
  for (const QString& path : {link, dangling}) {
    QCOMPARE(SaveFileReplacing(path, "new"), QString());
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(ReadAll(path), QByteArray("new"));
  }
  QCOMPARE(ReadAll(victim), QByteArray("precious"));
  QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("created-through-the-link"))));
#endif
}

// The system's reason reaches the user in Russian, whatever failed: a folder that is not there, one
// that refuses writing, a full disk.
void ResultListsTest::failedSaveSaysTheSystemsReasonInRussian() {
  QTemporaryDir dir;
  const auto saving = [](const QString& path) {
    return SaveFileReplacing(path, QByteArray(1024 * 1024, 'x'));
  };
  const QString missing = saving(dir.filePath(QStringLiteral("нет такой папки/list.csv")));
#ifdef Q_OS_WIN
  // Windows words it itself where it has Russian texts; ours stand in where it has none.
  QVERIFY2(missing.contains(QRegularExpression(QStringLiteral("^[А-Яа-яЁё]"))),
           qPrintable(missing));
  QSKIP("folders without rights and small file systems are POSIX tests");
#else
  if (!vd::test::WhyMountingIsSkipped().empty()) {
    // Rights stop everyone but root.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(locked));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QCOMPARE(saving(locked + QStringLiteral("/list.csv")), QStringLiteral("Отказано в доступе"));
    QSKIP("mounting small file systems needs root (CI runs as root)");
  }
  const std::pair<const char*, QString> mounts[] = {
      {"size=64k", QStringLiteral("На устройстве не осталось свободного места")},
      {"size=64k,ro", QStringLiteral("Файловая система доступна только для чтения")}};
  for (const auto& [options, reason] : mounts) {
    QTemporaryDir place;
    const vd::test::ScratchMount mount(place.path().toStdString(), options);
    QVERIFY2(mount.mounted(), mount.error().c_str());
    QCOMPARE(saving(place.filePath(QStringLiteral("list.csv"))), reason);
  }
#endif
}

// Root passes every rights check, so the reasons no test can provoke are checked as words.
void ResultListsTest::systemReasonsWithoutARealFailure() {
  QCOMPARE(SystemReason(std::make_error_code(std::errc::permission_denied)),
           QStringLiteral("Отказано в доступе"));
  QCOMPARE(SystemReason(std::make_error_code(std::errc::not_a_directory)),
           QStringLiteral("Это не каталог"));
  // A code without words of ours keeps its number and the system's text for the user to report.
  const std::error_code odd = std::make_error_code(std::errc::protocol_error);
  QCOMPARE(SystemReason(odd), QStringLiteral("Системная ошибка %1 (%2)")
                                  .arg(odd.value())
                                  .arg(QString::fromLocal8Bit(odd.message())));
  QCOMPARE(SystemReason({}), QString());
}

void ResultListsTest::failedSaveFromTheWindowShowsAMessage() {
  QTemporaryDir dir;
  // A file stands where the target's folder should be, so nothing can be created there.
  QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString path = dir.filePath(QStringLiteral("not-a-folder/list.csv"));
  Harness h;
  h.form->setSaveDialog([&](QWidget*, const QString&) { return path; });
  h.Start();
  SeenBox seen;
  AnswerNextBox(QMessageBox::Ok, &seen);
  h.form->SaveCurrentList();
  QVERIFY(seen.seen);
  QCOMPARE(seen.title, QStringLiteral("Ошибка"));
  QCOMPARE(seen.text,
           QStringLiteral("Не удалось сохранить список в файл «%1»:\nЭто не каталог").arg(path));
  QCOMPARE(seen.icon, QMessageBox::Warning);
  QCOMPARE(ReadAll(blocker.fileName()), QByteArray());
}

void ResultListsTest::columnsFitTheWindow() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kSmallScreen);
  Harness h;
  h.Start();
  QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
  for (int item = 0; item < 4; ++item) {
    h.form->ButtonBarItemClick(item);
    QTableView* view = PageOf(h, item)->view();
    QHeaderView* header = view->horizontalHeader();
    QTRY_COMPARE(header->length(), view->viewport()->width());
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
  }
  // The user widens the name column: the address gives way, down to its caption, and then the list
  // scrolls sideways.
  h.form->ButtonBarItemClick(0);
  QTableView* view = h.form->FlatSheet->view();
  QHeaderView* header = view->horizontalHeader();
  const int address = header->sectionSize(3);
  header->resizeSection(2, header->sectionSize(2) + 40);
  QCOMPARE(header->sectionSize(3), address - 40);
  QCOMPARE(header->length(), view->viewport()->width());
  header->resizeSection(2, 2000);
  QCOMPARE(header->sectionSize(2), 2000);
  QVERIFY(header->sectionSize(3) >= header->sectionSizeHint(3));
  QTRY_VERIFY(view->horizontalScrollBar()->maximum() > 0);
  // A wider window gives the address the room again.
  header->resizeSection(2, 200);
  h.form->resize(h.form->width() + 100, h.form->height());
  QTRY_COMPARE(header->length(), view->viewport()->width());
}

void ResultListsTest::sortArrowLeavesTheCaptionClear_data() {
  QTest::addColumn<int>("look");
  QTest::addColumn<int>("size");
  for (int look = 1; look <= 5; ++look)
    for (const int size : {100, 150, 200})
      QTest::addRow("look %d at %d%%", look, size) << look << size;
}

// Whichever column orders a list, in every look and text size, its arrow stands clear of its
// caption.
void ResultListsTest::sortArrowLeavesTheCaptionClear() {
  // The columns need a list with room for their captions.
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kSmallScreen);
  QFETCH(int, look);
  QFETCH(int, size);
  // Widths remembered by a run that left no room for the arrow.
  Harness h({{"SkinNum", std::uint32_t(look)},
             {"RussianKb", 0},
             {"TextSize", std::uint32_t(size)},
             {"FlatUserColumn0", 65},
             {"FlatUserColumn1", 65},
             {"FlatUserColumn2", 200},
             {"FlatUserColumn3", 450}});
  h.Start();
  const auto clear = [](const QHeaderView& header, int column) {
    const auto [caption, arrow] = CaptionAndArrow(header, column);
    const int end = header.sectionViewportPosition(column) + header.sectionSize(column);
    // Styles that draw the arrow above the caption keep it clear without any room beside it.
    return !caption.intersects(arrow) && arrow.right() <= end
               ? QString()
               : QStringLiteral(
                     "column %1: caption ends at %2, arrow at %3..%4, section ends at %5")
                     .arg(column)
                     .arg(caption.right())
                     .arg(arrow.left())
                     .arg(arrow.right())
                     .arg(end);
  };
  const struct {
    int item;
    QList<int> columns;
  } lists[] = {{0, {1, 2}}, {1, {1, 2, 3}}};
  QCOMPARE(h.form->textSize(), size);
  const QString atStart = clear(*h.form->FlatSheet->view()->horizontalHeader(), 1);
  QVERIFY2(atStart.isEmpty(), qPrintable(atStart));
  for (const auto& list : lists) {
    h.form->ButtonBarItemClick(list.item);
    const QHeaderView* header = PageOf(h, list.item)->view()->horizontalHeader();
    for (const int column : list.columns) {
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
      QCOMPARE(header->sortIndicatorSection(), column);
      const QString fault = clear(*header, column);
      QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
  }
}

void ResultListsTest::escapeAndClearButtonEmptyTheField() {
  Harness h;
  h.Start();
  SearchEdit* edit = h.form->FlatSheet->fields().front();
  auto* clear = edit->findChild<QToolButton*>();
  QVERIFY(clear != nullptr);
  const auto rows = [&] { return h.form->FlatSheet->model()->rowCount(); };

  for (const bool byButton : {false, true}) {
    TypeText(edit, QStringLiteral("ПЕТР"));
    QCOMPARE(rows(), 1);
    const int before = h.dir.flatSearches;
    if (byButton) {
      clear->click();
    } else {
      QTest::keyClick(edit, Qt::Key_Escape);
    }

    QCOMPARE(edit->text(), QString());
    QCOMPARE(h.dir.flatSearches, before + 1);
    QCOMPARE(rows(), 4);
  }
  // Esc in an empty field changes nothing and searches nothing.
  const int before = h.dir.flatSearches;
  QTest::keyClick(edit, Qt::Key_Escape);
  QCOMPARE(h.dir.flatSearches, before);
  QVERIFY(edit->isClearButtonEnabled());
  // The narrow initials field keeps its width for the text.
  QVERIFY(!h.form->FlatSheet->fields()[1]->isClearButtonEnabled());
}

QTEST_MAIN(ResultListsTest)
#include "tst_resultlists.moc"
