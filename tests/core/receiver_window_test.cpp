#include "core/receiver_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using korvane::ReceiverWindow;

TEST(ReceiverWindow, NewWindowHasTheDefaults)
{
    ReceiverWindow w;
    EXPECT_EQ(w.currentIndex(), -1);
    EXPECT_EQ(w.statusText(), QStringLiteral("待机 STANDBY"));
    EXPECT_EQ(w.stationName(), QStringLiteral("还没开始收听"));
    EXPECT_EQ(w.stationDetail(), QStringLiteral("FM 87.5–108 MHz · 网络调谐"));
    EXPECT_EQ(w.bandLabel(), QStringLiteral("FM"));
    for (int d : {w.freqDigit1(), w.freqDigit2(), w.freqDigit3(), w.freqDigit4(), w.clockDigit1(),
                  w.clockDigit2(), w.clockDigit3(), w.clockDigit4()})
        EXPECT_EQ(d, 0);
    EXPECT_EQ(w.clockText(), QStringLiteral("10:24"));
    EXPECT_EQ(w.volumeLevel(), 70);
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
    w.setStatusText(QStringLiteral("待机 STANDBY"));
    w.setStatusText(QStringLiteral("接收 ON AIR"));
    w.setStatusText(QStringLiteral("接收 ON AIR"));
    w.setCurrentIndex(-1);
    w.setCurrentIndex(3);
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(index.count(), 1);
}

TEST(ReceiverWindow, ModelsAreReplacedWhole)
{
    ReceiverWindow w;
    QAbstractItemModelTester tester(w.stationRows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy reset(w.stationRows(), &QAbstractItemModel::modelReset);
    korvane::StationItem row;
    row.name = QStringLiteral("中国之声");
    row.number = QStringLiteral("01");
    row.hls = true;
    w.setStationRows({row, row});
    EXPECT_EQ(reset.count(), 1);
    ASSERT_EQ(w.stationRows()->rowCount(), 2);
    const auto names = w.stationRows()->roleNames();
    EXPECT_EQ(names.value(korvane::StationModel::TagTextRole), QByteArray("tagText"));
    EXPECT_EQ(w.stationRows()->data(w.stationRows()->index(1), korvane::StationModel::NameRole).toString(),
              QStringLiteral("中国之声"));
    w.setStationRows({});
    EXPECT_EQ(w.stationRows()->rowCount(), 0);
}

TEST(ReceiverWindow, CallbacksWithoutAHandlerDoNothing)
{
    ReceiverWindow w;
    Q_EMIT w.selectStation(4);
    Q_EMIT w.playPause();
    QSignalSpy spy(&w, &ReceiverWindow::volumeStep);
    Q_EMIT w.volumeStep(-5);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), -5);
}
