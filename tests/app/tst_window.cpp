// The window as a user meets it: lists that start at the top, Home and End, the navigation bar at
// the smallest size, the caption bar's double-click, fields wide enough for their text, hints after
// look switches, the window on the screen, and its title. The suite also runs at scale 2.
#include <QHeaderView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "FakeDirectory.h"
#include "MinimalPlatform.h"
#include "WindowTestHelpers.h"
#include "app/ScreenFit.h"

using namespace vd::app;
using namespace vd::app::test;

namespace {

void ClickHeader(SearchPage* page, int column) {
  QHeaderView* header = page->view()->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

// The list scrolled to its last rows and its last column, as Ctrl+End and a look at the addresses
// leave it.
void ScrollToTheEnd(QTableView* view) {
  QCoreApplication::processEvents();
  // The columns fit the window until a user widens one; then the list scrolls sideways.
  view->horizontalHeader()->resizeSection(0, 1500);
  QCoreApplication::processEvents();
  view->scrollToBottom();
  view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
  view->setCurrentIndex(view->model()->index(view->model()->rowCount() - 1, 3));
  QVERIFY(view->verticalScrollBar()->value() > 0);
  QVERIFY(view->horizontalScrollBar()->value() > 0);
}

void SwitchLook(Harness& h, int look) {
  h.form->SettingsPage->setItemIndex(look - 1);
  QCOMPARE(h.form->settings().SkinNum, std::uint32_t(look));
  // The frame is re-made once the click that asked for it is over.
  QTRY_COMPARE(h.form->skinnedFrame(), look != 5);
  QTRY_VERIFY(h.form->isVisible());
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT
 private slots:
  void newSearchShowsTheListFromTheTop_data();
  void newSearchShowsTheListFromTheTop();
  void homeAndEndGoToFirstAndLastRow_data();
  void homeAndEndGoToFirstAndLastRow();
  void everyNavigationItemReachableAtTheSmallestSize_data();
  void everyNavigationItemReachableAtTheSmallestSize();
  void captionDoubleClickMaximisesEveryTime();
  void captionDragMovesTheWindow();
  void fieldsShowTheirLongestText_data();
  void fieldsShowTheirLongestText();
  void hintsAfterLookSwitches();
  void placementOnTheScreen_data();
  void placementOnTheScreen();
  void windowStartsOnTheScreen_data();
  void windowStartsOnTheScreen();
};

void WindowTest::newSearchShowsTheListFromTheTop_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("typing") << "typing";
  QTest::newRow("page switch") << "page switch";
  QTest::newRow("column click") << "column click";
}

void WindowTest::newSearchShowsTheListFromTheTop() {
  QFETCH(QString, how);
  Harness h;
  h.dir.AddResidents(300);
  h.Start();
  QTableView* view = h.form->FlatSheet->view();
  ScrollToTheEnd(view);
  if (how == QLatin1String("typing")) {
    TypeText(h.form->FlatSheet->fields()[0], QStringLiteral("ж"));
    QCOMPARE(h.form->FlatSheet->model()->rowCount(), 300);
  } else if (how == QLatin1String("page switch")) {
    h.form->ButtonBarItemClick(1);
    h.form->ButtonBarItemClick(0);
  } else {
    ClickHeader(h.form->FlatSheet, 2);
  }
  QCoreApplication::processEvents();
  QCOMPARE(view->verticalScrollBar()->value(), 0);
  QCOMPARE(view->horizontalScrollBar()->value(), 0);
  QVERIFY(!view->currentIndex().isValid() || view->currentIndex().row() == 0);
  QCOMPARE(view->rowAt(0), 0);
  QCOMPARE(view->columnAt(0), 0);
}

void WindowTest::homeAndEndGoToFirstAndLastRow_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("ctrl");
  QTest::addColumn<bool>("last");
  QTest::newRow("Home") << int(Qt::Key_Home) << false << false;
  QTest::newRow("End") << int(Qt::Key_End) << false << true;
  QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << true << false;
  QTest::newRow("Ctrl+End") << int(Qt::Key_End) << true << true;
}

