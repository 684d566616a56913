// Text size: the keys and the settings page choose it, and the look-up pages grow with it
// without clipping a caption, a field or a row.
#include <QComboBox>
#include <QHeaderView>
#include <QTest>

#include "FakeDirectory.h"
#include "MinimalPlatform.h"
#include "app/Looks.h"
#include "app/WindowMemory.h"

using namespace vd::app;
using namespace vd::app::test;

class TextSizeTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SetUpFonts(); }
  void keysAndSettingsChooseTheSize();
  void pagesGrowWithoutClipping_data();
  void pagesGrowWithoutClipping();
  void keyColumnStaysWholeOnASmallScreen_data();
  void keyColumnStaysWholeOnASmallScreen();
};

void TextSizeTest::keysAndSettingsChooseTheSize() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  Harness h;
  h.Start();
  h.form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
  SearchEdit* edit = h.form->FlatSheet->fields().front();
  const struct {
    QKeyCombination key;
    int size;
  } presses[] = {{Qt::CTRL | Qt::Key_Plus, 115},
                 {Qt::CTRL | Qt::Key_Equal, 130},
                 {Qt::CTRL | Qt::Key_Minus, 115},
                 {Qt::CTRL | Qt::Key_0, 100},
                 {Qt::CTRL | Qt::Key_Minus, 100}};
  for (const auto& press : presses) {
    QTest::keyClick(edit, press.key.key(), press.key.keyboardModifiers());
    QCOMPARE(h.form->textSize(), press.size);
    QCOMPARE(h.form->FlatSheet->textSize(), press.size);
  }
  for (int i = 0; i < 10; ++i) QTest::keyClick(edit, Qt::Key_Plus, Qt::ControlModifier);
  QCOMPARE(h.form->textSize(), TextSizes().back());

  QComboBox* box = h.form->SettingsPage->textSizeBox();
  QCOMPARE(box->currentText(), QStringLiteral("200 %"));
  box->setCurrentIndex(1);
  emit box->activated(1);
  QCOMPARE(h.form->textSize(), 115);
  QCOMPARE(h.form->CodesSheet->textSize(), 115);
  // The typed text did not change on the way.
  QCOMPARE(edit->text(), QString());
}

void TextSizeTest::pagesGrowWithoutClipping_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<int>("size");
  for (int page = 0; page < 4; ++page)
    for (const int size : TextSizes()) QTest::addRow("page %d at %d%%", page, size) << page << size;
}

void TextSizeTest::pagesGrowWithoutClipping() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kSmallScreen);
  QFETCH(int, page);
  QFETCH(int, size);
  Harness h;
  h.Start();
  h.form->ButtonBarItemClick(page);
  h.form->SetTextSize(size);
  SearchPage* sheet = qobject_cast<SearchPage*>(h.form->PageControl->currentWidget());
  QVERIFY(sheet != nullptr);
  const QRect area = sheet->rect();
  int lowest = 0;
  for (std::size_t i = 0; i < sheet->fields().size(); ++i) {
    const SearchEdit* field = sheet->fields()[i];
    const QLabel* caption = sheet->captions()[i];
    // Captions show their whole text, stand left of their own field and inside the page.
    QVERIFY(caption->width() >= caption->sizeHint().width());
    QVERIFY(caption->geometry().right() < field->x());
    QVERIFY(area.contains(caption->geometry()));
    QVERIFY(area.contains(field->geometry()));
    // A field is as tall as its text.
    QVERIFY2(
        field->height() >= field->fontMetrics().height(),
        qPrintable(
            QStringLiteral("%1 < %2").arg(field->height()).arg(field->fontMetrics().height())));
    if (i > 0) {
      const QRect before = sheet->fields()[i - 1]->geometry();
      QVERIFY(!before.intersects(field->geometry()));
      QVERIFY(!before.intersects(caption->geometry()));
    }
    // At the designed size the fields keep their designed line, however narrow the page.
    if (size == 100) QCOMPARE(field->y(), 36);
    lowest = std::max(lowest, field->geometry().bottom());
  }
  QVERIFY(sheet->panel()->y() > lowest);
  // Rows and the header hold a line of the list's text.
  QTableView* view = sheet->view();
  QVERIFY(view->verticalHeader()->defaultSectionSize() >= view->fontMetrics().height());
  QVERIFY(view->horizontalHeader()->height() >= view->horizontalHeader()->fontMetrics().height());
  // The list's text grew with the rest.
  QVERIFY(view->fontMetrics().height() >=
          QFontMetrics(QApplication::font()).height() * size / 100 - 1);
}

void TextSizeTest::keyColumnStaysWholeOnASmallScreen_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<int>("size");
  for (int page = 0; page < 4; ++page)
    for (const int size : {100, 150, 200})
      QTest::addRow("page %d at %d%%", page, size) << page << size;
}

// On a 1024 x 600 screen, the window as large as it gets: the column people come for (the phone,
// or the dialing code) is in view and wide enough for its caption and its texts, and the running
// number takes no more than its caption needs.
void TextSizeTest::keyColumnStaysWholeOnASmallScreen() {
  QFETCH(int, page);
  QFETCH(int, size);
  Harness h;
  h.Start();
  h.form->resize(1024, 600);
  h.form->ButtonBarItemClick(page);
  h.form->SetTextSize(size);
  QCoreApplication::processEvents();
  auto* sheet = qobject_cast<SearchPage*>(h.form->PageControl->currentWidget());
  QTableView* view = sheet->view();
  QHeaderView* header = view->horizontalHeader();
  const int key = page == 3 ? 3 : 1;
  const int left = header->sectionViewportPosition(key);
  const int width = header->sectionSize(key);
  QVERIFY2(left >= 0 && left + width <= view->viewport()->width(),
           qPrintable(
               QStringLiteral("%1+%2 in %3").arg(left).arg(width).arg(view->viewport()->width())));
  // The texts of its rows fit; the dialing code, which the window sizes itself, fits its caption
  // and sort arrow as well (the phone keeps its designed width; its caption is the shorter).
  if (page == 3) QVERIFY(width >= header->sectionSizeHint(key));
  QVERIFY(width >= static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(key));
  if (size != 100)
    QVERIFY(
        header->sectionSize(0) <=
        std::max(header->sectionSizeHint(0), view->fontMetrics().horizontalAdvance("00 000") + 8));
}

QTEST_MAIN(TextSizeTest)
#include "tst_textsize.moc"
