// Every kind of text the window shows (its dialogs, menus, boxes and hints too) is readable in
// every look: a contrast of at least 4.5:1 against what lies behind it. The colours are taken from
// the window as it draws itself (the look's style and palette at work), by drawing each text once
// with its letters and once without: the pixels that change are the letters, the blank drawing
// gives what is behind them. A new look, or a change to one, is measured the same way.
// Every control's outline (fields, option marks, scroll handles, the chosen row) stands out from
// what surrounds it by 3:1 at least, measured on the drawn pixels across its edges. Both in every
// look on a light desktop palette and on a dark one.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBrowser>
#include <QToolTip>
#include <cmath>

#include "ColourContrast.h"
#include "FakeDirectory.h"
#include "MinimalPlatform.h"
#include "app/Help.h"
#include "app/LinkLabel.h"
#include "app/RowDelegate.h"
#include "support/Locations.h"

using namespace vd::app;
using namespace vd::app::test;

namespace {

constexpr double kLeastContrast = 4.5;
// What marks a control's edge: the usual threshold for graphical parts of controls.
constexpr double kLeastEdgeContrast = 3.0;
const QString kSample = QStringLiteral("ЖШЩ МИР 123");

// The widget's area as its window draws it, backgrounds of the widgets behind it included.
QImage Drawn(QWidget* widget, QRect area = {}) {
  QCoreApplication::processEvents();
  if (area.isNull()) area = widget->rect();
  QWidget* window = widget->window();
  return window->grab(QRect(widget->mapTo(window, area.topLeft()), area.size()))
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

struct Measure {
  double contrast = 0;
  QRgb text = 0;
  QRgb behind = 0;
  int letterPixels = 0;
};

// The text's colour is that of its most distinct pixel (a stroke the letter covers whole); the
// contrast is the least it has against any background the letters cover.
Measure Compare(const QImage& with, const QImage& without) {
  Measure m;
  if (with.size() != without.size()) return m;
  double best = 0;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x) {
      const QRgb a = with.pixel(x, y), b = without.pixel(x, y);
      if (a == b) continue;
      ++m.letterPixels;
      if (Contrast(a, b) > best) {
        best = Contrast(a, b);
        m.text = a;
      }
    }
  if (m.letterPixels == 0) return m;
  m.contrast = 1e9;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x) {
      const QRgb a = with.pixel(x, y), b = without.pixel(x, y);
      if (a == b) continue;
      if (Contrast(m.text, b) < m.contrast) {
        m.contrast = Contrast(m.text, b);
        m.behind = b;
      }
    }
  return m;
}

Measure WithAndWithout(QWidget* widget, const std::function<void(const QString&)>& setText,
                       QRect area = {}) {
  // Without smoothing every pixel of a letter has the text's own colour.
  QFont sharp = widget->font();
  sharp.setStyleStrategy(QFont::NoAntialias);
  widget->setFont(sharp);
  setText(kSample);
  const QImage with = Drawn(widget, area);
  // A blank keeps the widget's size where an empty text would let it shrink.
  setText(QStringLiteral(" "));
  const QImage without = Drawn(widget, area);
  setText(kSample);
  return Compare(with, without);
}

template <typename W>
Measure Labelled(W* widget) {
  return WithAndWithout(widget, [widget](const QString& t) { widget->setText(t); });
}