void WindowTest::homeAndEndGoToFirstAndLastRow() {
  QFETCH(int, key);
  QFETCH(bool, ctrl);
  QFETCH(bool, last);
  Harness h;
  h.dir.AddResidents(300);
  h.Start();
  QTableView* view = h.form->FlatSheet->view();
  QCoreApplication::processEvents();
  view->horizontalHeader()->resizeSection(0, 1500);
  QCoreApplication::processEvents();
  // Somewhere in the middle, scrolled to the addresses.
  const QModelIndex middle = view->model()->index(150, 3);
  view->setCurrentIndex(middle);
  view->scrollTo(middle);
  QVERIFY(view->horizontalScrollBar()->value() > 0);
  QTest::keyClick(view, Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
  QCOMPARE(view->currentIndex().row(), last ? 303 : 0);
  QCOMPARE(view->currentIndex().column(), 0);
  QCOMPARE(view->horizontalScrollBar()->value(), 0);
  QVERIFY(view->viewport()->rect().intersects(view->visualRect(view->currentIndex())));
}

void WindowTest::everyNavigationItemReachableAtTheSmallestSize_data() {
  QTest::addColumn<int>("look");
  QTest::newRow("skinned look") << 1;
  QTest::newRow("plain look") << 5;
}

void WindowTest::everyNavigationItemReachableAtTheSmallestSize() {
  QFETCH(int, look);
  Harness h({{"SkinNum", std::uint32_t(look)}, {"RussianKb", 1}});
  h.Start();
  h.form->resize(h.form->minimumSize());
  QCoreApplication::processEvents();
  QCOMPARE(h.form->size(), h.form->minimumSize());
  for (QToolButton* item : h.form->ButtonBarItems) {
    QVERIFY(item->isVisible());
    // Scrolled into view where the bar scrolls, the item lies under the mouse within the window.
    auto* area = qobject_cast<QScrollArea*>(item->parentWidget()->parentWidget()->parentWidget());
    if (area != nullptr) area->ensureWidgetVisible(item, 0, 0);
    const QPoint centre = item->mapTo(h.form.get(), item->rect().center());
    QVERIFY2(h.form->rect().contains(centre), qPrintable(item->text()));
    QCOMPARE(h.form->childAt(centre), item);
    // Its glyph and its whole text are there.
    QVERIFY2(item->sizeHint().height() <= item->height(), qPrintable(item->text()));
    QVERIFY(item->iconSize().height() >= 16);
  }
}

void WindowTest::captionDoubleClickMaximisesEveryTime() {
  Harness h;
  h.Start();
  int moves = 0;
  h.form->Caption->setMoveStarter([&moves] {
    ++moves;
    return true;
  });
  auto* label = h.form->Caption->findChild<QLabel*>(QStringLiteral("CaptionLabel"));
  const QPoint at = label->mapTo(h.form->Caption, label->rect().center());
  for (int i = 0; i < 10; ++i) {
    QTest::mouseDClick(h.form->Caption, Qt::LeftButton, {}, at);
    QTRY_COMPARE(h.form->isMaximized(), i % 2 == 0);
  }
  QCOMPARE(moves, 0);
}

void WindowTest::captionDragMovesTheWindow() {
  Harness h;
  h.Start();
  int moves = 0;
  h.form->Caption->setMoveStarter([&moves] {
    ++moves;
    return true;
  });
  TitleBar* bar = h.form->Caption;
  const QPoint from(bar->width() / 2, bar->height() / 2);
  QTest::mousePress(bar, Qt::LeftButton, {}, from);
  QCOMPARE(moves, 0);  // a press alone may be the first half of a double-click
  QMouseEvent drag(QEvent::MouseMove, QPointF(from + QPoint(30, 0)),
                   QPointF(bar->mapToGlobal(from + QPoint(30, 0))), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(bar, &drag);
  QCOMPARE(moves, 1);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(30, 0));
}

void WindowTest::fieldsShowTheirLongestText_data() {
  QTest::addColumn<int>("look");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  const std::pair<const char*, const char*> fields[] = {{"FlatIni", "Ж. Ж."},
                                                        {"FlatIni", "Ш.Щ."},
                                                        {"FlatPhone", "8-88-88"},
                                                        {"OrgPhone", "2-34-56"},
                                                        {"PhonePhone", "0-00-00"}};
  for (int look = 1; look <= 5; ++look)
    for (const auto& [name, text] : fields)
      QTest::addRow("look %d, %s %s", look, name, text)
          << look << QString::fromLatin1(name) << QString::fromUtf8(text);
}

void WindowTest::fieldsShowTheirLongestText() {
  QFETCH(int, look);
  QFETCH(QString, field);
  QFETCH(QString, text);
  Harness h({{"SkinNum", std::uint32_t(look)}, {"RussianKb", 1}});
  h.Start();
  auto* edit = h.form->findChild<SearchEdit*>(field);
  QVERIFY(edit != nullptr);
  h.form->ButtonBarItemClick(field.startsWith(QLatin1String("Flat"))  ? 0
                             : field.startsWith(QLatin1String("Org")) ? 1
                                                                      : 2);
  edit->setText(text);
  QCOMPARE(edit->text(), text);
  const int middle = edit->height() / 2;
  // The field scrolls its text once it does not fit: with the cursor at the end, the first
  // character would then be off its left side; with the cursor at the start, the last off its
  // right.
  edit->end(false);
  edit->grab();
  QCOMPARE(edit->cursorPositionAt(QPoint(3, middle)), 0);
  edit->home(false);
  edit->grab();
  QCOMPARE(edit->cursorPositionAt(QPoint(edit->width() - 3, middle)), int(text.size()));
  QVERIFY2(edit->font().pixelSize() >= 9, "the font stays readable");
}

void WindowTest::hintsAfterLookSwitches() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoHintWindow);
  Harness h;
  h.Start();
  for (const int look : {5, 1, 5, 2, 5, 1}) {
    SwitchLook(h, look);
    QToolButton* item = h.form->ButtonBarItems[3];
    QToolTip::hideText();
    QTest::qWait(QApplication::style()->styleHint(QStyle::SH_ToolTip_FallAsleepDelay) + 50);
    QTest::mouseMove(item, item->rect().center() + QPoint(1, 0));
    QTest::mouseMove(item, item->rect().center());
    QTRY_VERIFY2_WITH_TIMEOUT(QToolTip::isVisible(), qPrintable(QString::number(look)), 3000);
    QCOMPARE(QToolTip::text(), item->toolTip());
  }
}

