/*
 * Implements the two list models over value rows and the shared update that turns a new row vector
 * into the fewest model signals. setRows on either model hands the new rows to update_rows, which
 * shrinks, patches and then grows rows_ in that order. rowCount, data and roleNames serve the
 * views from the same rows_.
 */
#include "core/list_models.h"

#include <algorithm>

namespace korvane {

// Removal comes first, so the compare loop walks only rows both vectors have. Example: 5 rows
// becoming 7, with rows 1, 2 and 4 changed, gives dataChanged(1, 2), dataChanged(4, 4), then an
// insertion of rows 5 to 6.
template <typename Item>
void RowListModel::update_rows(std::vector<Item>& rows, std::vector<Item> next)
{
    const std::size_t before = rows.size();
    const std::size_t after = next.size();
    if (after < before) {
        beginRemoveRows({}, static_cast<int>(after), static_cast<int>(before) - 1);
        // Rows are cut between the begin and end calls, as the model protocol requires, so views
        // see the old count until the removal is announced.
        rows.resize(after);
        endRemoveRows();
    }
    // Each run of rows that differ is one change.
    const std::size_t kept = std::min(before, after);
    for (std::size_t i = 0; i < kept;) {
        if (rows[i] == next[i]) {
            ++i;
            continue;
        }
        const std::size_t first = i;
        for (; i < kept && !(rows[i] == next[i]); ++i)
            rows[i] = std::move(next[i]);
        Q_EMIT dataChanged(index(static_cast<int>(first)), index(static_cast<int>(i) - 1));
    }
    if (after > before) {
        beginInsertRows({}, static_cast<int>(before), static_cast<int>(after) - 1);
        // Only the tail past the old size is moved in; the earlier entries of next were already
        // used or equal.
        rows.insert(rows.end(), std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(before)),
                    std::make_move_iterator(next.end()));
        endInsertRows();
    }
}

int SidebarModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const
{
    // checkIndex refuses invalid and out-of-range indexes, so rows_ is only read within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case CountTextRole:
        return row.countText;
    case LabelRole:
    // The display role gives the label.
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
    // These names are how QML delegates reach each role, so each must pair with its Role value.
    return {{CountTextRole, "countText"}, {LabelRole, "label"}, {CountRole, "count"},
            {SelectedRole, "selected"}};
}

void SidebarModel::setRows(std::vector<SidebarItem> rows)
{
    // The rows arrive by value and are moved on, so a caller can pass a temporary without a copy.
    update_rows(rows_, std::move(rows));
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

void StationModel::setRows(std::vector<StationItem> rows)
{
    update_rows(rows_, std::move(rows));
}

}  // namespace korvane