QString HelpStyle() {
  QFile file(QString::fromStdString(vd::test::Location("HELP_DOCUMENT")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString html = QString::fromUtf8(file.readAll());
  const auto from = html.indexOf(QLatin1String("<style>"));
  const auto to = html.indexOf(QLatin1String("</style>"));
  return from < 0 || to < 0 ? QString() : html.mid(from, to - from + 8);
}

// The built-in help viewer showing the help document's own styles around one element.
Measure HelpViewer(const QString& element) {
  QTextBrowser viewer;
  viewer.setObjectName(QStringLiteral("HelpViewer"));
  UseHelpPageColours(&viewer);
  viewer.resize(400, 200);
  viewer.show();
  const QString style = HelpStyle();
  if (style.isEmpty()) return {};
  return WithAndWithout(&viewer, [&](const QString& t) {
    viewer.setHtml(
        QStringLiteral("<html><head>%1</head><body>%2</body></html>").arg(style, element.arg(t)));
  });
}

// The text-size box of the settings page, closed, with its shown item's text replaced.
Measure ComboText(Harness& h) {
  h.form->ButtonBarItemClick(4);
  QComboBox* box = h.form->SettingsPage->textSizeBox();
  box->setMinimumWidth(box->fontMetrics().horizontalAdvance(kSample) + 40);
  return WithAndWithout(box, [box](const QString& t) { box->setItemText(box->currentIndex(), t); });
}

// The open list of the text-size box.
Measure ComboListItem(Harness& h) {
  h.form->ButtonBarItemClick(4);
  QComboBox* box = h.form->SettingsPage->textSizeBox();
  box->setMinimumWidth(box->fontMetrics().horizontalAdvance(kSample) + 40);
  box->showPopup();
  QTest::qWait(50);
  QAbstractItemView* list = box->view();
  const int row = box->count() - 1;  // not the current one: drawn as a plain row
  const QRect area = list->visualRect(list->model()->index(row, 0));
  const Measure m = WithAndWithout(
      list->viewport(), [box, row](const QString& t) { box->setItemText(row, t); }, area);
  box->hidePopup();
  return m;
}

// The save dialog as the window opens it where the desktop has none of its own: its name field,
// its file type box and its list of files.
Measure SaveDialogPart(Harness& h, const char* part) {
  QFileDialog dialog(h.form.get(), QStringLiteral("Сохранить список"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.resize(640, 420);
  dialog.show();
  QTest::qWait(50);
  const QString which = QLatin1String(part);
  if (which == QLatin1String("name")) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    edit->clearFocus();  // no blinking cursor between the two drawings
    return Labelled(edit);
  }
  if (which == QLatin1String("type box")) {
    auto* box = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    return WithAndWithout(box, [box](const QString& t) { box->setItemText(0, t); });
  }
  // The list of files: a list in its place, styled as the dialog's own, with a row the test can
  // name (the dialog's list shows the file system, which a test cannot rename at will).
  QWidget* own = dialog.findChild<QWidget*>(QStringLiteral("treeView"));
  QListView list(own->parentWidget());
  QStandardItemModel files(1, 1);
  list.setModel(&files);
  list.setGeometry(own->geometry());
  list.show();
  list.raise();
  QTest::qWait(20);
  const QRect area(0, 0, list.viewport()->width(), list.sizeHintForRow(0));
  return WithAndWithout(
      list.viewport(), [&files](const QString& t) { files.setData(files.index(0, 0), t); }, area);
}

using Kind = std::function<Measure(Harness&)>;

Measure MenuItem(Harness& h, bool enabled, bool chosen) {
  QMenu menu(h.form.get());
  QAction* item = menu.addAction(kSample);
  menu.addAction(kSample + kSample);  // sets the width, so that blanking the first moves nothing
  item->setEnabled(enabled);
  menu.popup(h.form->mapToGlobal(QPoint(200, 100)));
  QTest::qWait(50);
  if (chosen) menu.setActiveAction(item);
  const QRect area = menu.actionGeometry(item);
  const Measure m = WithAndWithout(
      &menu, [item](const QString& t) { item->setText(t); }, area);
  menu.close();
  return m;
}

Measure MessageBoxPart(Harness& h, bool button) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Подтверждение"), kSample,
                  QMessageBox::Yes | QMessageBox::No, h.form.get());
  box.button(QMessageBox::Yes)->setText(kSample);
  box.show();
  QTest::qWait(20);
  if (button) {
    // The button's width follows its text; held at the width of the sample, it keeps its place.
    QAbstractButton* no = box.button(QMessageBox::No);
    no->setText(kSample);
    QTest::qWait(20);
    no->setFixedSize(no->size());
    return Labelled(no);
  }
  return Labelled(box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
}

Measure ToolTip(Harness& h) {
  QToolTip::showText(h.form->mapToGlobal(QPoint(100, 100)), kSample, h.form.get());
  QLabel* tip = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QTipLabel") && w->isVisible()) tip = qobject_cast<QLabel*>(w);
  if (tip == nullptr) return {};
  const Measure m = Labelled(tip);
  QToolTip::hideText();
  return m;
}

Measure ColumnHeader(Harness& h) {
  h.form->ButtonBarItemClick(0);
  // A list beside the residential one, with a header whose text can be taken away.
  QStandardItemModel model(1, 1);
  QTableView list(h.form->FlatSheet->panel());
  list.setModel(&model);
  list.setGeometry(h.form->FlatSheet->view()->geometry());
  list.horizontalHeader()->resizeSection(0, 200);
  list.show();
  QHeaderView* header = list.horizontalHeader();
  const QRect area(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height());
  return WithAndWithout(
      header->viewport(), [&](const QString& t) { model.setHorizontalHeaderLabels({t}); }, area);
}

// A list beside the residential one, made as the window makes its result lists, with rows whose
// texts a test can change; the middle row chosen and the list in focus.
struct SideList {
  explicit SideList(Harness& h, int rows = 3) : model(rows, 2) {
    h.form->ButtonBarItemClick(0);
    QTableView* real = h.form->FlatSheet->view();
    list = new QTableView(h.form->FlatSheet->panel());
    list->setModel(&model);
    list->setItemDelegate(new RowDelegate(list));
    list->setShowGrid(real->showGrid());
    list->setAlternatingRowColors(real->alternatingRowColors());
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->verticalHeader()->setVisible(real->verticalHeader()->isVisible());
    list->verticalHeader()->setDefaultSectionSize(real->verticalHeader()->defaultSectionSize());
    list->setGeometry(real->geometry());
    for (int r = 0; r < rows; ++r) model.setData(model.index(r, 1), QStringLiteral("ИВАНОВ"));
    list->horizontalHeader()->resizeSection(0, 200);
    list->show();
    list->raise();
    list->setFocus();
    list->selectRow(1);
    QCoreApplication::processEvents();
  }
  ~SideList() { delete list; }
  QRect row(int r) const {
    return list->visualRect(model.index(r, 0)).united(list->visualRect(model.index(r, 1)));
  }
  QStandardItemModel model;
  QTableView* list;
};

// The chosen row as the list draws it: its text against its highlight, or (edge) the highlight
// against the rows above and below it.
Measure ChosenRow(Harness& h, bool edge);

// The list's rows are drawn by the window's own delegate from the list's palette.
Measure ListPalette(Harness& h, bool selected, QPalette::ColorGroup group) {
  const QPalette p = h.form->FlatSheet->view()->palette();
  const QRgb text = p.color(group, selected ? QPalette::HighlightedText : QPalette::Text).rgb();
  const QRgb back = p.color(group, selected ? QPalette::Highlight : QPalette::Base).rgb();
  return {Contrast(text, back), text, back, 1};
}

// How well an outline stands out: across the middle of each of the given sides of `box` (in the
// widget's coordinates), the most distinct of the outermost pixels inside against the pixel two
// outside; the least of the sides. A fill that differs enough from its surroundings is an outline
// of its own.
Measure Outline(QWidget* widget, QRect box,
                Qt::Edges sides = Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge) {
  constexpr int kOut = 2, kDepth = 3;
  const QRect area = box.adjusted(-kOut, -kOut, kOut, kOut);
  const QImage drawn = Drawn(widget, area);
  if (drawn.size() != area.size()) return {};
  const QPoint c = box.center() - area.topLeft();
  const QPoint in0 = box.topLeft() - area.topLeft();
  const QPoint in1 = box.bottomRight() - area.topLeft();
  struct Side {
    Qt::Edge edge;
    QPoint outside, first, step;
  };
  const Side all[] = {{Qt::TopEdge, {c.x(), 0}, {c.x(), in0.y()}, {0, 1}},
                      {Qt::BottomEdge, {c.x(), area.height() - 1}, {c.x(), in1.y()}, {0, -1}},
                      {Qt::LeftEdge, {0, c.y()}, {in0.x(), c.y()}, {1, 0}},
                      {Qt::RightEdge, {area.width() - 1, c.y()}, {in1.x(), c.y()}, {-1, 0}}};
  Measure least{1e9, 0, 0, 1};
  for (const Side& side : all) {
    if (!sides.testFlag(side.edge)) continue;
    const QRgb outside = drawn.pixel(side.outside);
    Measure best{0, 0, outside, 1};
    for (int d = 0; d < kDepth; ++d) {
      const QRgb inside = drawn.pixel(side.first + d * side.step);
      if (Contrast(inside, outside) > best.contrast)
        best = {Contrast(inside, outside), inside, outside, 1};
    }
    if (best.contrast < least.contrast) least = best;
  }
  return least;
}

Measure ChosenRow(Harness& h, bool edge) {
  SideList side(h);
  if (edge) return Outline(side.list->viewport(), side.row(1), Qt::TopEdge | Qt::BottomEdge);
  QStandardItemModel& model = side.model;
  return WithAndWithout(
      side.list->viewport(), [&model](const QString& t) { model.setData(model.index(1, 1), t); },
      side.row(1));
}

template <typename B>
Measure Indicator(B* button, QStyle::SubElement element) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  return Outline(button, button->style()->subElementRect(element, &option, button));
}

Measure Radio(Harness& h, bool checked) {
  h.form->ButtonBarItemClick(4);
  // The look in use is the checked one.
  const int look = static_cast<int>(h.store.values["SkinNum"]);
  const int index = checked ? look - 1 : look % 5;
  auto* radio =
      h.form->SettingsPage->findChild<QRadioButton*>(QStringLiteral("SkinItem%1").arg(index));
  if (radio == nullptr || radio->isChecked() != checked) return {};
  return Indicator(radio, QStyle::SE_RadioButtonIndicator);
}

Measure Check(Harness& h, bool checked) {
  h.form->ButtonBarItemClick(4);
  QCheckBox* box = h.form->SettingsPage->exactYoCheck();
  h.form->setFocus();  // no focus mark on the box
  const QSignalBlocker quiet(box);
  box->setChecked(checked);
  return Indicator(box, QStyle::SE_CheckBoxIndicator);
}

// The handle of a long list's scroll bar, midway, against the groove at its two ends.
Measure ScrollHandle(Harness& h) {
  SideList side(h, 400);
  QScrollBar* bar = side.list->verticalScrollBar();
  bar->setValue((bar->minimum() + bar->maximum()) / 2);
  QCoreApplication::processEvents();
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.subControls = QStyle::SC_All;
  option.orientation = Qt::Vertical;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  const QRect handle =
      bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
  return Outline(bar, handle, Qt::TopEdge | Qt::BottomEdge);
}

const std::vector<std::pair<const char*, Kind>>& Edges() {
  static const std::vector<std::pair<const char*, Kind>> edges = {
      {"search field",
       [](Harness& h) {
         h.form->ButtonBarItemClick(0);
         QWidget* field = h.form->FlatSheet->fields()[1];  // not the one in focus
         return Outline(field, field->rect());
       }},
      {"text size box",
       [](Harness& h) {
         h.form->ButtonBarItemClick(4);
         QWidget* box = h.form->SettingsPage->textSizeBox();
         return Outline(box, box->rect());
       }},
      {"look choice", [](Harness& h) { return Radio(h, false); }},
      {"chosen look", [](Harness& h) { return Radio(h, true); }},
      {"check box", [](Harness& h) { return Check(h, false); }},
      {"ticked check box", [](Harness& h) { return Check(h, true); }},
      {"scroll handle", [](Harness& h) { return ScrollHandle(h); }},
      {"chosen list row", [](Harness& h) { return ChosenRow(h, true); }},
  };
  return edges;
}

const std::vector<std::pair<const char*, Kind>>& Kinds() {
  static const std::vector<std::pair<const char*, Kind>> kinds = {
      {"field caption",
       [](Harness& h) {
         h.form->ButtonBarItemClick(0);
         return Labelled(h.form->FlatSheet->findChild<QLabel*>(QStringLiteral("FlatSurCaption")));
       }},
      {"page head",
       [](Harness& h) {
         h.form->ButtonBarItemClick(0);
         return Labelled(h.form->FlatSheet->headLabel());
       }},
      {"navigation item",
       [](Harness& h) {
         QToolButton* item = h.form->ButtonBarItems[2];
         item->setIcon(QIcon());
         return Labelled(item);
       }},
      {"lit navigation item",
       [](Harness& h) {
         QToolButton* item = h.form->ButtonBarItems[0];
         item->setIcon(QIcon());
         return Labelled(item);
       }},
      {"search field",
       [](Harness& h) {
         h.form->ButtonBarItemClick(0);
         return Labelled(h.form->FlatSheet->fields()[3]);
       }},
      {"chosen list row as drawn", [](Harness& h) { return ChosenRow(h, false); }},
      {"list row", [](Harness& h) { return ListPalette(h, false, QPalette::Active); }},
      {"chosen list row", [](Harness& h) { return ListPalette(h, true, QPalette::Active); }},
      {"chosen list row, window inactive",
       [](Harness& h) { return ListPalette(h, true, QPalette::Inactive); }},
      {"column header", [](Harness& h) { return ColumnHeader(h); }},
      {"look group title",
       [](Harness& h) {
         // The title's box follows its text, so the letters are made invisible instead.
         h.form->ButtonBarItemClick(4);
         QGroupBox* group = h.form->SettingsPage->skinGroup();
         const bool skinned = !qApp->styleSheet().isEmpty();
         const QPalette shown = group->palette();
         return WithAndWithout(group, [group, skinned, shown](const QString& t) {
           const bool blank = t.trimmed().isEmpty();
           if (skinned) {
             group->setStyleSheet(blank ? QStringLiteral("QGroupBox::title { color: transparent; }")
                                        : QString());
           } else {
             QPalette p = shown;
             if (blank) p.setColor(QPalette::WindowText, Qt::transparent);
             group->setPalette(p);
           }
         });
       }},
      {"look choice",
       [](Harness& h) {
         h.form->ButtonBarItemClick(4);
         return Labelled(
             h.form->SettingsPage->findChild<QRadioButton*>(QStringLiteral("SkinItem1")));
       }},
      {"keyboard option",
       [](Harness& h) {
         h.form->ButtonBarItemClick(4);
         return Labelled(h.form->SettingsPage->russKbCheck());
       }},
      {"about version",
       [](Harness& h) {
         h.form->ButtonBarItemClick(6);
         return Labelled(h.form->AboutPage->version());
       }},
      {"about link",
       [](Harness& h) {
         h.form->ButtonBarItemClick(6);
         auto* link = qobject_cast<LinkLabel*>(h.form->AboutPage->link());
         if (link == nullptr) return Measure{};
         return WithAndWithout(link, [link](const QString& t) {
           link->setLink(QStringLiteral("https://example.org/"), t);
         });
       }},
      {"about text",
       [](Harness& h) {
         h.form->ButtonBarItemClick(6);
         return Labelled(h.form->AboutPage->disclaimer());
       }},
      {"caption",
       [](Harness& h) {
         if (!h.form->skinnedFrame()) return Measure{99, 0, 0, 1};  // the system draws it
         return Labelled(h.form->Caption->findChild<QLabel*>(QStringLiteral("CaptionLabel")));
       }},
      {"hint", [](Harness& h) { return ToolTip(h); }},
      {"text size box", [](Harness& h) { return ComboText(h); }},
      {"text size list", [](Harness& h) { return ComboListItem(h); }},
      {"letter option",
       [](Harness& h) {
         h.form->ButtonBarItemClick(4);
         return Labelled(h.form->SettingsPage->exactYoCheck());
       }},
      {"save dialog file name", [](Harness& h) { return SaveDialogPart(h, "name"); }},
      {"save dialog file type", [](Harness& h) { return SaveDialogPart(h, "type box"); }},
      {"save dialog file list", [](Harness& h) { return SaveDialogPart(h, "list"); }},
      {"message box text", [](Harness& h) { return MessageBoxPart(h, false); }},
      {"message box button", [](Harness& h) { return MessageBoxPart(h, true); }},
      {"menu item", [](Harness& h) { return MenuItem(h, true, false); }},
      {"chosen menu item", [](Harness& h) { return MenuItem(h, true, true); }},
      {"unavailable menu item", [](Harness& h) { return MenuItem(h, false, false); }},
      {"help text", [](Harness&) { return HelpViewer(QStringLiteral("<p>%1</p>")); }},
      {"help heading", [](Harness&) { return HelpViewer(QStringLiteral("<h2>%1</h2>")); }},
      {"help table head",
       [](Harness&) { return HelpViewer(QStringLiteral("<table><tr><th>%1</th></tr></table>")); }},
      {"help example",
       [](Harness&) { return HelpViewer(QStringLiteral("<p><code>%1</code></p>")); }},
      {"help note",
       [](Harness&) { return HelpViewer(QStringLiteral("<p class=\"note\">%1</p>")); }},
  };
  return kinds;
}

}  // namespace

