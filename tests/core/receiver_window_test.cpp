/*
 * Tests ReceiverWindow, the object whose properties, signals and list models hold the receiver
 * window's state. The tests cover the default values, change signals that fire only on a real
 * change, the row-by-row updates StationModel and SidebarModel send to views instead of a reset,
 * NotificationHold deferring both signals and model rows until the outermost hold ends, and
 * outgoing signals that change nothing when no handler is connected. QAbstractItemModelTester
 * watches the models in fatal mode, so any inconsistent model signal aborts the test.
 */
#include "core/receiver_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QMetaProperty>
#include <QSignalSpy>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using korvane::ReceiverWindow;

TEST(ReceiverWindow, NewWindowHasTheDefaults)
{
    ReceiverWindow w;
    EXPECT_EQ(w.currentIndex(), -1);
    EXPECT_EQ(w.statusText(), QStringLiteral("待机 STANDBY"));
    EXPECT_EQ(w.stationName(), QStringLiteral("还没开始收听"));
    EXPECT_EQ(w.stationDetail(), QStringLiteral("FM 87.5–108 MHz · 网络调谐"));
    EXPECT_EQ(w.bandLabel(), QStringLiteral("FM"));
    // All eight digit properties start at zero, even though clockText starts with a fixed time.
    for (int d : {w.freqDigit1(), w.freqDigit2(), w.freqDigit3(), w.freqDigit4(), w.clockDigit1(),
                  w.clockDigit2(), w.clockDigit3(), w.clockDigit4()})
        EXPECT_EQ(d, 0);
    EXPECT_EQ(w.clockText(), QStringLiteral("10:24"));
    EXPECT_EQ(w.volumeLevel(), 70);
    // Both pictures stay null until one is set.
    EXPECT_TRUE(w.knobImage().isNull());
    EXPECT_TRUE(w.grilleImage().isNull());
    EXPECT_EQ(w.listTitle(), QStringLiteral("电台库"));
    EXPECT_EQ(w.listSummary(), QStringLiteral("正在连接目录…"));
    EXPECT_EQ(w.stationCountText(), QStringLiteral("0 个电台"));
    EXPECT_TRUE(w.searchText().isEmpty());
    EXPECT_FALSE(w.playing());
    EXPECT_FALSE(w.connecting());
    EXPECT_FALSE(w.muted());
    EXPECT_FALSE(w.maximized());
    EXPECT_TRUE(w.online());
    EXPECT_TRUE(w.settingAutostart());
    EXPECT_TRUE(w.settingAutoplay());
    EXPECT_TRUE(w.settingResume());
    EXPECT_FALSE(w.settingShuffle());
    EXPECT_TRUE(w.settingSkip());
    EXPECT_FALSE(w.linkDialogOpen());
    EXPECT_FALSE(w.settingsOpen());
    EXPECT_EQ(w.viewTabs()->rowCount(), 0);
    EXPECT_EQ(w.genreChips()->rowCount(), 0);
    EXPECT_EQ(w.areaChips()->rowCount(), 0);
    EXPECT_EQ(w.stationRows()->rowCount(), 0);
}

TEST(ReceiverWindow, ChangeSignalFiresOnlyOnARealChange)
{
    ReceiverWindow w;
    QSignalSpy status(&w, &ReceiverWindow::statusTextChanged);
    QSignalSpy index(&w, &ReceiverWindow::currentIndexChanged);
    // Setting the default status and then repeating a status are no changes, so each spy counts
    // one signal.
    w.setStatusText(QStringLiteral("待机 STANDBY"));
    w.setStatusText(QStringLiteral("接收 ON AIR"));
    w.setStatusText(QStringLiteral("接收 ON AIR"));
    w.setCurrentIndex(-1);
    w.setCurrentIndex(3);
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(index.count(), 1);
    // A picture counts as changed only when its pixels differ; each new one
    // gets a new address.
    QSignalSpy knob(&w, &ReceiverWindow::knobImageChanged);
    QImage picture(4, 4, QImage::Format_RGBA8888);
    picture.fill(Qt::red);
    w.setKnobImage(picture);
    const QString first = w.knobImageUrl();
    // A copy with the same pixels keeps the URL and fires no signal.
    w.setKnobImage(picture.copy());
    EXPECT_EQ(w.knobImageUrl(), first);
    picture.fill(Qt::blue);
    w.setKnobImage(picture);
    // Different pixels give a new URL; the two signals are for the first red picture and the blue
    // one.
    EXPECT_NE(w.knobImageUrl(), first);
    EXPECT_EQ(knob.count(), 2);
}

