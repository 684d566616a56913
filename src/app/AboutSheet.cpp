#include "app/AboutSheet.h"

#include "VersionText.h"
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
  panel_->setGeometry(80, 88, kPanelWidth, kPanelHeight);

  MakeHeadLabel(QStringLiteral("AboutHeadLabel"), ui::kHeadAbout, panel_)
      ->setGeometry(10, 8, 350, 21);

  logo_ = new QLabel(panel_);
  logo_->setObjectName(QStringLiteral("AboutLogo"));
  logo_->setAccessibleName(ui::kAboutLogo);
  logo_->setGeometry(10, 38, 350, 100);

  version_ = new QLabel(ui::kVersion, panel_);
  version_->setObjectName(QStringLiteral("AboutVersion"));
  version_->setGeometry(16, 152, 170, 14);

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
  link_->setGeometry(186, 152, 175, 14);

  disclaimer_ = new QLabel(panel_);
  disclaimer_->setObjectName(QStringLiteral("AboutDisclaimer"));
  disclaimer_->setTextFormat(Qt::RichText);
  disclaimer_->setWordWrap(true);
  disclaimer_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  disclaimer_->setText(Paragraph(ui::kDisclaimerFirst) + Paragraph(ui::kDisclaimerSecond));
  disclaimer_->setGeometry(10, 176, 352, 154);

  // Which town and which edition: a publisher's programs differ in nothing else a user can see.
  edition_ =
      new QLabel(QStringLiteral("Справочник: %1, издание %2")
                     .arg(QString::fromUtf8(kEditionTown), QString::fromUtf8(kEditionNumber)),
                 panel_);
  edition_->setObjectName(QStringLiteral("AboutEdition"));
  edition_->setGeometry(16, 334, 345, 14);
}

void AboutSheet::Layout(int w, int h) {
  // Integer division drops the fraction toward zero, so a page smaller than the panel cuts it off
  // equally on both sides.
  panel_->move((w - panel_->width()) / 2, (h - panel_->height()) / 2);
}

}  // namespace vd::app
