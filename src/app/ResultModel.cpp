#include "app/ResultModel.h"

#include "app/DialedNumber.h"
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

QString ResultModel::Spoken(std::size_t column, const QString& shown) const {
  return columns_[column].phone ? PhoneAsDialed(shown) : shown;
}

QString ResultModel::RowText(std::size_t r) const {
  const QStringList& row = Row(r);
  QStringList parts;
  // The running number only counts the rows on screen; it is not part of the entry.
  for (std::size_t c = 1; c < columns_.size(); ++c) {
    const auto sub = static_cast<qsizetype>(c - 1);
    if (sub < row.size() && !row.at(sub).isEmpty())
      parts.append(QStringLiteral("%1: %2").arg(columns_[c].caption, Spoken(c, row.at(sub))));
  }
  return parts.join(QStringLiteral("; "));
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= count_)
    return {};
  const auto r = static_cast<std::size_t>(index.row());
  // The whole row, for whoever cannot see it all: a screen reader on the focused cell, and the
  // hint over a cell of the current row.
  if (role == Qt::AccessibleDescriptionRole || role == Qt::ToolTipRole) return RowText(r);
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  if (index.column() == 0) return QString::number(r + 1);
  const QStringList& row = Row(r);
  const int sub = index.column() - 1;
  const QString shown = sub < row.size() ? row.at(sub) : QString();
  // A screen reader would say the hyphen that lines a short number up as a minus.
  return role == Qt::AccessibleTextRole ? Spoken(static_cast<std::size_t>(index.column()), shown)
                                        : shown;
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
