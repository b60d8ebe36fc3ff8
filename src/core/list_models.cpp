#include "core/list_models.h"

namespace korvane {

int SidebarModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case CountTextRole:
        return row.countText;
    case LabelRole:
    case Qt::DisplayRole:
        return row.label;
    case CountRole:
        return row.count;
    case SelectedRole:
        return row.selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> SidebarModel::roleNames() const
{
    return {{CountTextRole, "countText"}, {LabelRole, "label"}, {CountRole, "count"},
            {SelectedRole, "selected"}};
}

void SidebarModel::replace(std::vector<SidebarItem> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int StationModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant StationModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case ProvinceRole:
        return row.province;
    case NumberRole:
        return row.number;
    case BadgeRole:
        return row.badge;
    case NameRole:
    case Qt::DisplayRole:
        return row.name;
    case TagTextRole:
        return row.tagText;
    case FavouriteRole:
        return row.favourite;
    case HlsRole:
        return row.hls;
    default:
        return {};
    }
}

QHash<int, QByteArray> StationModel::roleNames() const
{
    return {{ProvinceRole, "province"}, {NumberRole, "number"}, {BadgeRole, "badge"},
            {NameRole, "name"},         {TagTextRole, "tagText"}, {FavouriteRole, "favourite"},
            {HlsRole, "hls"}};
}

void StationModel::replace(std::vector<StationItem> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

}  // namespace korvane
