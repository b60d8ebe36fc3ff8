#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace korvane {

// One view tab, genre chip or area chip.
struct SidebarItem {
    QString countText;
    QString label;
    int count = 0;
    bool selected = false;

    bool operator==(const SidebarItem&) const = default;
};

// One row of the station list.
struct StationItem {
    QString province;
    QString number;
    QString badge;
    QString name;
    QString tagText;
    bool favourite = false;
    bool hls = false;

    bool operator==(const StationItem&) const = default;
};

// A list model of value rows that changes in place: given new rows, it tells
// its views only what differs (each run of rows that changed, then the rows
// added or removed at the end), so that a view keeps every row that still
// shows the same data, and new rows equal to the old tell it nothing.
class RowListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    template <typename Item>
    void update_rows(std::vector<Item>& rows, std::vector<Item> next);
};

// The view tabs, the genre chips or the area chips.
class SidebarModel : public RowListModel {
    Q_OBJECT
public:
    enum Role { CountTextRole = Qt::UserRole, LabelRole, CountRole, SelectedRole };

    using RowListModel::RowListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(std::vector<SidebarItem> rows);
    const std::vector<SidebarItem>& rows() const { return rows_; }

private:
    std::vector<SidebarItem> rows_;
};

// The station list's rows.
class StationModel : public RowListModel {
    Q_OBJECT
public:
    enum Role {
        ProvinceRole = Qt::UserRole,
        NumberRole,
        BadgeRole,
        NameRole,
        TagTextRole,
        FavouriteRole,
        HlsRole,
    };

    using RowListModel::RowListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(std::vector<StationItem> rows);
    const std::vector<StationItem>& rows() const { return rows_; }

private:
    std::vector<StationItem> rows_;
};

}  // namespace korvane
