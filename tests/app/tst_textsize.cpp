// Text size: the keys and the settings page choose it, and the look-up pages grow with it
// without clipping a caption, a field or a row.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>

#include "FakeDirectory.h"
#include "MinimalPlatform.h"
#include "WindowTestHelpers.h"
#include "app/FocusRing.h"
#include "app/Looks.h"
#include "app/RowDelegate.h"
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
  void wholeWindowFollowsTheSize();
  void settingsAndAboutDoNotOverlap_data();
  void settingsAndAboutDoNotOverlap();
  void navigationWholeAtTheLeastSize_data();
  void navigationWholeAtTheLeastSize();
  void focusRingFollowsAControlWhosePanelMoves();
  void oneFontChangeReachesEveryWindow_data();
  void oneFontChangeReachesEveryWindow();
  void rowsGoBackToTheirHeight_data();
  void rowsGoBackToTheirHeight();
};

namespace {

// The pixels where two pictures of the same widget differ: what was drawn in one and not the other.
QRect InkBetween(const QImage& with, const QImage& without) {
  QRect ink;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x)
      if (with.pixel(x, y) != without.pixel(x, y)) ink |= QRect(x, y, 1, 1);
  return ink;
}

// Where the head label's heading and its count are drawn.
std::pair<QRect, QRect> HeadingAndCount(SearchSheet* sheet) {
  QLabel* head = sheet->headLabel();
  QWidget* count = sheet->countLabel();
  const QString heading = head->text();
  count->hide();
  const QImage headingOnly = head->grab().toImage();
  head->setText(QString());
  const QImage blank = head->grab().toImage();
  count->show();
  const QImage countOnly = head->grab().toImage();
  head->setText(heading);
  return {InkBetween(headingOnly, blank), InkBetween(countOnly, blank)};
}

double FontGrowth(const QWidget* w, int designedPixels) {
  return static_cast<double>(QFontInfo(w->font()).pixelSize()) / designedPixels;
}

}  // namespace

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
  const QFont designed = QApplication::font();
  h.form->SetTextSize(size);
  SearchSheet* sheet = qobject_cast<SearchSheet*>(h.form->PageControl->currentWidget());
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
  QVERIFY(view->fontMetrics().height() >= QFontMetrics(designed).height() * size / 100 - 1);

  // The heading and the count beside or under it never cross, and the count is all there.
  const auto [heading, count] = HeadingAndCount(sheet);
  QVERIFY(!heading.isEmpty() && !count.isEmpty());
  QVERIFY2(!heading.adjusted(-4, 0, 4, 0).intersects(count),
           qPrintable(QStringLiteral("heading %1..%2, count %3..%4")
                          .arg(heading.left())
                          .arg(heading.right())
                          .arg(count.left())
                          .arg(count.right())));
  QVERIFY(count.right() < sheet->headLabel()->width() - 1);
  QVERIFY(sheet->headLabel()->geometry().bottom() < sheet->fields().front()->y());
  QVERIFY(sheet->headLabel()->geometry().bottom() < sheet->captions().front()->y());

  // A long surname shows whole in its field, clear of the clear button.
  if (page == 0) {
    SearchEdit* surname = sheet->fields().front();
    const QString name = QStringLiteral("КОНСТАНТИНОВ");
    TypeText(surname, name);
    QCOMPARE(surname->text(), name);
    QCOMPARE(surname->cursorPositionAt(QPoint(0, surname->height() / 2)), 0);
    const int cursor = surname->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    for (const QToolButton* button : surname->findChildren<QToolButton*>()) {
      if (button->isVisible())
        QVERIFY2(
            cursor < button->x(),
            qPrintable(QStringLiteral("cursor at %1, button at %2").arg(cursor).arg(button->x())));
    }
  }
}

void TextSizeTest::keyColumnStaysWholeOnASmallScreen_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<int>("size");
  QTest::addColumn<QSize>("window");
  for (int page = 0; page < 4; ++page) {
    for (const int size : TextSizes()) {
      QTest::addRow("page %d at %d%%, first size", page, size) << page << size << QSize();
      if (size == 100 || size == 150 || size == 200)
        QTest::addRow("page %d at %d%%, 1024x600", page, size) << page << size << QSize(1024, 600);
    }
  }
}