// A desktop in dark colours, as a dark system theme gives them.
QPalette DarkDesktop() {
  QPalette p;
  const auto set = [&p](QPalette::ColorRole role, const char* colour) {
    p.setColor(role, QColor(QLatin1String(colour)));
  };
  set(QPalette::Window, "#2d2d2d");
  set(QPalette::WindowText, "#e0e0e0");
  set(QPalette::Base, "#1e1e1e");
  set(QPalette::AlternateBase, "#262626");
  set(QPalette::Text, "#e0e0e0");
  set(QPalette::Button, "#353535");
  set(QPalette::ButtonText, "#e0e0e0");
  set(QPalette::Highlight, "#2a82da");
  set(QPalette::HighlightedText, "#ffffff");
  set(QPalette::ToolTipBase, "#3a3a3a");
  set(QPalette::ToolTipText, "#e0e0e0");
  set(QPalette::Light, "#505050");
  set(QPalette::Midlight, "#404040");
  set(QPalette::Mid, "#303030");
  set(QPalette::Dark, "#202020");
  set(QPalette::Shadow, "#101010");
  set(QPalette::Link, "#5aa0ff");
  set(QPalette::PlaceholderText, "#a0a0a0");
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
  return p;
}

QString Described(const Measure& m) {
  return QStringLiteral("%1 on %2: %3:1")
      .arg(QColor(m.text).name(), QColor(m.behind).name())
      .arg(m.contrast, 0, 'f', 2);
}

class ContrastTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QFont sharp = QApplication::font();
    sharp.setStyleStrategy(QFont::NoAntialias);
    QApplication::setFont(sharp);
    desktop_ = QApplication::palette();
  }
  void cleanupTestCase() { window_.reset(); }
  void contrastIsEnough_data() { Cases(Kinds()); }
  void contrastIsEnough();
  void edgesStandOut_data() { Cases(Edges()); }
  void edgesStandOut();
  void measureTellsDarkFromLight();
  void edgeMeasureTellsFaintFromClear();

 private:
  static void Cases(const std::vector<std::pair<const char*, Kind>>& kinds);
  Harness& WindowIn(int look, bool dark);
  Measure Measured(const std::vector<std::pair<const char*, Kind>>& kinds);

  QPalette desktop_;
  // One window for all the cases of a look on a desktop: starting a window is most of a case's
  // cost. Every case opens the page it measures.
  std::unique_ptr<Harness> window_;
  std::pair<int, bool> windowFor_{0, false};
};

void ContrastTest::Cases(const std::vector<std::pair<const char*, Kind>>& kinds) {
  QTest::addColumn<int>("look");
  QTest::addColumn<bool>("dark");
  QTest::addColumn<int>("kind");
  for (const bool dark : {false, true})
    for (int look = 1; look <= 5; ++look)
      for (std::size_t k = 0; k < kinds.size(); ++k)
        QTest::addRow("look %d, %s desktop, %s", look, dark ? "dark" : "light", kinds[k].first)
            << look << dark << int(k);
}

