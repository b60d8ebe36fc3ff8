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

// List model whose rows are only ever replaced whole.
class SidebarModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { CountTextRole = Qt::UserRole, LabelRole, CountRole, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void replace(std::vector<SidebarItem> rows);
    const std::vector<SidebarItem>& rows() const { return rows_; }

private:
    std::vector<SidebarItem> rows_;
};

// The station list's model. Its rows, too, are only ever replaced whole, but
// views are told the smallest change that gets them there: the rows that
// differ change in place and the tail is inserted or removed, so that a view
// keeps the rows that still show the same station and rebuilds nothing else.
class StationModel : public QAbstractListModel {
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

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void replace(std::vector<StationItem> rows);
    const std::vector<StationItem>& rows() const { return rows_; }

private:
    std::vector<StationItem> rows_;
};

}  // namespace korvane
