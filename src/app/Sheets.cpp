#include "app/Sheets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>

#include "app/CaptionMnemonics.h"
#include "app/ResultView.h"
#include "app/RowDelegate.h"
#include "app/TextSize.h"
#include "app/UiText.h"

namespace vd::app {

namespace {

constexpr int kCaptionTop = 38;
constexpr int kFieldTop = 36;
constexpr int kFieldHeight = 18;
constexpr int kPanelTop = 64;
constexpr int kRowHeight = 17;
constexpr int kLineGap = 6;     // between lines of fields that larger text sent to a next line
constexpr int kHeadGap = 12;    // between the heading and the count beside it
constexpr int kHeadIndent = 6;  // of a heading that is not centred

QFont FieldFont() {
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(14);
  return f;
}

}  // namespace

Sheet::Sheet(const QString& objectName, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
}

void Sheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring a minimised window is not a page switch.
  if (!event->spontaneous()) emit shown();
}

QLabel* MakeHeadLabel(const QString& objectName, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  label->setProperty("headLabel", true);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setAlignment(Qt::AlignCenter);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

SearchPage::SearchPage(const SearchPageSpec& layout, ResultModel::RowProvider rows, QWidget* parent)
    : Sheet(layout.sheetName, parent),
      specs_(layout.fields),
      lastFieldStretches_(layout.lastFieldStretches),
      designedNumberWidth_(layout.columns.empty() ? 0 : layout.columns.front().width) {
  head_ = MakeHeadLabel(layout.headName, layout.headText, this);
  head_->setGeometry(8, 8, 593, 21);
  count_ = new ResultCountLabel(head_);

  std::vector<QString> plainCaptions;
  for (const FieldSpec& f : layout.fields) plainCaptions.push_back(f.caption);
  const std::vector<QString> marked = WithMnemonics(plainCaptions);
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const FieldSpec& f = layout.fields[i];
    // The buddy makes Alt and the caption's marked letter focus the field, and a screen reader
    // says that shortcut with the field's name.
    auto* caption = new QLabel(marked[i], this);
    caption->setObjectName(f.objectName + QStringLiteral("Caption"));
    caption->move(f.captionX, kCaptionTop);
    caption->adjustSize();
    captions_.push_back(caption);
    auto* edit = new SearchEdit(f.maxLength, this);
    edit->setObjectName(f.objectName);
    caption->setBuddy(edit);
    // The caption without its colon, as a screen reader should say the field's name.
    edit->setAccessibleName(f.caption.chopped(f.caption.endsWith(QStringLiteral(" :")) ? 2 : 1));
    edit->setFont(FieldFont());
    edit->setGeometry(f.x, kFieldTop, f.width, kFieldHeight);
    edit->setLongestText(f.longestText);
    fields_.push_back(edit);
  }

  panel_ = new QFrame(this);
  panel_->setObjectName(layout.panelName);
  panel_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  auto* box = new QHBoxLayout(panel_);
  box->setContentsMargins(1, 1, 1, 1);
  box->setSpacing(0);

  model_ = new ResultModel(layout.columns, std::move(rows), this);
  view_ = new ResultView(panel_);
  view_->setObjectName(layout.listName);
  view_->setAccessibleName(ui::kResultList.arg(layout.headText));
  view_->setModel(model_);
  view_->setItemDelegate(new RowDelegate(view_));
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // A plain click still picks one row; Ctrl and Shift gather several for copying.
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setWordWrap(false);
  view_->setShowGrid(false);
  view_->setTabKeyNavigation(false);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  QHeaderView* header = view_->horizontalHeader();
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setSortIndicatorShown(false);
  header->setStretchLastSection(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (std::size_t c = 0; c < layout.columns.size(); ++c)
    header->resizeSection(static_cast<int>(c), layout.columns[c].width);
  connect(header, &QHeaderView::sectionClicked, this, &SearchPage::columnClicked);
  for (SearchEdit* edit : fields_) {
    connect(edit, &SearchEdit::toListRequested, view_,
            [this] { view_->setFocus(Qt::TabFocusReason); });
  }
  // Every showing of the page, at start and after a page switch, puts typing in the first field.
  connect(this, &Sheet::shown, this, &SearchPage::focusFirstField);
  box->addWidget(view_);
  fitter_ = new ColumnFitter(view_);
  fitter_->setKeyColumns(layout.keyColumns);
  for (SearchEdit* edit : fields_) edit->installEventFilter(this);
  view_->installEventFilter(this);

  Layout(608, 501);
}

void SearchPage::showCount(std::size_t count, bool capped) {
  count_->showCount(count, capped);
  // An empty list says why it is empty and what to try, to the eye and to a screen reader.
  const bool nothing = count == 0;
  static_cast<ResultView*>(view_)->setEmptyText(nothing ? ui::kNothingFound : QString(),
                                                nothing ? ui::kNothingFoundHint : QString());
  const QString said = nothing
                           ? QStringLiteral("%1. %2").arg(ui::kNothingFound, ui::kNothingFoundHint)
                           : count_->text();
  for (SearchEdit* edit : fields_) edit->setAccessibleDescription(said);
  view_->setAccessibleDescription(said);
}

void SearchPage::focusFirstField() {
  fields_.front()->setFocus(Qt::OtherFocusReason);
}

bool SearchPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return Sheet::eventFilter(watched, event);
  static const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  const QChar letter = RussianLetterWithAlt(*static_cast<QKeyEvent*>(event), x11);
  for (std::size_t i = 0; i < captions_.size() && !letter.isNull(); ++i) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(captions_[i]->text());
    if (mnemonic.isEmpty() || QChar(mnemonic[0].key()).toUpper() != letter) continue;
    fields_[i]->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  return Sheet::eventFilter(watched, event);
}