Harness& ContrastTest::WindowIn(int look, bool dark) {
  if (window_ == nullptr || windowFor_ != std::make_pair(look, dark)) {
    window_.reset();
    // The window takes the desktop's palette as it finds it when it is made.
    qApp->setStyleSheet(QString());
    QApplication::setPalette(dark ? DarkDesktop() : desktop_);
    window_ = std::make_unique<Harness>(
        std::map<std::string, std::uint32_t>{{"SkinNum", std::uint32_t(look)}, {"RussianKb", 1}});
    window_->Start();
    windowFor_ = {look, dark};
  }
  return *window_;
}

Measure ContrastTest::Measured(const std::vector<std::pair<const char*, Kind>>& kinds) {
  QFETCH(int, look);
  QFETCH(bool, dark);
  QFETCH(int, kind);
  return kinds[static_cast<std::size_t>(kind)].second(WindowIn(look, dark));
}

void ContrastTest::contrastIsEnough() {
  VD_SKIP_ON_MINIMAL_PLATFORM("letters drawn by Wine on the minimal platform are not measurable");
  const Measure m = Measured(Kinds());
  QVERIFY2(m.letterPixels > 0, "the text was not drawn");
  QVERIFY2(m.contrast >= kLeastContrast, qPrintable(Described(m)));
}

