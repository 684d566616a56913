#include "app/Sheets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/CaptionMnemonics.h"
#include "app/PageMetrics.h"
#include "app/ResultView.h"
#include "app/RowDelegate.h"
#include "app/TextSize.h"
#include "app/UiText.h"

namespace vd::app {

namespace {

constexpr int kFieldTop = 36;
constexpr int kPanelTop = 64;
constexpr int kRowHeight = 17;

}  // namespace

Sheet::Sheet(const QString& objectName, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
}

void Sheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring a minimised window is not a page switch.
  if (!event->spontaneous()) emit shown();
}

SearchSheet::SearchSheet(const SearchPageSpec& layout, ResultModel::RowProvider rows,
                         QWidget* parent)
    : Sheet(layout.sheetName, parent),
      designedNumberWidth_(layout.columns.empty() ? 0 : layout.columns.front().width) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
  column->setSpacing(0);
  head_ = new HeadLabel(layout.headName, layout.headText, this);
  count_ = head_->count();
  column->addWidget(head_);
  gapAboveFields_ = new QSpacerItem(0, kFieldTop - kPageMargin - HeadLabel::kDesignedHeight,
                                    QSizePolicy::Minimum, QSizePolicy::Fixed);
  column->addItem(gapAboveFields_);
  row_ = new FieldRowLayout(nullptr);
  row_->setLastFieldStretches(layout.lastFieldStretches);
  column->addLayout(row_);

  std::vector<QString> plainCaptions;
  for (const FieldSpec& f : layout.fields) plainCaptions.push_back(f.caption);
  const std::vector<QString> marked = WithMnemonics(plainCaptions);
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const FieldSpec& f = layout.fields[i];
    // The buddy makes Alt and the caption's marked letter focus the field, and a screen reader
    // says that shortcut with the field's name.
    auto* caption = new QLabel(marked[i], this);
    caption->setObjectName(f.objectName + QStringLiteral("Caption"));
    captions_.push_back(caption);
    auto* edit = new SearchEdit(f.maxLength, this);
    edit->setObjectName(f.objectName);
    caption->setBuddy(edit);
    // The caption without its colon, as a screen reader should say the field's name.
    edit->setAccessibleName(f.caption.chopped(f.caption.endsWith(QStringLiteral(" :")) ? 2 : 1));
    edit->setLongestText(f.longestText);
    fields_.push_back(edit);
    row_->addField(caption, edit,
                   {f.captionX - kPageMargin, f.x - kPageMargin, f.width, f.wholeText});
  }

  gapAboveList_ = new QSpacerItem(0, kPanelTop - kFieldTop - kFieldHeight, QSizePolicy::Minimum,
                                  QSizePolicy::Fixed);
  column->addItem(gapAboveList_);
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
  connect(header, &QHeaderView::sectionClicked, this, &SearchSheet::columnClicked);
  for (SearchEdit* edit : fields_) {
    connect(edit, &SearchEdit::toListRequested, view_,
            [this] { view_->setFocus(Qt::TabFocusReason); });
  }
  // Every showing of the page, at start and after a page switch, puts typing in the first field.
  connect(this, &Sheet::shown, this, &SearchSheet::focusFirstField);
  box->addWidget(view_);
  column->addWidget(panel_, 1);
  fitter_ = new ColumnFitter(view_);
  fitter_->setKeyColumns(layout.keyColumns);
  for (SearchEdit* edit : fields_) edit->installEventFilter(this);
  view_->installEventFilter(this);
}

void SearchSheet::showCount(std::size_t count, bool capped) {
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

void SearchSheet::focusFirstField() {
  fields_.front()->setFocus(Qt::OtherFocusReason);
}

bool SearchSheet::eventFilter(QObject* watched, QEvent* event) {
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

void SearchSheet::showSortColumn(int column) {
  QHeaderView* header = view_->horizontalHeader();
  header->setSortIndicatorShown(column >= 0);
  // The lists sort one way only; the header would otherwise flip its arrow on every click.
  header->setSortIndicator(column, Qt::AscendingOrder);
  // The arrow takes room in its column's header.
  fitter_->Fit();
}

void SearchSheet::followTextSize(int percent) {
  if (percent == textSize_ || percent <= 0) return;
  textSize_ = percent;
  const auto s = [percent](int px) { return ScaledPixels(px, percent); };
  row_->setScale(percent);
  gapAboveFields_->changeSize(0, s(kFieldTop - kPageMargin - HeadLabel::kDesignedHeight),
                              QSizePolicy::Minimum, QSizePolicy::Fixed);
  gapAboveList_->changeSize(0, s(kPanelTop - kFieldTop - kFieldHeight), QSizePolicy::Minimum,
                            QSizePolicy::Fixed);
  layout()->invalidate();
  // The column captions are drawn on the header's viewport, which under a look's style sheet keeps
  // the font it had when the sheet was applied; they take the list's font here.
  QHeaderView* header = view_->horizontalHeader();
  for (QWidget* captions : {static_cast<QWidget*>(header), header->viewport()})
    captions->setFont(view_->font());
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
  layout()->activate();
  fitter_->Fit();
}

}  // namespace vd::app
