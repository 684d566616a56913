#include "app/Sheets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>

#include "app/ResultView.h"
#include "app/RowDelegate.h"

namespace vd::app {

namespace {

constexpr int kCaptionTop = 38;
constexpr int kFieldTop = 36;
constexpr int kFieldHeight = 18;
constexpr int kPanelTop = 64;
constexpr int kRowHeight = 17;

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
    : Sheet(layout.sheetName, parent), lastFieldStretches_(layout.lastFieldStretches) {
  head_ = MakeHeadLabel(layout.headName, layout.headText, this);
  head_->setGeometry(8, 8, 593, 21);

  for (const FieldSpec& f : layout.fields) {
    auto* caption = new QLabel(f.caption, this);
    caption->setObjectName(f.objectName + QStringLiteral("Caption"));
    caption->move(f.captionX, kCaptionTop);
    caption->adjustSize();
    auto* edit = new SearchEdit(f.maxLength, this);
    edit->setObjectName(f.objectName);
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
  box->addWidget(view_);

  Layout(608, 501);
}

void SearchPage::Layout(int w, int h) {
  head_->setGeometry(8, 8, w - 16, 21);
  panel_->setGeometry(8, kPanelTop, w - 16, h - 72);
  if (lastFieldStretches_ && !fields_.empty()) {
    SearchEdit* last = fields_.back();
    last->setGeometry(last->x(), last->y(), w - 8 - last->x(), last->height());
  }
}

}  // namespace vd::app