void WindowTest::placementOnTheScreen_data() {
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QSize>("wanted");
  QTest::addColumn<QSize>("minimum");
  QTest::addColumn<QMargins>("frame");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QSize>("minimumAfter");
  const QSize skinned(771, 532), skinnedMin(770, 350);
  QTest::newRow("room to spare: centred") << QRect(0, 0, 1280, 1024) << skinned << skinnedMin
                                          << QMargins() << QRect(254, 246, 771, 532) << skinnedMin;
  QTest::newRow("free area below a panel") << QRect(0, 40, 1280, 984) << skinned << skinnedMin
                                           << QMargins() << QRect(254, 266, 771, 532) << skinnedMin;
  QTest::newRow("1280 x 1024 at scale 2: the window shrinks, the minimum gives way")
      << QRect(0, 0, 640, 512) << skinned << skinnedMin << QMargins() << QRect(0, 0, 640, 512)
      << QSize(640, 350);
  QTest::newRow("system frame counted")
      << QRect(0, 0, 640, 512) << QSize(761, 501) << QSize(760, 320) << QMargins(2, 24, 2, 2)
      << QRect(2, 24, 636, 486) << QSize(636, 320);
  QTest::newRow("screen lower than the minimum")
      << QRect(100, 0, 1024, 300) << skinned << skinnedMin << QMargins() << QRect(226, 0, 771, 300)
      << QSize(770, 300);
}

void WindowTest::placementOnTheScreen() {
  QFETCH(QRect, available);
  QFETCH(QSize, wanted);
  QFETCH(QSize, minimum);
  QFETCH(QMargins, frame);
  QFETCH(QRect, geometry);
  QFETCH(QSize, minimumAfter);
  const WindowPlacement place = PlaceOnScreen(available, wanted, minimum, frame);
  QCOMPARE(place.geometry, geometry);
  QCOMPARE(place.minimum, minimumAfter);
  QVERIFY(available.contains(place.geometry.marginsAdded(frame)));
}

void WindowTest::windowStartsOnTheScreen_data() {
  QTest::addColumn<int>("look");
  QTest::newRow("skinned look") << 1;
  QTest::newRow("plain look") << 5;
}

// The screen of this run is small at scale 2: the whole window must still be on it.
void WindowTest::windowStartsOnTheScreen() {
  QFETCH(int, look);
  Harness h({{"SkinNum", std::uint32_t(look)}, {"RussianKb", 1}});
  h.Start();
  const QRect available = h.form->screen()->availableGeometry();
  // The system's frame becomes known a moment after the first showing.
  QTRY_VERIFY2(available.contains(h.form->frameGeometry()),
               qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                              .arg(h.form->frameGeometry().x())
                              .arg(h.form->frameGeometry().y())
                              .arg(h.form->frameGeometry().width())
                              .arg(h.form->frameGeometry().height())
                              .arg(available.width())
                              .arg(available.height())));
  QVERIFY(h.form->minimumWidth() <= available.width());
  QVERIFY(h.form->minimumHeight() <= available.height());
}

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
