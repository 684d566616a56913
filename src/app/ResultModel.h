// A virtual result list: it holds no rows, only the count its last search reported; each visible
// cell is formatted on demand from the directory's row provider. Every cell also gives its whole
// row as one text (captions and texts), as its hint and its accessible description.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

#include "app/DirectoryService.h"

namespace vd::app {

// Header data of a column: true where the column only counts the rows as the view shows them (the
// running number), so that copies and saved lists, which carry the data, leave it out.
inline constexpr int kRunningNumberRole = Qt::UserRole + 1;

struct ColumnSpec {
  QString caption;
  int width;
  // A phone number: read out as it is dialled, without the blanks and hyphens that line it up.
  bool phone = false;
};

class ResultModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  using RowProvider = std::function<RowTexts(std::size_t)>;

  ResultModel(std::vector<ColumnSpec> columns, RowProvider rows, QObject* parent = nullptr);

  // The view forgets every row it knew and asks again for the ones it shows.
  void RefreshList(std::size_t count);

  const std::vector<ColumnSpec>& columns() const { return columns_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const QStringList& Row(std::size_t r) const;
  // The cell's text as a screen reader says it.
  QString Spoken(std::size_t column, const QString& shown) const;
  // "Caption: text" for each column of the row that has a text, the running number left out.
  QString RowText(std::size_t r) const;

  std::vector<ColumnSpec> columns_;
  RowProvider rows_;
  std::size_t count_ = 0;
  // A view asks for each cell of a row in turn; the row is built once for all of them.
  mutable std::size_t memoRow_ = SIZE_MAX;
  mutable QStringList memo_;
};

}  // namespace vd::app
