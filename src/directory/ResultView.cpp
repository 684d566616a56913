/*
 * Pushes a new item count to a result view between its begin and end update calls.
 */
#include "directory/ResultView.h"

namespace vd {

void RefreshList(ResultView* view, std::size_t count) {
  if (view == nullptr) return;
  view->beginUpdate();
  view->setItemCount(count);
  view->endUpdate();
}

}  // namespace vd