// The columns people come for (the phone and the name, or the dialing code) are wide enough for
// their captions and their texts, in view without a sideways scroll bar, both at the window's first
// size and filling a 1024 x 600 screen; the other columns give way for them, and a column is cut
// only when no key column has width to spare.
void TextSizeTest::keyColumnStaysWholeOnASmallScreen() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kSmallScreen);
  QFETCH(int, page);
  QFETCH(int, size);
  QFETCH(QSize, window);
  Harness h;
  h.Start();
  h.form->ButtonBarItemClick(page);
  h.form->SetTextSize(size);
  if (window.isValid()) h.form->resize(window);
  QCoreApplication::processEvents();
  auto* sheet = qobject_cast<SearchSheet*>(h.form->PageControl->currentWidget());
  QTableView* view = sheet->view();
  QHeaderView* header = view->horizontalHeader();
  const auto* rows = static_cast<const QAbstractItemView*>(view);
  QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
  QVERIFY(header->length() <= view->viewport()->width());
  const std::vector<int> keys = page == 3 ? std::vector<int>{3} : std::vector<int>{1, 2};
  const auto whole = [&](int c) {
    return std::max(header->sectionSizeHint(c), rows->sizeHintForColumn(c));
  };
  const auto describe = [&](int c) {
    return qPrintable(
        QStringLiteral("column %1: %2 of %3").arg(c).arg(header->sectionSize(c)).arg(whole(c)));
  };
  // The phone, or the code, always whole: its caption, and every row's text as the rows draw it.
  QVERIFY2(header->sectionSize(keys.front()) >= whole(keys.front()), describe(keys.front()));
  const QRect room = RowDelegate::TextArea(QRect(0, 0, header->sectionSize(keys.front()), 1));
  for (int r = 0; r < view->model()->rowCount(); ++r) {
    const QString text = view->model()->index(r, keys.front()).data().toString();
    QVERIFY2(view->fontMetrics().elidedText(text, Qt::ElideRight, room.width()) == text,
             qPrintable(text));
  }
  bool othersGaveWay = true;  // every other column is down to its caption or less
  int spare = 0;              // what the key columns have beyond their texts
  for (int c = 0; c < header->count(); ++c) {
    const bool key = std::find(keys.begin(), keys.end(), c) != keys.end();
    if (!key && header->sectionSize(c) > header->sectionSizeHint(c)) othersGaveWay = false;
    if (key) spare = std::max(spare, header->sectionSize(c) - whole(c));
  }
  // The name is cut only once every column but the keys gave its width up.
  if (keys.size() > 1 && header->sectionSize(keys[1]) < whole(keys[1]))
    QVERIFY2(othersGaveWay, describe(keys[1]));
  // The last column, which takes what is left, is cut only when the keys have nothing to spare.
  const int last = header->count() - 1;
  if (header->sectionSize(last) < whole(last)) QVERIFY2(spare <= 1, describe(last));
  // The running number takes no more than its caption and five digits need.
  if (size != 100)
    QVERIFY(
        header->sectionSize(0) <=
        std::max(header->sectionSizeHint(0), view->fontMetrics().horizontalAdvance("00 000") + 8));
}

