// The window on the directory that the executable really carries: the lists follow the search
// state keystroke by keystroke, and a damaged payload stops the start with its message.
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include "DefaultDatabaseSize.h"
#include "FakeDirectory.h"
#include "WindowTestHelpers.h"
#include "app/EmbeddedDirectory.h"
#include "directory/SearchState.h"
#include "payload/LoadDatabase.h"
#include "payload/LoadErrors.h"
#include "support/Locations.h"

using namespace vd::app;
using namespace vd::app::test;

namespace {

// Builds the real window over the directory read from the given executable, with fake settings and
// a help opener that only records; load failures are collected into failures instead of being
// shown, and terminate does nothing so the test process keeps running. The form is declared last,
// so it is destroyed before the directory, store and help opener it points to.
struct RealWindow {
  explicit RealWindow(const QString& executable)
      : directory(executable.toStdString(), vd::ArchiveSize) {
    FormServices s;
    s.directory = &directory;
    s.settings = &store;
    s.help = &help;
    s.loadFailed = [this](const vd::UserFacingError& e) { failures.push_back(e); };
    s.terminate = [] {};
    form = std::make_unique<TSingleForm>(s);
    form->show();
    // Stopping the start timer and calling its handler runs the start once, now, before the
    // constructor returns, rather than whenever the event loop would fire the timer.
    form->StartTimer->stop();
    form->StartTimerTimer();
  }
  EmbeddedDirectory directory;
  FakeSettingsStore store;
  RecordingHelpOpener help;
  std::vector<vd::UserFacingError> failures;
  std::unique_ptr<TSingleForm> form;
};

// The list as the window shows it and as the search state says it must be, row by row.
void CompareLists(const ResultModel* model, const vd::SearchState& oracle, vd::SearchPage page) {
  QCOMPARE(static_cast<std::size_t>(model->rowCount()), oracle.rowCount(page));
  const std::size_t n = oracle.rowCount(page);
  // Only the first, middle and last rows are checked: for n = 5 that is rows 0, 2 and 4, and for n
  // = 1 row 0 three times. With n = 0 the n - 1 entry would wrap around, hence the break before
  // any row is read.
  for (std::size_t r : {std::size_t{0}, n / 2, n - 1}) {
    if (n == 0) break;
    const vd::ResultRow want = oracle.row(page, r);
    const int row = static_cast<int>(r);
    // Column 0 of the model holds the one-based row number, so the oracle's columns are compared
    // one column further right.
    QCOMPARE(model->data(model->index(row, 0), Qt::DisplayRole).toString(), QString::number(r + 1));
    for (std::size_t c = 0; c < want.columnCount; ++c)
      QCOMPARE(model->data(model->index(row, static_cast<int>(c) + 1), Qt::DisplayRole).toString(),
               Q(want.columns[c]));
  }
}

}  // namespace

class EmbeddedTest : public QObject {
  Q_OBJECT
 private slots:
  void listsFollowTheSearchState_data();
  void listsFollowTheSearchState();
  void damagedPayloadStopsTheStart();
};

void EmbeddedTest::listsFollowTheSearchState_data() {
  // The item is both the button bar's index and the SearchPage, and sortColumn is the same index
  // for the header section clicked and for the oracle's clickColumn.
  QTest::addColumn<int>("item");
  QTest::addColumn<int>("field");       // SearchField
  QTest::addColumn<int>("sortColumn");  // -1: none
  QTest::newRow("surname") << 0 << int(vd::SearchField::FlatSur) << -1;
  QTest::newRow("surname, by name") << 0 << int(vd::SearchField::FlatSur) << 2;
  QTest::newRow("address") << 0 << int(vd::SearchField::FlatAdr) << -1;
  QTest::newRow("organisation, by department") << 1 << int(vd::SearchField::OrgName) << 3;
  QTest::newRow("reverse phone") << 2 << int(vd::SearchField::PhonePhone) << -1;
  QTest::newRow("town") << 3 << int(vd::SearchField::CodesTown) << -1;
}

