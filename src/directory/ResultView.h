// What a search needs of the list view that shows its results: the view keeps no rows of its own
// and asks for each visible row by number once it knows how many there are.
#pragma once

#include <cstddef>

namespace vd {

class ResultView {
 public:
  virtual ~ResultView() = default;
  virtual void beginUpdate() = 0;
  virtual void setItemCount(std::size_t count) = 0;
  virtual void endUpdate() = 0;
};

// Sets the item count inside an update bracket; no view (nullptr) is fine.
void RefreshList(ResultView* view, std::size_t count);

}  // namespace vd