void ContrastTest::edgesStandOut() {
  VD_SKIP_ON_MINIMAL_PLATFORM("controls drawn by Wine on the minimal platform are not measurable");
  const Measure m = Measured(Edges());
  QVERIFY2(m.letterPixels > 0, "the control was not found");
  QVERIFY2(m.contrast >= kLeastEdgeContrast, qPrintable(Described(m)));
}

// The measure itself, on texts of known colours: it must find the colours and the ratio the
// guidelines give for them.
void ContrastTest::measureTellsDarkFromLight() {
  qApp->setStyleSheet(QString());
  const std::tuple<QColor, QColor, double> cases[] = {
      {Qt::black, Qt::white, 21.0},
      {QColor("#777777"), Qt::white, 4.48},
      {QColor("#1b1b1b"), QColor("#1a1d22"), 1.02},
  };
  for (const auto& [text, back, ratio] : cases) {
    QLabel label;
    label.setAutoFillBackground(true);
    QPalette p = label.palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, text);
    label.setPalette(p);
    QFont big = label.font();
    big.setPixelSize(30);
    label.setFont(big);
    label.resize(300, 50);
    label.show();
    const Measure m = Labelled(&label);
    QCOMPARE(QColor(m.text), text);
    QCOMPARE(QColor(m.behind), back);
    QVERIFY2(std::abs(m.contrast - ratio) < 0.02, qPrintable(QString::number(m.contrast)));
  }
}

