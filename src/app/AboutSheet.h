// The about page: a centred panel with the logo, the version, the site and the disclaimer, and
// under them the edition of the directory the program carries.
#pragma once

#include <QFrame>
#include <QLabel>

#include "app/LinkLabel.h"
#include "app/Sheets.h"

namespace vd::app {

class AboutSheet final : public Sheet {
  Q_OBJECT
 public:
  explicit AboutSheet(QWidget* parent = nullptr);
  void Layout(int w, int h) override;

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
};

}  // namespace vd::app
