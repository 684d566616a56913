// A label holding one web link, drawn in the label's own text colour. A rich-text link otherwise
// takes the palette's fixed link colour, which the looks cannot set and which is unreadable on the
// dark ones; the looks do set the label's colour.
#pragma once

#include <QLabel>

namespace vd::app {

class LinkLabel final : public QLabel {
  Q_OBJECT
 public:
  explicit LinkLabel(QWidget* parent = nullptr);

  void setLink(const QString& url, const QString& text);
  const QString& url() const { return url_; }

 protected:
  void changeEvent(QEvent* event) override;
  // One Tab stop: Enter follows the link as soon as Tab has reached the label, and the next Tab
  // leaves it (a rich-text label would first step onto the link inside itself).
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void Render();

  QString url_;
  QString text_;
};

}  // namespace vd::app
