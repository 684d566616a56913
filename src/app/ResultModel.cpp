#include "app/ResultModel.h"

#include "common/Cp1251.h"

namespace vd::app {

ResultModel::ResultModel(std::vector<ColumnSpec> columns, RowProvider rows, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), rows_(std::move(rows)) {}

void ResultModel::RefreshList(std::size_t count) {
  beginResetModel();
  count_ = count;
  memoRow_ = SIZE_MAX;
  endResetModel();
}

int ResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(count_);
}

int ResultModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

const QStringList& ResultModel::Row(std::size_t r) const {
  if (r != memoRow_) {
    memo_.clear();
    for (const std::string& text : rows_(r))
      memo_.append(QString::fromStdString(Cp1251ToUtf8(text)));
    memoRow_ = r;
  }
  return memo_;
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 ||
      static_cast<std::size_t>(index.row()) >= count_) {
    return {};
  }
  const auto r = static_cast<std::size_t>(index.row());
  if (index.column() == 0) return QString::number(r + 1);
  const QStringList& row = Row(r);
  const int sub = index.column() - 1;
  return sub < row.size() ? row.at(sub) : QString();
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 ||
      static_cast<std::size_t>(section) >= columns_.size()) {
    return {};
  }
  if (role == Qt::DisplayRole) return columns_[static_cast<std::size_t>(section)].caption;
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  if (role == kRunningNumberRole) return section == 0;
  return {};
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace vd::app
