#include "app/AboutSheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "VersionText.h"
#include "app/CentredLayout.h"
#include "app/UiText.h"

namespace vd::app {

namespace {

// The designed panel: 370 wide, and 337 high with one line more for the edition. Inside it the
// head label at (10, 8), the logo under it, the version and the site at y 152, the disclaimer at
// (10, 176), 154 high, and the edition at (16, 334).
constexpr int kPanelWidth = 370;
constexpr int kLeft = 10;
constexpr int kTop = 8;
constexpr int kRight = 8;
constexpr int kBottom = 7;
constexpr int kGapAboveLogo = 9;
constexpr int kGapAboveVersion = 14;
constexpr int kGapAboveDisclaimer = 10;
constexpr int kGapAboveEdition = 4;
constexpr int kLineIndent = 6;  // of the version and the edition, past the panel's left margin
constexpr int kLineHeight = 14;
constexpr int kDisclaimerHeight = 154;
constexpr int kMarginOnPage = 8;  // the least room left around a panel grown with its text

QString Paragraph(const QString& text) {
  // Each paragraph opens with three blanks; justification evens the lines out.
  return QStringLiteral("<p align=\"justify\" style=\"margin:0\">&nbsp;&nbsp;&nbsp;%1</p>")
      .arg(text.toHtmlEscaped());
}

// The panel prefers to grow with its text as a whole, lines keeping their length in letters; the
// logo keeps its size.
class AboutPanel final : public QFrame {
 public:
  explicit AboutPanel(QWidget* parent) : QFrame(parent), madeWithLine_(fontMetrics().height()) {}

  // The designed places are counted from the panel's outer edge, whatever frame the look draws.
  void setMargins(const QMargins& outer) {
    outer_ = outer;
    FitMarginsToFrame();
  }

  QSize sizeHint() const override {
    const int width = std::max(kPanelWidth, kPanelWidth * fontMetrics().height() / madeWithLine_);
    return {width, heightForWidth(width)};
  }

 protected:
  void changeEvent(QEvent* event) override {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::StyleChange) FitMarginsToFrame();
  }

 private:
  void FitMarginsToFrame() {
    if (layout() == nullptr) return;
    const int frame = frameWidth();
    layout()->setContentsMargins(outer_ - QMargins(frame, frame, frame, frame));
  }

  int madeWithLine_;
  QMargins outer_;
};

}  // namespace

AboutSheet::AboutSheet(QWidget* parent) : Sheet(QStringLiteral("AboutSheet"), parent) {
  auto* panel = new AboutPanel(this);
  panel_ = panel;
  panel_->setObjectName(QStringLiteral("AboutPanel"));
  panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel_->setMinimumWidth(kPanelWidth);
  new CentredLayout(this, panel_, kMarginOnPage);

  auto* column = new QVBoxLayout(panel_);
  panel->setMargins(QMargins(kLeft, kTop, kRight, kBottom));
  column->setSpacing(0);

  head_ = new HeadLabel(QStringLiteral("AboutHeadLabel"), ui::kHeadAbout, panel_);
  column->addWidget(head_);
  column->addSpacing(kGapAboveLogo);

  logo_ = new QLabel(panel_);
  logo_->setObjectName(QStringLiteral("AboutLogo"));
  logo_->setAccessibleName(ui::kAboutLogo);
  logo_->setFixedSize(350, 100);
  column->addWidget(logo_, 0, Qt::AlignHCenter);
  column->addSpacing(kGapAboveVersion);

  auto* versionRow = new QHBoxLayout;
  versionRow->setContentsMargins(kLineIndent, 0, 1, 0);
  versionRow->setSpacing(0);
  // The designed text, and beside it the build's own version, which --version and the installed
  // programs' list give.
  version_ =
      new QLabel(ui::kVersion + QStringLiteral(" (%1)").arg(QLatin1String(kVersionText)), panel_);
  version_->setObjectName(QStringLiteral("AboutVersion"));
  version_->setMinimumHeight(kLineHeight);
  versionRow->addWidget(version_, 1);

  // The host name is longer than the original's label; the label grows to the left and keeps its
  // right edge.
  link_ = new LinkLabel(panel_);
  link_->setObjectName(QStringLiteral("AboutLink"));
  link_->setAccessibleName(ui::kSiteLink);
  link_->setAccessibleDescription(ui::kSiteUrl);
  link_->setLink(ui::kSiteUrl, ui::kSiteHost);
  link_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  link_->setOpenExternalLinks(true);
  link_->setToolTip(ui::kSiteUrl);
  link_->setMinimumHeight(kLineHeight);
  // Each has half the line, as designed, whatever its text.
  versionRow->addWidget(link_, 1);
  column->addLayout(versionRow);
  column->addSpacing(kGapAboveDisclaimer);

  disclaimer_ = new QLabel(panel_);
  disclaimer_->setObjectName(QStringLiteral("AboutDisclaimer"));
  disclaimer_->setTextFormat(Qt::RichText);
  disclaimer_->setWordWrap(true);
  disclaimer_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  disclaimer_->setText(Paragraph(ui::kDisclaimerFirst) + Paragraph(ui::kDisclaimerSecond));
  // Its designed height at least; taller where the text needs it.
  disclaimer_->setMinimumHeight(kDisclaimerHeight);
  column->addWidget(disclaimer_);
  column->addSpacing(kGapAboveEdition);

  // Which town and which edition: a publisher's programs differ in nothing else a user can see.
  edition_ = new QLabel(panel_);
  edition_->setObjectName(QStringLiteral("AboutEdition"));
  setEdition(QString::fromUtf8(kEditionTown), QString::fromUtf8(kEditionNumber));
  edition_->setMinimumHeight(kLineHeight);
  auto* editionRow = new QHBoxLayout;
  editionRow->setContentsMargins(kLineIndent, 0, 1, 0);
  editionRow->addWidget(edition_);
  column->addLayout(editionRow);
  column->addStretch(1);
  // In its place before the page is first shown, as the designed panel is.
  ensurePolished();
  layout()->activate();
  panel_->layout()->activate();
}

void AboutSheet::setEdition(const QString& town, const QString& number) {
  edition_->setText(QStringLiteral("Справочник: %1, издание %2").arg(town, number));
}

}  // namespace vd::app
