#include "core/receiver_window.h"

namespace korvane {

ReceiverWindow::ReceiverWindow(QObject* parent) : QObject(parent) {}

ReceiverWindow::~ReceiverWindow() = default;

void ReceiverWindow::setCurrentIndex(int value)
{
    if (currentIndex_ == value)
        return;
    currentIndex_ = value;
    Q_EMIT currentIndexChanged();
}

void ReceiverWindow::setStatusText(const QString& value)
{
    if (statusText_ == value)
        return;
    statusText_ = value;
    Q_EMIT statusTextChanged();
}

void ReceiverWindow::setStationName(const QString& value)
{
    if (stationName_ == value)
        return;
    stationName_ = value;
    Q_EMIT stationNameChanged();
}

void ReceiverWindow::setStationDetail(const QString& value)
{
    if (stationDetail_ == value)
        return;
    stationDetail_ = value;
    Q_EMIT stationDetailChanged();
}

void ReceiverWindow::setBandLabel(const QString& value)
{
    if (bandLabel_ == value)
        return;
    bandLabel_ = value;
    Q_EMIT bandLabelChanged();
}

void ReceiverWindow::setFreqDigit1(int value)
{
    if (freqDigit1_ == value)
        return;
    freqDigit1_ = value;
    Q_EMIT freqDigit1Changed();
}

void ReceiverWindow::setFreqDigit2(int value)
{
    if (freqDigit2_ == value)
        return;
    freqDigit2_ = value;
    Q_EMIT freqDigit2Changed();
}

void ReceiverWindow::setFreqDigit3(int value)
{
    if (freqDigit3_ == value)
        return;
    freqDigit3_ = value;
    Q_EMIT freqDigit3Changed();
}

void ReceiverWindow::setFreqDigit4(int value)
{
    if (freqDigit4_ == value)
        return;
    freqDigit4_ = value;
    Q_EMIT freqDigit4Changed();
}

void ReceiverWindow::setClockDigit1(int value)
{
    if (clockDigit1_ == value)
        return;
    clockDigit1_ = value;
    Q_EMIT clockDigit1Changed();
}

void ReceiverWindow::setClockDigit2(int value)
{
    if (clockDigit2_ == value)
        return;
    clockDigit2_ = value;
    Q_EMIT clockDigit2Changed();
}

void ReceiverWindow::setClockDigit3(int value)
{
    if (clockDigit3_ == value)
        return;
    clockDigit3_ = value;
    Q_EMIT clockDigit3Changed();
}

void ReceiverWindow::setClockDigit4(int value)
{
    if (clockDigit4_ == value)
        return;
    clockDigit4_ = value;
    Q_EMIT clockDigit4Changed();
}

void ReceiverWindow::setClockText(const QString& value)
{
    if (clockText_ == value)
        return;
    clockText_ = value;
    Q_EMIT clockTextChanged();
}

void ReceiverWindow::setVolumeLevel(int value)
{
    if (volumeLevel_ == value)
        return;
    volumeLevel_ = value;
    Q_EMIT volumeLevelChanged();
}

void ReceiverWindow::setListTitle(const QString& value)
{
    if (listTitle_ == value)
        return;
    listTitle_ = value;
    Q_EMIT listTitleChanged();
}

void ReceiverWindow::setListSummary(const QString& value)
{
    if (listSummary_ == value)
        return;
    listSummary_ = value;
    Q_EMIT listSummaryChanged();
}

void ReceiverWindow::setStationCountText(const QString& value)
{
    if (stationCountText_ == value)
        return;
    stationCountText_ = value;
    Q_EMIT stationCountTextChanged();
}

void ReceiverWindow::setSearchText(const QString& value)
{
    if (searchText_ == value)
        return;
    searchText_ = value;
    Q_EMIT searchTextChanged();
}

void ReceiverWindow::setPlaying(bool value)
{
    if (playing_ == value)
        return;
    playing_ = value;
    Q_EMIT playingChanged();
}

void ReceiverWindow::setConnecting(bool value)
{
    if (connecting_ == value)
        return;
    connecting_ = value;
    Q_EMIT connectingChanged();
}

void ReceiverWindow::setMuted(bool value)
{
    if (muted_ == value)
        return;
    muted_ = value;
    Q_EMIT mutedChanged();
}

void ReceiverWindow::setMaximized(bool value)
{
    if (maximized_ == value)
        return;
    maximized_ = value;
    Q_EMIT maximizedChanged();
}

void ReceiverWindow::setOnline(bool value)
{
    if (online_ == value)
        return;
    online_ = value;
    Q_EMIT onlineChanged();
}

void ReceiverWindow::setSettingAutostart(bool value)
{
    if (settingAutostart_ == value)
        return;
    settingAutostart_ = value;
    Q_EMIT settingAutostartChanged();
}

void ReceiverWindow::setSettingAutoplay(bool value)
{
    if (settingAutoplay_ == value)
        return;
    settingAutoplay_ = value;
    Q_EMIT settingAutoplayChanged();
}

void ReceiverWindow::setSettingResume(bool value)
{
    if (settingResume_ == value)
        return;
    settingResume_ = value;
    Q_EMIT settingResumeChanged();
}

void ReceiverWindow::setSettingShuffle(bool value)
{
    if (settingShuffle_ == value)
        return;
    settingShuffle_ = value;
    Q_EMIT settingShuffleChanged();
}

void ReceiverWindow::setSettingSkip(bool value)
{
    if (settingSkip_ == value)
        return;
    settingSkip_ = value;
    Q_EMIT settingSkipChanged();
}

void ReceiverWindow::setLinkDialogOpen(bool value)
{
    if (linkDialogOpen_ == value)
        return;
    linkDialogOpen_ = value;
    Q_EMIT linkDialogOpenChanged();
}

void ReceiverWindow::setSettingsOpen(bool value)
{
    if (settingsOpen_ == value)
        return;
    settingsOpen_ = value;
    Q_EMIT settingsOpenChanged();
}

void ReceiverWindow::setLinkName(const QString& value)
{
    if (linkName_ == value)
        return;
    linkName_ = value;
    Q_EMIT linkNameChanged();
}

void ReceiverWindow::setLinkUrl(const QString& value)
{
    if (linkUrl_ == value)
        return;
    linkUrl_ = value;
    Q_EMIT linkUrlChanged();
}

void ReceiverWindow::setKnobImage(const QImage& image)
{
    knobImage_ = image;
    ++knobSerial_;
    Q_EMIT knobImageChanged();
}

void ReceiverWindow::setGrilleImage(const QImage& image)
{
    grilleImage_ = image;
    ++grilleSerial_;
    Q_EMIT grilleImageChanged();
}

QString ReceiverWindow::knobImageUrl() const
{
    if (knobImage_.isNull())
        return {};
    return QStringLiteral("image://receiver/knob/%1").arg(knobSerial_);
}

QString ReceiverWindow::grilleImageUrl() const
{
    if (grilleImage_.isNull())
        return {};
    return QStringLiteral("image://receiver/grille/%1").arg(grilleSerial_);
}

std::optional<QString> ReceiverWindow::show()
{
    if (platformWindow_.isNull())
        return QStringLiteral("the receiver window has no platform window");
    platformWindow_->show();
    return std::nullopt;
}

std::optional<QString> ReceiverWindow::hide()
{
    if (platformWindow_.isNull())
        return QStringLiteral("the receiver window has no platform window");
    platformWindow_->hide();
    return std::nullopt;
}

}  // namespace korvane