// Everything the window shows grows with the chosen size, not only the look-up pages.
void TextSizeTest::wholeWindowFollowsTheSize() {
  Harness h;
  h.Start();
  TSingleForm& f = *h.form;
  const QList<QWidget*> parts = {
      f.ButtonBarItems[1], f.Caption->findChild<QLabel*>(QStringLiteral("CaptionLabel")),
      f.SettingsPage->headLabel(), f.SettingsPage->skinGroup(),
      f.SettingsPage->findChild<QWidget*>(QStringLiteral("SkinItem0")),
      f.SettingsPage->russKbCheck(), f.SettingsPage->textSizeBox(),
      f.SettingsPage->textSizeCaption(), f.AboutPage->version(), f.AboutPage->link(),
      f.AboutPage->disclaimer(), f.AboutPage->edition(),
      f.AboutPage->findChild<QLabel*>(QStringLiteral("AboutHeadLabel")),
      f.FlatSheet->view()->horizontalHeader(), f.CodesSheet->view()->horizontalHeader(),
      // where the column captions are drawn
      f.FlatSheet->view()->horizontalHeader()->viewport(),
      f.CodesSheet->view()->horizontalHeader()->viewport()};
  std::vector<int> designed;
  for (const QWidget* part : parts) {
    QVERIFY(part != nullptr);
    designed.push_back(QFontInfo(part->font()).pixelSize());
  }
  const int barWidth = f.ButtonBarItems[1]->parentWidget()->width();
  f.SetTextSize(200);
  for (qsizetype i = 0; i < parts.size(); ++i)
    QVERIFY2(FontGrowth(parts[i], designed[static_cast<std::size_t>(i)]) >= 1.8,
             qPrintable(parts[i]->objectName()));
  // The bars around the pages make room for their larger text.
  QVERIFY(f.Caption->height() >= f.Caption->fontMetrics().height());
  // The minimal platform's 240 x 320 screen holds the window, and its bar with it, to less than
  // the designed size: there is no room to make.
  if (QGuiApplication::platformName() != QLatin1String("minimal")) {
    QVERIFY(f.ButtonBarItems[1]->width() >= f.ButtonBarItems[1]->sizeHint().width());
    QVERIFY(f.ButtonBarItems[1]->parentWidget()->width() > barWidth);
  }
  f.SetTextSize(100);
  for (qsizetype i = 0; i < parts.size(); ++i)
    QCOMPARE(QFontInfo(parts[i]->font()).pixelSize(), designed[static_cast<std::size_t>(i)]);
}

void TextSizeTest::settingsAndAboutDoNotOverlap_data() {
  QTest::addColumn<int>("item");
  QTest::addColumn<int>("size");
  QTest::addColumn<QSize>("window");
  for (const int item : {4, 6})
    for (const int size : {100, 150, 200}) {
      // At twice the size the settings need a window wider than the test screen's 800 pixels;
      // the window's least width makes room for them on a screen of 1024.
      if (size < 200)
        QTest::addRow("item %d at %d%%, first size", item, size) << item << size << QSize();
      QTest::addRow("item %d at %d%%, 1024x600", item, size) << item << size << QSize(1024, 600);
    }
}

// Every control of the settings and about pages shows its whole text, inside its page, crossing
// no other.
void TextSizeTest::settingsAndAboutDoNotOverlap() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kSmallScreen);
  QFETCH(int, item);
  QFETCH(int, size);
  QFETCH(QSize, window);
  Harness h;
  h.Start();
  h.form->ButtonBarItemClick(item);
  h.form->SetTextSize(size);
  // The size first: the test screen is narrower than 1024, and a larger text size brings a window
  // that left the screen back onto it.
  if (window.isValid()) h.form->resize(window);
  QCoreApplication::processEvents();
  QWidget* page = h.form->PageControl->currentWidget();
  QWidget* box = item == 6 ? static_cast<QWidget*>(h.form->AboutPage->panel()) : page;
  if (item == 6) QVERIFY(page->rect().contains(box->geometry()));
  QList<QWidget*> controls;
  for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isVisible()) controls.append(child);
  QVERIFY(controls.size() >= 5);
  for (qsizetype i = 0; i < controls.size(); ++i) {
    const QWidget* w = controls[i];
    QVERIFY2(box->rect().contains(w->geometry()), qPrintable(w->objectName()));
    const auto* label = qobject_cast<const QLabel*>(w);
    if (label != nullptr && label->wordWrap()) {
      QVERIFY2(w->height() >= label->heightForWidth(w->width()), qPrintable(w->objectName()));
    } else if (qobject_cast<const QLabel*>(w) != nullptr || qobject_cast<const QCheckBox*>(w)) {
      QVERIFY2(w->width() >= w->sizeHint().width() && w->height() >= w->fontMetrics().height(),
               qPrintable(QStringLiteral("%1: %2x%3 for %4x%5")
                              .arg(w->objectName())
                              .arg(w->width())
                              .arg(w->height())
                              .arg(w->sizeHint().width())
                              .arg(w->fontMetrics().height())));
    }
    for (qsizetype j = i + 1; j < controls.size(); ++j)
      QVERIFY2(!w->geometry().intersects(controls[j]->geometry()),
               qPrintable(w->objectName() + QStringLiteral(" and ") + controls[j]->objectName()));
  }
}

