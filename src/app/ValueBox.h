// A closed list box that a screen reader reads with the choice it shows. On X a reader asks a box
// for its shown text through the text interface (or the selection of its list, which Qt does not
// offer): without either it says the label and "combo box" and not the value.
#pragma once

#include <QComboBox>

namespace vd::app {

class ValueBox final : public QComboBox {
  Q_OBJECT
 public:
  explicit ValueBox(QWidget* parent = nullptr);
};

}  // namespace vd::app
