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

void ClickHeader(SearchSheet* page, int column) {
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
  void frameHoldsTheDesignedPlaces_data();
  void frameHoldsTheDesignedPlaces();
  void frameFollowsAFontChange();
  void leastSizeFollowsThePages();
  void rolledUpWindowKeepsTheKeyboardOnTheCaption();
  void tabFollowsTheVisualOrder_data();
  void tabFollowsTheVisualOrder();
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

void WindowTest::frameHoldsTheDesignedPlaces_data() {
  QTest::addColumn<int>("look");
  QTest::addColumn<int>("border");  // the skinned looks' own resize border
  QTest::newRow("skinned look") << 1 << 5;
  QTest::newRow("rounded look") << 3 << 5;
  QTest::newRow("plain look") << 5 << 0;
}

// The caption bar along the top inside the border, under it the navigation bar as wide as its
// items' text needs (153 at the least), and the pages taking the rest.
void WindowTest::frameHoldsTheDesignedPlaces() {
  QFETCH(int, look);
  QFETCH(int, border);
  Harness h({{"SkinNum", std::uint32_t(look)}, {"RussianKb", 0}});
  h.Start();
  h.form->resize(1000, 700);
  QCoreApplication::processEvents();
  const auto inForm = [&h](const QWidget* w) {
    return QRect(w->mapTo(h.form.get(), QPoint(0, 0)), w->size());
  };
  const bool caption = border > 0;
  QCOMPARE(h.form->Caption->isVisible(), caption);
  // The designed bar is 26 high; a text taller than the designed one keeps 13 pixels around it.
  const int ch = caption ? std::max(26, h.form->Caption->fontMetrics().height() + 13) : 0;
  auto* bar = h.form->findChild<NavigationBar*>(QStringLiteral("ButtonBarArea"));
  const int bw = bar->barWidth();
  QVERIFY(bw >= 153);
  if (caption) QCOMPARE(inForm(h.form->Caption), QRect(border, border, 1000 - 2 * border, ch));
  const int top = border + ch;
  const int height = 700 - top - border;
  QCOMPARE(inForm(bar), QRect(border, top, bw, height));
  QCOMPARE(inForm(h.form->PageControl), QRect(border + bw, top, 1000 - 2 * border - bw, height));
}

// A part of the frame that takes another font takes its room, and the rest moves aside, without
// the window placing anything.
void WindowTest::frameFollowsAFontChange() {
  Harness h;
  h.Start();
  h.form->resize(1000, 700);
  QCoreApplication::processEvents();
  QFont large = h.form->Caption->font();
  large.setPixelSize(40);
  h.form->Caption->setFont(large);
  QCoreApplication::processEvents();
  const int captionBottom = h.form->Caption->geometry().bottom();
  QVERIFY(h.form->Caption->height() >= QFontMetrics(large).height());
  auto* bar = h.form->findChild<QScrollArea*>(QStringLiteral("ButtonBarArea"));
  QCOMPARE(bar->mapTo(h.form.get(), QPoint(0, 0)).y(), captionBottom + 1);
  QCOMPARE(h.form->PageControl->mapTo(h.form.get(), QPoint(0, 0)).y(), captionBottom + 1);
  QCOMPARE(h.form->PageControl->geometry().bottom(), h.form->height() - 5 - captionBottom - 2);
}

// The window's least size is what its parts ask for: a page that needs more room raises it, and a
// smaller window grows to it.
void WindowTest::leastSizeFollowsThePages() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kSmallScreen);
  Harness h;
  h.Start();
  const QSize screen = h.form->screen()->availableGeometry().size();
  if (screen.width() < 800 || screen.height() < 600)
    QSKIP("the screen is smaller than the window's least size, which it lowers");
  h.form->ButtonBarItemClick(6);
  h.form->resize(h.form->minimumSize());
  QCoreApplication::processEvents();
  QCOMPARE(h.form->minimumSize().width(), 770);
  // Room for a page of 580 x 450 beside the navigation bar and under the caption bar, within the
  // test screen.
  h.form->AboutPage->setMinimumSize(580, 450);
  const int bar = h.form->findChild<QScrollArea*>(QStringLiteral("ButtonBarArea"))->width();
  const int caption = h.form->Caption->height();
  // The request goes up the window's layouts at the next turns of the event loop.
  QTRY_COMPARE(h.form->minimumSize(), QSize(5 + bar + 580 + 5, 5 + caption + 450 + 5));
  QCOMPARE(h.form->size(), h.form->minimumSize());
  h.form->AboutPage->setMinimumSize(0, 0);
  QTRY_COMPARE(h.form->minimumSize().width(), 770);
}