void TextSizeTest::navigationWholeAtTheLeastSize_data() {
  QTest::addColumn<int>("size");
  for (const int size : TextSizes()) QTest::addRow("%d%%", size) << size;
}

// Made as small as it goes, the window still shows every navigation item whole, with a glyph one
// can make out, and its least size fits a 1024 x 600 screen.
void TextSizeTest::navigationWholeAtTheLeastSize() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kSmallScreen);
  QFETCH(int, size);
  Harness h;
  h.Start();
  h.form->SetTextSize(size);
  h.form->resize(h.form->minimumSize());
  QCoreApplication::processEvents();
  QVERIFY(h.form->minimumWidth() <= 1024 && h.form->minimumHeight() <= 600);
  QCOMPARE(h.form->size(), h.form->minimumSize());
  auto* bar = h.form->findChild<QScrollArea*>(QStringLiteral("ButtonBarArea"));
  QVERIFY(bar != nullptr);
  QCOMPARE(bar->verticalScrollBar()->maximum(), 0);
  for (const QToolButton* item : h.form->ButtonBarItems) {
    QVERIFY2(item->iconSize().height() >= 24,
             qPrintable(QStringLiteral("%1 px").arg(item->iconSize().height())));
    QVERIFY(item->height() >= item->sizeHint().height());
    QVERIFY(item->width() >= item->sizeHint().width());
    const QRect inBar(item->mapTo(bar->viewport(), QPoint(0, 0)), item->size());
    QVERIFY2(bar->viewport()->rect().contains(inBar), qPrintable(item->text()));
  }
}

// The about panel is centred anew when the text size changes; the focus mark goes with the link.
void TextSizeTest::focusRingFollowsAControlWhosePanelMoves() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  Harness h;
  h.Start();
  h.form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
  h.form->ButtonBarItemClick(6);
  QLabel* link = h.form->AboutPage->link();
  link->setFocus(Qt::TabFocusReason);
  auto* ring = h.form->findChild<FocusRing*>();
  QVERIFY(ring != nullptr);
  QTRY_COMPARE(ring->target(), link);
  const QPoint before = link->mapTo(h.form.get(), QPoint(0, 0));
  h.form->SetTextSize(150);
  const QRect around(link->mapTo(h.form.get(), QPoint(0, 0)), link->size());
  QVERIFY(around.topLeft() != before);
  QVERIFY(ring->isVisible());
  QVERIFY2(ring->geometry().contains(around) &&
               ring->geometry().adjusted(8, 8, -8, -8).intersects(around),
           qPrintable(QStringLiteral("ring at %1,%2, link at %3,%4")
                          .arg(ring->x())
                          .arg(ring->y())
                          .arg(around.x())
                          .arg(around.y())));
}

void TextSizeTest::oneFontChangeReachesEveryWindow_data() {
  QTest::addColumn<int>("look");
  QTest::addColumn<QString>("what");
  for (const int look : {1, 5})
    for (const char* what : {"exit question", "save dialog", "list menu", "tooltip"})
      QTest::addRow("look %d, %s", look, what) << look << QString::fromLatin1(what);
}