void SearchPage::showSortColumn(int column) {
  QHeaderView* header = view_->horizontalHeader();
  header->setSortIndicatorShown(column >= 0);
  // The lists sort one way only; the header would otherwise flip its arrow on every click.
  header->setSortIndicator(column, Qt::AscendingOrder);
  // The arrow takes room in its column's header.
  fitter_->Fit();
}

int SearchPage::PlaceHead(int w) {
  const int height = ScaledPixels(21, textSize_);
  const int inner = w - 16 - 2 * head_->frameWidth();
  const int title = head_->fontMetrics().horizontalAdvance(head_->text());
  const int count = count_->widestWidth();
  // Centred as designed while the count leaves room; else the heading moves left, and where the
  // two do not fit on one line at all the count goes under the heading.
  const bool centred = (inner + title) / 2 + kHeadGap <= inner - count;
  const bool oneLine = centred || kHeadIndent + title + kHeadGap + count <= inner;
  const int extra = oneLine ? 0 : head_->fontMetrics().height() + kHeadIndent;
  head_->setAlignment(centred   ? Qt::AlignCenter
                      : oneLine ? Qt::AlignLeft | Qt::AlignVCenter
                                : Qt::AlignHCenter | Qt::AlignTop);
  head_->setIndent(centred ? -1 : kHeadIndent);
  count_->setOwnLine(!oneLine);
  head_->setGeometry(8, 8, w - 16, height + extra);
  return extra;
}

void SearchPage::Layout(int w, int h) {
  area_ = QSize(w, h);
  const auto s = [this](int px) { return ScaledPixels(px, textSize_); };
  const int headExtra = PlaceHead(w);
  // At the designed size every field stands where it was designed to; larger text moves a field
  // that would cross the right edge to the start of a next line, keeping its distance to the next.
  const int lineStep = s(kFieldHeight) + s(kLineGap);
  int line = 0;
  int shift = 0;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const FieldSpec& f = specs_[i];
    SearchEdit* field = fields_[i];
    // A field that must show a whole name is widened, and the fields after it move right.
    const int wanted =
        f.wholeText.isEmpty() ? s(f.width) : std::max(s(f.width), field->widthToShow(f.wholeText));
    int fieldX = s(f.x) - shift;
    if (textSize_ != 100 && i > 0 && fieldX + wanted > w - 8) {
      ++line;
      shift = s(f.captionX) - 8;
      fieldX = s(f.x) - shift;
    }
    QLabel* caption = captions_[i];
    caption->adjustSize();
    const int captionX = s(f.captionX) - shift;
    caption->move(captionX, s(kCaptionTop) + headExtra + line * lineStep);
    // Rounding must not let a grown caption run under its field.
    if (textSize_ != 100) fieldX = std::max(fieldX, captionX + caption->width() + 2);
    const bool stretch = lastFieldStretches_ && i + 1 == fields_.size();
    const int fieldW = stretch ? w - 8 - fieldX : wanted;
    shift -= fieldX + fieldW - (s(f.x) - shift + s(f.width));
    field->setGeometry(fieldX, s(kFieldTop) + headExtra + line * lineStep, fieldW, s(kFieldHeight));
  }
  const int panelTop = s(kPanelTop) + headExtra + line * lineStep;
  panel_->setGeometry(8, panelTop, w - 16, h - panelTop - 8);
}

void SearchPage::setTextSize(int percent) {
  if (percent == textSize_ || percent <= 0) return;
  textSize_ = percent;
  const QFont base = QApplication::font();
  for (QLabel* caption : captions_) caption->setFont(ScaledFont(base, percent));
  QFont bold = base;
  bold.setBold(true);
  head_->setFont(ScaledFont(bold, percent));
  for (SearchEdit* edit : fields_) edit->setFont(ScaledFont(FieldFont(), percent));
  view_->setFont(ScaledFont(base, percent));
  // The captions are drawn on the header's viewport, which under a style sheet does not take the
  // header's font when it changes later.
  SetFontOnTree(view_->horizontalHeader(), ScaledFont(base, percent));
  view_->verticalHeader()->setDefaultSectionSize(ScaledPixels(kRowHeight, percent));
  fitter_->setScale(percent);
  // The running number needs its caption and five digits, not its designed width grown: at
  // twice the size that would be wider than the phone beside it.
  const int digits = view_->fontMetrics().horizontalAdvance(QStringLiteral("00 000")) + 8;
  const int number = std::max(view_->horizontalHeader()->sectionSizeHint(0), digits);
  if (percent == 100) {
    fitter_->setPreferredWidth(0, designedNumberWidth_);
  } else {
    fitter_->setPreferredPixels(0, number);
  }
  if (area_.isValid()) Layout(area_.width(), area_.height());
  fitter_->Fit();
}

}  // namespace vd::app