// The edge measure, on boxes of known colours: a faint outline, a clear one, and a fill that
// stands out without one.
void ContrastTest::edgeMeasureTellsFaintFromClear() {
  qApp->setStyleSheet(QString());
  const std::tuple<const char*, const char*, const char*, double> cases[] = {
      {"#ece9d8", "#7f9db9", "#ffffff", 2.32},
      {"#ece9d8", "#595959", "#ffffff", 5.74},
      {"#ffffff", "#ffffff", "#000000", 21.0},
  };
  for (const auto& [page, line, fill, ratio] : cases) {
    QWidget back;
    back.setStyleSheet(QStringLiteral("background: %1;").arg(QLatin1String(page)));
    back.resize(60, 40);
    QFrame box(&back);
    box.setObjectName(QStringLiteral("Box"));
    box.setStyleSheet(QStringLiteral("QFrame#Box { background: %1; border: 1px solid %2; }")
                          .arg(QLatin1String(fill), QLatin1String(line)));
    box.setGeometry(10, 10, 40, 20);
    back.show();
    const Measure m = Outline(&box, box.rect());
    QVERIFY2(std::abs(m.contrast - ratio) < 0.02, qPrintable(Described(m)));
  }
}

QTEST_MAIN(ContrastTest)
#include "tst_contrast.moc"