// Rolled up to its caption bar, the window has only the caption's buttons to Tab to; rolled down,
// the typing goes on in the field it was in.
void WindowTest::rolledUpWindowKeepsTheKeyboardOnTheCaption() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  Harness h({{"SkinNum", 1}, {"RussianKb", 0}});
  h.Start();
  h.form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
  SearchEdit* field = h.form->FlatSheet->fields()[1];
  field->setFocus(Qt::TabFocusReason);
  auto* rollUp = h.form->Caption->findChild<QToolButton*>(QStringLiteral("RollUpButton"));
  QTest::mouseClick(rollUp, Qt::LeftButton);
  QVERIFY(h.form->rolledUp());
  QVERIFY(!field->isVisible());
  for (int i = 0; i < 6; ++i) {
    QWidget* now = QApplication::focusWidget();
    QVERIFY2(now == nullptr || h.form->Caption->isAncestorOf(now), qPrintable(now->objectName()));
    QTest::keyClick(now != nullptr ? now : h.form.get(), Qt::Key_Tab);
  }
  QTest::mouseClick(rollUp, Qt::LeftButton);
  QVERIFY(!h.form->rolledUp());
  QCOMPARE(QApplication::focusWidget(), field);
}

void WindowTest::tabFollowsTheVisualOrder_data() {
  QTest::addColumn<int>("look");
  QTest::newRow("skinned look") << 1;
  QTest::newRow("plain look") << 5;
}

// Tab goes the way one reads the window: the caption bar's buttons from left to right, then the
// navigation items from top to bottom, then the page's fields and its list, and round again.
void WindowTest::tabFollowsTheVisualOrder() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoActiveWindow);
  QFETCH(int, look);
  Harness h({{"SkinNum", std::uint32_t(look)}, {"RussianKb", 0}});
  h.Start();
  h.form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
  QList<QWidget*> expected;
  if (h.form->skinnedFrame()) {
    for (const char* name :
         {"SystemMenuButton", "MinimiseButton", "MaximiseButton", "RollUpButton", "CloseButton"})
      expected << h.form->Caption->findChild<QWidget*>(QLatin1String(name));
  }
  // The navigation is one stop: the open page's item; the arrow keys walk the others.
  QToolButton* navigationStop = nullptr;
  for (QToolButton* item : h.form->ButtonBarItems)
    if ((item->focusPolicy() & Qt::TabFocus) != 0) {
      QVERIFY2(navigationStop == nullptr, qPrintable(item->objectName()));
      navigationStop = item;
    }
  QVERIFY(navigationStop != nullptr);
  expected << navigationStop;
  for (SearchEdit* field : h.form->FlatSheet->fields()) expected << field;
  expected << h.form->FlatSheet->view();
  // Caption buttons from left to right, then the navigation, then the fields in rows.
  for (qsizetype i = 1; i < expected.size(); ++i) {
    const QPoint a = expected[i - 1]->mapTo(h.form.get(), QPoint(0, 0));
    const QPoint b = expected[i]->mapTo(h.form.get(), QPoint(0, 0));
    QVERIFY2(b.y() > a.y() || (b.y() == a.y() && b.x() > a.x()) ||
                 (expected[i - 1] == navigationStop && b.x() > a.x()),
             qPrintable(expected[i]->objectName()));
  }
  expected.front()->setFocus(Qt::TabFocusReason);
  QList<QWidget*> stops{QApplication::focusWidget()};
  for (qsizetype i = 1; i <= expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    stops << QApplication::focusWidget();
  }
  QCOMPARE(stops.last(), expected.front());
  stops.removeLast();
  QStringList seen;
  for (QWidget* w : stops) seen << w->objectName();
  QStringList wanted;
  for (QWidget* w : expected) wanted << w->objectName();
  QCOMPARE(seen, wanted);
}

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