// What the window opens on its own, apart from its pages, has text of the chosen size too: its
// own font and every caption and button in it.
void TextSizeTest::oneFontChangeReachesEveryWindow() {
  QFETCH(int, look);
  QFETCH(QString, what);
  if (what == QLatin1String("tooltip")) VD_SKIP_ON_MINIMAL_PLATFORM(kNoHintWindow);
  Harness h({{"SkinNum", std::uint32_t(look)}, {"RussianKb", 1}});
  h.Start();
  const int designed = QFontInfo(QApplication::font()).pixelSize();
  h.form->SetTextSize(200);
  QStringList small;  // what shows text below the chosen size
  bool seen = false;
  const auto measure = [&](QWidget* window) {
    seen = true;
    QList<QWidget*> parts = window->findChildren<QWidget*>();
    parts.prepend(window);
    for (const QWidget* part : parts) {
      const bool text = part == window || qobject_cast<const QLabel*>(part) != nullptr ||
                        qobject_cast<const QAbstractButton*>(part) != nullptr;
      const int pixels = QFontInfo(part->font()).pixelSize();
      if (text && part->isVisible() && pixels < designed * 18 / 10)
        small.append(QStringLiteral("%1 %2 px").arg(part->metaObject()->className()).arg(pixels));
    }
  };
  if (what == QLatin1String("tooltip")) {
    QToolButton* item = h.form->ButtonBarItems[3];
    QToolTip::showText(item->mapToGlobal(item->rect().center()), item->toolTip(), item);
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->inherits("QTipLabel") && window->isVisible()) measure(window);
    QToolTip::hideText();
  } else if (what == QLatin1String("list menu")) {
    QTableView* view = h.form->FlatSheet->view();
    emit view->customContextMenuRequested(QPoint(5, 5));
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    measure(QApplication::activePopupWidget());
    QApplication::activePopupWidget()->close();
  } else {
    // Looked at from inside its own loop, then closed without an answer.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
      QWidget* open = QApplication::activeModalWidget();
      if (open == nullptr) return;
      poll.stop();
      measure(open);
      open->close();
    });
    poll.start();
    if (what == QLatin1String("exit question")) {
      h.form->close();
    } else {
      h.form->SaveCurrentList();
    }
  }
  QVERIFY(seen);
  QVERIFY2(small.isEmpty(), qPrintable(small.join(QStringLiteral(", "))));
  QCOMPARE(h.terminations, 0);
}

void TextSizeTest::rowsGoBackToTheirHeight_data() {
  QTest::addColumn<int>("look");
  QTest::addColumn<bool>("remembered");
  for (int look = 1; look <= 5; ++look) {
    QTest::addRow("look %d, chosen while open", look) << look << false;
    QTest::addRow("look %d, remembered from last time", look) << look << true;
  }
}

// Back at the designed size by Ctrl+0, the rows are as high as at the designed size, also when
// the larger size was the one the window started with.
void TextSizeTest::rowsGoBackToTheirHeight() {
  QFETCH(int, look);
  QFETCH(bool, remembered);
  std::map<std::string, std::uint32_t> stored = {{"SkinNum", std::uint32_t(look)},
                                                 {"RussianKb", 1}};
  int designed = 0;
  {
    Harness fresh(stored);
    fresh.Start();
    fresh.form->ButtonBarItemClick(1);
    QVERIFY(fresh.form->OrgSheet->view()->model()->rowCount() > 0);
    designed = fresh.form->OrgSheet->view()->rowHeight(0);
  }
  if (remembered) stored["TextSize"] = 200;
  Harness h(stored);
  h.Start();
  h.form->ButtonBarItemClick(1);
  if (!remembered) h.form->SetTextSize(200);
  QTableView* view = h.form->OrgSheet->view();
  // Taller than at 100 %, and tall enough for the text: where the face is sized in points (Tahoma
  // on Windows) the row follows the font rather than twice the designed pixels.
  QVERIFY2(
      view->rowHeight(0) > designed && view->rowHeight(0) >= QFontMetrics(view->font()).height(),
      qPrintable(
          QStringLiteral("%1 px at 200 %, %2 px at 100 %").arg(view->rowHeight(0)).arg(designed)));
  h.form->StepTextSize(0);
  QCOMPARE(h.form->textSize(), 100);
  QCOMPARE(view->rowHeight(0), designed);
}

QTEST_MAIN(TextSizeTest)
#include "tst_textsize.moc"
