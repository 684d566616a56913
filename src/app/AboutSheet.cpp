#include "app/AboutSheet.h"

#include <QApplication>
#include <algorithm>

#include "VersionText.h"
#include "app/TextSize.h"
#include "app/UiText.h"

namespace vd::app {

namespace {

constexpr int kPanelWidth = 370;
// The specified panel, and one line more for the edition.
constexpr int kEditionLineHeight = 18;
constexpr int kPanelHeight = 337 + kEditionLineHeight;

QString Paragraph(const QString& text) {
  // Each paragraph opens with three blanks; justification evens the lines out.
  return QStringLiteral("<p align=\"justify\" style=\"margin:0\">&nbsp;&nbsp;&nbsp;%1</p>")
      .arg(text.toHtmlEscaped());
}

}  // namespace

AboutSheet::AboutSheet(QWidget* parent) : Sheet(QStringLiteral("AboutSheet"), parent) {
  panel_ = new QFrame(this);
  panel_->setObjectName(QStringLiteral("AboutPanel"));
  panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);

  head_ = MakeHeadLabel(QStringLiteral("AboutHeadLabel"), ui::kHeadAbout, panel_);

  logo_ = new QLabel(panel_);
  logo_->setObjectName(QStringLiteral("AboutLogo"));
  logo_->setAccessibleName(ui::kAboutLogo);

  version_ = new QLabel(ui::kVersion, panel_);
  version_->setObjectName(QStringLiteral("AboutVersion"));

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

  disclaimer_ = new QLabel(panel_);
  disclaimer_->setObjectName(QStringLiteral("AboutDisclaimer"));
  disclaimer_->setTextFormat(Qt::RichText);
  disclaimer_->setWordWrap(true);
  disclaimer_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  disclaimer_->setText(Paragraph(ui::kDisclaimerFirst) + Paragraph(ui::kDisclaimerSecond));

  // Which town and which edition: a publisher's programs differ in nothing else a user can see.
  edition_ = new QLabel(panel_);
  edition_->setObjectName(QStringLiteral("AboutEdition"));
  setEdition(QString::fromUtf8(kEditionTown), QString::fromUtf8(kEditionNumber));
  panel_->move(80, 88);
  PlaceDesigned();
}

void AboutSheet::setEdition(const QString& town, const QString& number) {
  edition_->setText(QStringLiteral("Справочник: %1, издание %2").arg(town, number));
}

void AboutSheet::PlaceDesigned() {
  panel_->resize(kPanelWidth, kPanelHeight);
  head_->setGeometry(10, 8, 350, 21);
  logo_->setGeometry(10, 38, 350, 100);
  version_->setGeometry(16, 152, 170, 14);
  link_->setGeometry(186, 152, 175, 14);
  disclaimer_->setGeometry(10, 176, 352, 154);
  edition_->setGeometry(16, 334, 345, 14);
}

void AboutSheet::PlaceGrown(int pageWidth) {
  const auto s = [this](int px) { return ScaledPixels(px, percent_); };
  const int width = std::max(kPanelWidth, std::min(s(kPanelWidth), pageWidth - 16));
  const auto below = [](const QWidget* above, int gap) {
    return above->geometry().bottom() + 1 + gap;
  };
  head_->setGeometry(10, 8, width - 20, s(21));
  logo_->setGeometry((width - logo_->width()) / 2, below(head_, 9), logo_->width(),
                     logo_->height());
  const int line = std::max(14, version_->sizeHint().height());
  version_->setGeometry(16, below(logo_, 14), version_->sizeHint().width(), line);
  // The site beside the version while both fit, else on the next line.
  const int linkWidth = link_->sizeHint().width();
  const bool besides = 16 + version_->width() + 8 + linkWidth <= width - 9;
  link_->setGeometry(width - 9 - linkWidth, besides ? version_->y() : below(version_, 2), linkWidth,
                     line);
  const int textWidth = width - 18;
  disclaimer_->setGeometry(10, below(link_, 10), textWidth, disclaimer_->heightForWidth(textWidth));
  edition_->setGeometry(16, below(disclaimer_, 4), width - 25, line);
  panel_->resize(width, below(edition_, 7));
}

void AboutSheet::setTextSize(int percent) {
  if (percent <= 0 || percent == percent_) return;
  percent_ = percent;
  SetFontOnTree(panel_, ScaledFont(QApplication::font(), percent));
  if (percent_ == 100) PlaceDesigned();
  if (area_.isValid()) Layout(area_.width(), area_.height());
}

void AboutSheet::Layout(int w, int h) {
  area_ = QSize(w, h);
  if (percent_ != 100) PlaceGrown(w);
  // Integer division drops the fraction toward zero, so a page smaller than the panel cuts it off
  // equally on both sides.
  panel_->move((w - panel_->width()) / 2, (h - panel_->height()) / 2);
}

}  // namespace vd::app