void EmbeddedTest::listsFollowTheSearchState() {
  QFETCH(int, item);
  QFETCH(int, field);
  QFETCH(int, sortColumn);
  RealWindow w(QString::fromStdString(vd::test::Location("APP_EXE")));
  QVERIFY(w.failures.empty());
  // The same executable is read a second time, straight through LoadDatabase, so the oracle
  // searches the same tables the window loaded.
  const auto database = vd::LoadDatabase(vd::test::Location("APP_EXE"), vd::ArchiveSize);
  const auto oracle = std::make_unique<vd::SearchState>(database->tables);
  // The window takes Ё and Е for one letter unless told otherwise; so does its oracle.
  oracle->setLetterMatching(vd::LetterMatching::YoAsYe);
  // The letter matching is set before tablesLoaded, so the oracle's first lists already follow it.
  oracle->tablesLoaded();
  const auto page = static_cast<vd::SearchPage>(item);
  const auto searchField = static_cast<vd::SearchField>(field);

  w.form->ButtonBarItemClick(item);
  SearchSheet* sheet = qobject_cast<SearchSheet*>(w.form->PageControl->currentWidget());
  oracle->showPage(page);
  // A non-empty list is needed for the middle row the query is taken from below.
  QVERIFY(oracle->rowCount(page) > 0);
  CompareLists(sheet->model(), *oracle, page);
  if (sortColumn >= 0) {
    QHeaderView* header = sheet->view()->horizontalHeader();
    // The click lands five pixels inside the header section, at half the header's height.
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(sortColumn) + 5, header->height() / 2));
    QVERIFY(oracle->clickColumn(page, sortColumn));
    CompareLists(sheet->model(), *oracle, page);
  }

  // A query taken from the directory itself: the start of the middle row's text in the column
  // that the field searches, typed a character at a time.
  const int column = searchField == vd::SearchField::FlatAdr      ? 3
                     : searchField == vd::SearchField::PhonePhone ? 1
                                                                  : 2;
  // Dashes are dropped and spaces trimmed before taking four characters: "12-34-56" becomes
  // "123456" and then "1234".
  QString sample =
      sheet->model()
          ->data(sheet->model()->index(sheet->model()->rowCount() / 2, column), Qt::DisplayRole)
          .toString()
          .remove(QLatin1Char('-'))
          .trimmed()
          .left(4);
  QVERIFY(!sample.isEmpty());
  // The address query goes into the sheet's fourth field; every other query goes into its first.
  auto* edit =
      sheet->fields()[static_cast<std::size_t>(searchField == vd::SearchField::FlatAdr ? 3 : 0)];
  QString typed;
  // Each keystroke goes to the window while the oracle gets the whole prefix typed so far, and the
  // lists must agree after every character.
  for (const QChar ch : sample) {
    TypeText(edit, QString(ch));
    typed += ch;
    oracle->setFieldText(searchField, W(typed.toUtf8().constData()));
    CompareLists(sheet->model(), *oracle, page);
  }
  // The query is the start of a shown row, so that row must still be listed at the end.
  QVERIFY(sheet->model()->rowCount() > 0);
}

void EmbeddedTest::damagedPayloadStopsTheStart() {
  QTemporaryDir dir;
  // The copy lives in the temporary directory and is removed with it.
  const QString copy = dir.filePath(QStringLiteral("varnel-dialum"));
  QVERIFY(QFile::copy(QString::fromStdString(vd::test::Location("APP_EXE")), copy));
  {
    QFile f(copy);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // One byte a hundred bytes before the end is XORed with a non-zero value, so it always
    // changes; read moves the position on, hence the second seek before writing.
    f.seek(f.size() - 100);
    QByteArray b = f.read(1);
    b[0] = static_cast<char>(b[0] ^ 0x5A);
    f.seek(f.size() - 100);
    f.write(b);
  }
  RealWindow w(copy);
  // Exactly one failure is reported, with the damaged-payload text, the caption, an error icon, an
  // unstarted window and an empty list.
  QCOMPARE(w.failures.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(w.failures[0].what()),
           QString::fromUtf8(vd::PayloadFailureText(vd::PayloadFailure::Damaged).data()));
  QCOMPARE(QString::fromStdString(w.failures[0].caption()), QStringLiteral("Ошибка"));
  QCOMPARE(w.failures[0].icon(), vd::MessageIcon::Error);
  QVERIFY(!w.form->FStarted);
  QCOMPARE(w.form->FlatSheet->model()->rowCount(), 0);
}

QTEST_MAIN(EmbeddedTest)
#include "tst_embedded.moc"