TEST(ReceiverWindow, ModelsHoldTheRowsTheyAreGiven)
{
    ReceiverWindow w;
    // Fatal mode aborts on any inconsistency in the row changes below.
    QAbstractItemModelTester tester(w.stationRows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    korvane::StationItem row;
    row.name = QStringLiteral("中国之声");
    row.number = QStringLiteral("01");
    row.hls = true;
    w.setStationRows({row, row});
    ASSERT_EQ(w.stationRows()->rowCount(), 2);
    const auto names = w.stationRows()->roleNames();
    // Role names are the keys a view binds each field by.
    EXPECT_EQ(names.value(korvane::StationModel::TagTextRole), QByteArray("tagText"));
    EXPECT_EQ(w.stationRows()->data(w.stationRows()->index(1), korvane::StationModel::NameRole).toString(),
              QStringLiteral("中国之声"));
    // Setting no rows empties the model.
    w.setStationRows({});
    EXPECT_EQ(w.stationRows()->rowCount(), 0);
}

namespace {

std::vector<korvane::StationItem> station_rows(std::initializer_list<const char*> names)
{
    std::vector<korvane::StationItem> rows;
    // The number is the 1-based position as text, so only the name varies between lists, and a
    // same-named row at the same position is equal.
    for (const char* name : names)
        rows.push_back({QStringLiteral("北京"), QString::number(rows.size() + 1), QStringLiteral("HLS"),
                        QString::fromUtf8(name), QStringLiteral("新闻"), false, true});
    return rows;
}

// What a view is told when the station rows are given anew: changed runs as
// "first-last", then rows inserted or removed at the end as "+first-last" and
// "-first-last".
struct StationRowsGiven {
    const char* what;
    std::vector<korvane::StationItem> before;
    std::vector<korvane::StationItem> after;
    // The expected ranges, in the order the model sends them.
    std::vector<std::string> told;
};

}  // namespace

// A view is told only what differs, so that it keeps the rows that show the
// same station.
TEST(ReceiverWindow, StationRowsGivenAnewTellTheViewOnlyWhatDiffers)
{
    // In the shorter list the removal of rows 2 to 3 is told before the change of row 0; in the
    // longer list the change of row 1 comes before the insert.
    const std::vector<StationRowsGiven> cases = {
        {"the same rows", station_rows({"a", "b", "c"}), station_rows({"a", "b", "c"}), {}},
        {"one row differs", station_rows({"a", "b", "c"}), station_rows({"a", "x", "c"}), {"1-1"}},
        {"two runs differ", station_rows({"a", "b", "c", "d", "e"}), station_rows({"x", "y", "c", "z", "e"}),
         {"0-1", "3-3"}},
        {"a longer list", station_rows({"a", "b"}), station_rows({"a", "x", "c", "d"}), {"1-1", "+2-3"}},
        {"a shorter list", station_rows({"a", "b", "c", "d"}), station_rows({"x", "b"}), {"-2-3", "0-0"}},
        {"from nothing", {}, station_rows({"a", "b"}), {"+0-1"}},
        {"to nothing", station_rows({"a", "b"}), {}, {"-0-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReceiverWindow w;
        // The before rows are set before the tester and the connections exist, so only the second
        // setting is recorded.
        w.setStationRows(c.before);
        QAbstractItemModelTester tester(w.stationRows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        korvane::StationModel* model = w.stationRows();
        std::vector<std::string> told;
        const auto range = [&](const char* sign, int first, int last) {
            told.push_back(sign + std::to_string(first) + "-" + std::to_string(last));
        };
        QObject::connect(model, &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& from, const QModelIndex& to) { range("", from.row(), to.row()); });
        QObject::connect(model, &QAbstractItemModel::rowsInserted,
                         [&](const QModelIndex&, int first, int last) { range("+", first, last); });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved,
                         [&](const QModelIndex&, int first, int last) { range("-", first, last); });
        // A reset would make a view drop every row, so none may occur.
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);

        w.setStationRows(c.after);

        EXPECT_EQ(model->rows(), c.after);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(reset.count(), 0);
        // Each row is also read through data with NameRole, the way a view reads it.
        for (int i = 0; i < model->rowCount(); ++i)
            EXPECT_EQ(model->data(model->index(i), korvane::StationModel::NameRole).toString(),
                      c.after[static_cast<std::size_t>(i)].name);
    }
}

// The sidebar models change in place the same way: equal rows tell a view
// nothing, a chip that lights up is one changed row.
TEST(ReceiverWindow, SidebarRowsChangeInPlace)
{
    ReceiverWindow w;
    const std::vector<korvane::SidebarItem> chips = {{QString(), QStringLiteral("新闻"), 0, false},
                                                     {QString(), QStringLiteral("音乐"), 0, false}};
    w.setGenreChips(chips);
    QAbstractItemModelTester tester(w.genreChips(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(w.genreChips(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(w.genreChips(), &QAbstractItemModel::modelReset);
    // Equal rows again send no dataChanged.
    w.setGenreChips(chips);
    EXPECT_EQ(changed.count(), 0);
    auto lit = chips;
    lit[1].selected = true;
    // Only the selected field of row 1 changes, so one dataChanged covers row 1 alone.
    w.setGenreChips(lit);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_TRUE(w.genreChips()->data(w.genreChips()->index(1), korvane::SidebarModel::SelectedRole).toBool());
}

// During a hold the new values can be read at once, but their change
// signals and the models' new rows wait for the last hold to end; a value
// changed and changed back signals nothing.
TEST(ReceiverWindow, NotificationsWaitForTheLastHoldToEnd)
{
    ReceiverWindow w;
    QSignalSpy status(&w, &ReceiverWindow::statusTextChanged);
    QSignalSpy index(&w, &ReceiverWindow::currentIndexChanged);
    QSignalSpy volume(&w, &ReceiverWindow::volumeLevelChanged);
    QSignalSpy rowsIn(w.stationRows(), &QAbstractItemModel::rowsInserted);
    std::vector<QString> order;
    QObject::connect(&w, &ReceiverWindow::currentIndexChanged, [&] { order.push_back(QStringLiteral("index")); });
    QObject::connect(&w, &ReceiverWindow::statusTextChanged, [&] { order.push_back(QStringLiteral("status")); });
    {
        // Nothing goes out when the inner hold ends, because the outer one is still held.
        const ReceiverWindow::NotificationHold outer(w);
        {
            const ReceiverWindow::NotificationHold inner(w);
            w.setCurrentIndex(2);
            w.setStatusText(QStringLiteral("接收 ON AIR"));
            w.setCurrentIndex(5);
            w.setVolumeLevel(30);
            w.setVolumeLevel(70);
            w.setStationRows(station_rows({"a"}));
            w.setStationRows(station_rows({"a", "b"}));
        }
        // New values can be read at once inside the hold.
        EXPECT_EQ(w.currentIndex(), 5);
        EXPECT_EQ(w.statusText(), QStringLiteral("接收 ON AIR"));
        EXPECT_EQ(index.count() + status.count() + volume.count() + rowsIn.count(), 0);
        // The station model, unlike the plain values, keeps its old rows until the last hold ends.
        EXPECT_EQ(w.stationRows()->rowCount(), 0);
    }
    // The index changed twice yet signals once; the volume is back at 70, so it signals nothing.
    EXPECT_EQ(index.count(), 1);
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(volume.count(), 0);
    // Signals go out in the order their values first changed.
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("index"), QStringLiteral("status")}));
    // Two row settings during the hold reach the view as one insert.
    ASSERT_EQ(rowsIn.count(), 1);
    EXPECT_EQ(w.stationRows()->rows(), station_rows({"a", "b"}));
    // Without a hold, each goes out at once.
    w.setCurrentIndex(1);
    EXPECT_EQ(index.count(), 2);
}

namespace {

// Every property of the window, by name, and every model's rows.
struct Snapshot {
    QVariantMap properties;
    std::vector<korvane::SidebarItem> tabs, genres, areas;
    std::vector<korvane::StationItem> stations;

    // Copies every model's rows and reads each property from ReceiverWindow's own class on, since
    // propertyOffset skips those of its base classes.
    explicit Snapshot(ReceiverWindow& w)
        : tabs(w.viewTabs()->rows()),
          genres(w.genreChips()->rows()),
          areas(w.areaChips()->rows()),
          stations(w.stationRows()->rows())
    {
        const QMetaObject* meta = w.metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            properties.insert(QString::fromLatin1(meta->property(i).name()), meta->property(i).read(&w));
    }

    // Defaulted comparison compares the property map and each list of rows member by member.
    bool operator==(const Snapshot&) const = default;
};

}  // namespace

TEST(ReceiverWindow, CallbacksWithoutAHandlerDoNothing)
{
    ReceiverWindow w;
    korvane::StationItem row;
    row.name = QStringLiteral("中国之声");
    w.setStationRows({row});
    w.setViewTabs({{QStringLiteral("1"), QStringLiteral("中国电台"), 1, true}});
    w.setCurrentIndex(0);
    const Snapshot before(w);
    // Guards against a snapshot that reads too few properties to prove anything.
    ASSERT_GT(before.properties.size(), 30);
    // No change signal of any property fires either.
    std::vector<std::unique_ptr<QSignalSpy>> changes;
    const QMetaObject* meta = w.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        // One spy for each property that has a notify signal.
        if (meta->property(i).hasNotifySignal())
            changes.push_back(std::make_unique<QSignalSpy>(&w, meta->property(i).notifySignal()));
    }
    QSignalSpy reset(w.stationRows(), &QAbstractItemModel::modelReset);

    // These are the window's outgoing signals; with nothing connected, emitting each must change
    // no property and no row and fire no notify signal.
    Q_EMIT w.addDirectLink(QStringLiteral("名"), QStringLiteral("https://radio.example/live"));
    Q_EMIT w.searchChanged(QStringLiteral("北京"));
    Q_EMIT w.settingToggled(QStringLiteral("shuffle"), true);
    Q_EMIT w.selectView(1);
    Q_EMIT w.selectGenre(0);
    Q_EMIT w.selectArea(0);
    Q_EMIT w.selectStation(0);
    Q_EMIT w.toggleFavourite(0);
    Q_EMIT w.volumeStep(-5);
    Q_EMIT w.toggleMute();
    Q_EMIT w.playPause();
    Q_EMIT w.nextStation();
    Q_EMIT w.prevStation();
    Q_EMIT w.closeWindow();
    Q_EMIT w.minimizeWindow();
    Q_EMIT w.toggleMaximize();
    Q_EMIT w.dragWindow();

    EXPECT_TRUE(Snapshot(w) == before);
    for (const auto& spy : changes)
        EXPECT_EQ(spy->count(), 0) << spy->signal().constData();
    EXPECT_EQ(reset.count(), 0);
}
