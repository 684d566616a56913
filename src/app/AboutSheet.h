// The about page: a centred panel with the logo, the version, the site and the disclaimer, and
// under them the edition of the directory the program carries.
#pragma once

#include <QFrame>
#include <QLabel>

#include "app/HeadLabel.h"
#include "app/LinkLabel.h"
#include "app/Sheets.h"

namespace vd::app {

class AboutSheet final : public Sheet {
  Q_OBJECT
 public:
  // The panel stands in the middle of the page. Its texts follow the window's; it widens with
  // them as far as the page allows and grows as tall as its lines need, the logo keeping its size.
  explicit AboutSheet(QWidget* parent = nullptr);
  // The town and edition of the directory the program carries (UTF-8); the build's until the
  // loaded directory names its own.
  void setEdition(const QString& town, const QString& number);

  QFrame* panel() const { return panel_; }
  QLabel* logo() const { return logo_; }
  QLabel* version() const { return version_; }
  QLabel* link() const { return link_; }
  QLabel* disclaimer() const { return disclaimer_; }
  QLabel* edition() const { return edition_; }

 private:
  QFrame* panel_;
  QLabel* logo_;
  QLabel* version_;
  LinkLabel* link_;
  QLabel* disclaimer_;
  QLabel* edition_;
  QLabel* head_;
};

}  // namespace vd::app
