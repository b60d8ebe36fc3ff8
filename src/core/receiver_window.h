/*
 * Holds every value the receiver window shows as a typed Qt property with a change signal, along
 * with four list models, and carries the window's callbacks out as signals. Every property setter
 * goes through assign, which stores the value and emits only on a real change, and giveRows hands
 * the rows to the models. A NotificationHold raises a hold count. While that count is above zero,
 * signals and rows wait in held_, keyed by field or model, and release sends them once the last
 * hold ends. The picture setters also bump a serial, so the picture's image-provider address
 * changes.
 */
#pragma once

#include "core/list_models.h"
#include "core/qstring.h"
#include "core/settings.h"
#include "core/status_line.h"
#include "core/view_tab.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvane {

// The receiver window as the application core sees it: typed properties that
// the core sets and the QML front end shows, the seventeen callbacks as
// signals, and the four list models. Lives on the UI thread only.
class ReceiverWindow : public QObject {
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QString statusText READ statusText WRITE setStatusText NOTIFY statusTextChanged)
    Q_PROPERTY(QString stationName READ stationName WRITE setStationName NOTIFY stationNameChanged)
    Q_PROPERTY(QString stationDetail READ stationDetail WRITE setStationDetail NOTIFY stationDetailChanged)
    Q_PROPERTY(QString bandLabel READ bandLabel WRITE setBandLabel NOTIFY bandLabelChanged)
    Q_PROPERTY(int freqDigit1 READ freqDigit1 WRITE setFreqDigit1 NOTIFY freqDigit1Changed)
    Q_PROPERTY(int freqDigit2 READ freqDigit2 WRITE setFreqDigit2 NOTIFY freqDigit2Changed)
    Q_PROPERTY(int freqDigit3 READ freqDigit3 WRITE setFreqDigit3 NOTIFY freqDigit3Changed)
    Q_PROPERTY(int freqDigit4 READ freqDigit4 WRITE setFreqDigit4 NOTIFY freqDigit4Changed)
    Q_PROPERTY(int clockDigit1 READ clockDigit1 WRITE setClockDigit1 NOTIFY clockDigit1Changed)
    Q_PROPERTY(int clockDigit2 READ clockDigit2 WRITE setClockDigit2 NOTIFY clockDigit2Changed)
    Q_PROPERTY(int clockDigit3 READ clockDigit3 WRITE setClockDigit3 NOTIFY clockDigit3Changed)
    Q_PROPERTY(int clockDigit4 READ clockDigit4 WRITE setClockDigit4 NOTIFY clockDigit4Changed)
    Q_PROPERTY(QString clockText READ clockText WRITE setClockText NOTIFY clockTextChanged)
    Q_PROPERTY(int volumeLevel READ volumeLevel WRITE setVolumeLevel NOTIFY volumeLevelChanged)
    Q_PROPERTY(QString listTitle READ listTitle WRITE setListTitle NOTIFY listTitleChanged)
    Q_PROPERTY(QString listSummary READ listSummary WRITE setListSummary NOTIFY listSummaryChanged)
    Q_PROPERTY(QString stationCountText READ stationCountText WRITE setStationCountText NOTIFY stationCountTextChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged)
    Q_PROPERTY(bool connecting READ connecting WRITE setConnecting NOTIFY connectingChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(bool maximized READ maximized WRITE setMaximized NOTIFY maximizedChanged)
    Q_PROPERTY(bool online READ online WRITE setOnline NOTIFY onlineChanged)
    Q_PROPERTY(bool settingAutostart READ settingAutostart WRITE setSettingAutostart NOTIFY settingAutostartChanged)
    Q_PROPERTY(bool settingAutoplay READ settingAutoplay WRITE setSettingAutoplay NOTIFY settingAutoplayChanged)
    Q_PROPERTY(bool settingResume READ settingResume WRITE setSettingResume NOTIFY settingResumeChanged)
    Q_PROPERTY(bool settingShuffle READ settingShuffle WRITE setSettingShuffle NOTIFY settingShuffleChanged)
    Q_PROPERTY(bool settingSkip READ settingSkip WRITE setSettingSkip NOTIFY settingSkipChanged)
    Q_PROPERTY(bool linkDialogOpen READ linkDialogOpen WRITE setLinkDialogOpen NOTIFY linkDialogOpenChanged)
    Q_PROPERTY(bool settingsOpen READ settingsOpen WRITE setSettingsOpen NOTIFY settingsOpenChanged)
    Q_PROPERTY(QString linkName READ linkName WRITE setLinkName NOTIFY linkNameChanged)
    Q_PROPERTY(QString linkUrl READ linkUrl WRITE setLinkUrl NOTIFY linkUrlChanged)
    Q_PROPERTY(QImage knobImage READ knobImage WRITE setKnobImage NOTIFY knobImageChanged)
    Q_PROPERTY(QImage grilleImage READ grilleImage WRITE setGrilleImage NOTIFY grilleImageChanged)
    // Image-provider addresses of the two pictures; change with every new picture.
    Q_PROPERTY(QString knobImageUrl READ knobImageUrl NOTIFY knobImageChanged)
    Q_PROPERTY(QString grilleImageUrl READ grilleImageUrl NOTIFY grilleImageChanged)
    Q_PROPERTY(korvane::SidebarModel* viewTabs READ viewTabs CONSTANT)
    Q_PROPERTY(korvane::SidebarModel* genreChips READ genreChips CONSTANT)
    Q_PROPERTY(korvane::SidebarModel* areaChips READ areaChips CONSTANT)
    Q_PROPERTY(korvane::StationModel* stationRows READ stationRows CONSTANT)

public:
    // Every field starts from the initial values given with its declaration below; the four models
    // are plain members.
    explicit ReceiverWindow(QObject* parent = nullptr);
    ~ReceiverWindow() override;

    int currentIndex() const { return currentIndex_; }
    QString statusText() const { return statusText_; }
    QString stationName() const { return stationName_; }
    QString stationDetail() const { return stationDetail_; }
    QString bandLabel() const { return bandLabel_; }
    int freqDigit1() const { return freqDigit1_; }
    int freqDigit2() const { return freqDigit2_; }
    int freqDigit3() const { return freqDigit3_; }
    int freqDigit4() const { return freqDigit4_; }
    int clockDigit1() const { return clockDigit1_; }
    int clockDigit2() const { return clockDigit2_; }
    int clockDigit3() const { return clockDigit3_; }
    int clockDigit4() const { return clockDigit4_; }
    QString clockText() const { return clockText_; }
    int volumeLevel() const { return volumeLevel_; }
    QString listTitle() const { return listTitle_; }
    QString listSummary() const { return listSummary_; }
    QString stationCountText() const { return stationCountText_; }
    QString searchText() const { return searchText_; }
    bool playing() const { return playing_; }
    bool connecting() const { return connecting_; }
    bool muted() const { return muted_; }
    bool maximized() const { return maximized_; }
    bool online() const { return online_; }
    bool settingAutostart() const { return settingAutostart_; }
    bool settingAutoplay() const { return settingAutoplay_; }
    bool settingResume() const { return settingResume_; }
    bool settingShuffle() const { return settingShuffle_; }
    bool settingSkip() const { return settingSkip_; }
    bool linkDialogOpen() const { return linkDialogOpen_; }
    bool settingsOpen() const { return settingsOpen_; }
    QString linkName() const { return linkName_; }
    QString linkUrl() const { return linkUrl_; }
    QImage knobImage() const { return knobImage_; }
    QImage grilleImage() const { return grilleImage_; }
    QString knobImageUrl() const;
    QString grilleImageUrl() const;

    // Addresses of members that live as long as the window, which is why the model properties are
    // declared CONSTANT.
    SidebarModel* viewTabs() { return &viewTabs_; }
    SidebarModel* genreChips() { return &genreChips_; }
    SidebarModel* areaChips() { return &areaChips_; }
    StationModel* stationRows() { return &stationRows_; }

    // Each setter goes through assign, so writing the value already held, from QML or from the
    // core, emits nothing and queues nothing.
    void setCurrentIndex(int value) { assign(currentIndex_, value, &ReceiverWindow::currentIndexChanged); }
    void setStatusText(const QString& value) { assign(statusText_, value, &ReceiverWindow::statusTextChanged); }
    void setStationName(const QString& value) { assign(stationName_, value, &ReceiverWindow::stationNameChanged); }
    void setStationDetail(const QString& value) { assign(stationDetail_, value, &ReceiverWindow::stationDetailChanged); }
    void setBandLabel(const QString& value) { assign(bandLabel_, value, &ReceiverWindow::bandLabelChanged); }
    void setFreqDigit1(int value) { assign(freqDigit1_, value, &ReceiverWindow::freqDigit1Changed); }
    void setFreqDigit2(int value) { assign(freqDigit2_, value, &ReceiverWindow::freqDigit2Changed); }
    void setFreqDigit3(int value) { assign(freqDigit3_, value, &ReceiverWindow::freqDigit3Changed); }
    void setFreqDigit4(int value) { assign(freqDigit4_, value, &ReceiverWindow::freqDigit4Changed); }
    void setClockDigit1(int value) { assign(clockDigit1_, value, &ReceiverWindow::clockDigit1Changed); }
    void setClockDigit2(int value) { assign(clockDigit2_, value, &ReceiverWindow::clockDigit2Changed); }
    void setClockDigit3(int value) { assign(clockDigit3_, value, &ReceiverWindow::clockDigit3Changed); }
    void setClockDigit4(int value) { assign(clockDigit4_, value, &ReceiverWindow::clockDigit4Changed); }
    void setClockText(const QString& value) { assign(clockText_, value, &ReceiverWindow::clockTextChanged); }
    // The level is stored as given; assign does no clamping.
    void setVolumeLevel(int value) { assign(volumeLevel_, value, &ReceiverWindow::volumeLevelChanged); }
    void setListTitle(const QString& value) { assign(listTitle_, value, &ReceiverWindow::listTitleChanged); }
    void setListSummary(const QString& value) { assign(listSummary_, value, &ReceiverWindow::listSummaryChanged); }
    void setStationCountText(const QString& value) { assign(stationCountText_, value, &ReceiverWindow::stationCountTextChanged); }
    void setSearchText(const QString& value) { assign(searchText_, value, &ReceiverWindow::searchTextChanged); }
    void setPlaying(bool value) { assign(playing_, value, &ReceiverWindow::playingChanged); }
    void setConnecting(bool value) { assign(connecting_, value, &ReceiverWindow::connectingChanged); }
    void setMuted(bool value) { assign(muted_, value, &ReceiverWindow::mutedChanged); }
    void setMaximized(bool value) { assign(maximized_, value, &ReceiverWindow::maximizedChanged); }
    void setOnline(bool value) { assign(online_, value, &ReceiverWindow::onlineChanged); }
    void setSettingAutostart(bool value) { assign(settingAutostart_, value, &ReceiverWindow::settingAutostartChanged); }
    void setSettingAutoplay(bool value) { assign(settingAutoplay_, value, &ReceiverWindow::settingAutoplayChanged); }
    void setSettingResume(bool value) { assign(settingResume_, value, &ReceiverWindow::settingResumeChanged); }
    void setSettingShuffle(bool value) { assign(settingShuffle_, value, &ReceiverWindow::settingShuffleChanged); }
    void setSettingSkip(bool value) { assign(settingSkip_, value, &ReceiverWindow::settingSkipChanged); }
    void setLinkDialogOpen(bool value) { assign(linkDialogOpen_, value, &ReceiverWindow::linkDialogOpenChanged); }
    void setSettingsOpen(bool value) { assign(settingsOpen_, value, &ReceiverWindow::settingsOpenChanged); }
    void setLinkName(const QString& value) { assign(linkName_, value, &ReceiverWindow::linkNameChanged); }
    void setLinkUrl(const QString& value) { assign(linkUrl_, value, &ReceiverWindow::linkUrlChanged); }
    // Pictures are compared by their pixels. Unlike assign, a new picture during a hold always
    // emits when the hold ends, even if the old picture was set back, because its serial and
    // address have already changed.
    void setKnobImage(const QImage& image);
    void setGrilleImage(const QImage& image);

    // Each list rebuild gives every model its new rows; the model changes
    // only the rows that differ.
    void setViewTabs(std::vector<SidebarItem> rows) { giveRows(viewTabs_, std::move(rows)); }
    // During a hold, later rows for the same model replace the held ones, so only the last list
    // given reaches the model.
    void setGenreChips(std::vector<SidebarItem> rows) { giveRows(genreChips_, std::move(rows)); }
    void setAreaChips(std::vector<SidebarItem> rows) { giveRows(areaChips_, std::move(rows)); }
    void setStationRows(std::vector<StationItem> rows) { giveRows(stationRows_, std::move(rows)); }

    // While a hold lasts, what the window would tell its viewers waits: each
    // property's change signal and each model's new rows go out when the last
    // hold ends, in the order they were first made, a change signal only when
    // the value then differs from the one before the hold. Every handler and
    // timer runs under one (weakly), so that whatever the front end does on
    // a change, invoking another callback included, comes after the handler
    // has given the application state back. Values read back during a hold
    // are the new ones; a model's rows are the old ones until it ends.
    class NotificationHold {
    public:
        // Raises the window's hold count; the destructor gives it back.
        explicit NotificationHold(ReceiverWindow& window);
        // Releases only while the window still exists. QPointer goes null when the window is
        // destroyed, so a hold that outlives it does nothing.
        ~NotificationHold();
        // Not copyable, so each hold releases exactly once.
        NotificationHold(const NotificationHold&) = delete;
        NotificationHold& operator=(const NotificationHold&) = delete;

    private:
        QPointer<ReceiverWindow> window_;
    };

    // The platform window that shows this component; set by the front end.
    void setPlatformWindow(QWindow* window) { platformWindow_ = window; }
    // Null when no platform window was set or it has since been destroyed.
    QWindow* window() const { return platformWindow_.data(); }

    // Shows or hides the platform window; an error text when there is none.
    std::optional<QString> show();
    std::optional<QString> hide();

Q_SIGNALS:
    void currentIndexChanged();
    void statusTextChanged();
    void stationNameChanged();
    void stationDetailChanged();
    void bandLabelChanged();
    void freqDigit1Changed();
    void freqDigit2Changed();
    void freqDigit3Changed();
    void freqDigit4Changed();
    void clockDigit1Changed();
    void clockDigit2Changed();
    void clockDigit3Changed();
    void clockDigit4Changed();
    void clockTextChanged();
    void volumeLevelChanged();
    void listTitleChanged();
    void listSummaryChanged();
    void stationCountTextChanged();
    void searchTextChanged();
    void playingChanged();
    void connectingChanged();
    void mutedChanged();
    void maximizedChanged();
    void onlineChanged();
    void settingAutostartChanged();
    void settingAutoplayChanged();
    void settingResumeChanged();
    void settingShuffleChanged();
    void settingSkipChanged();
    void linkDialogOpenChanged();
    void settingsOpenChanged();
    void linkNameChanged();
    void linkUrlChanged();
    // Also the notify signals of knobImageUrl and grilleImageUrl, because the address changes with
    // each new picture.
    void knobImageChanged();
    void grilleImageChanged();

    // The window's callbacks.
    void addDirectLink(const QString& name, const QString& url);
    void searchChanged(const QString& text);
    void settingToggled(const QString& key, bool value);
    void selectView(int index);
    void selectGenre(int index);
    void selectArea(int index);
    void selectStation(int index);
    void toggleFavourite(int index);
    void volumeStep(int delta);
    void toggleMute();
    void playPause();
    void nextStation();
    void prevStation();
    void closeWindow();
    void minimizeWindow();
    void toggleMaximize();
    void dragWindow();

private:
    // The one way a property changes: the new value is stored and its change
    // signal fires only when it differs from the old one (during a hold, when
    // it ends and the value still differs).
    template <typename T>
    void assign(T& field, const T& value, void (ReceiverWindow::*changed)())
    {
        // Equal values return before anything is queued, so a write that changes nothing during a
        // hold leaves held_ untouched.
        if (field == value)
            return;
        // Only the first change of a field during a hold queues an entry, and that entry keeps the
        // value from before the hold. So 1→2→1 under one hold emits nothing at release, while
        // 1→2→3 emits once.
        if (holds_ > 0 && !isHeld(&field)) {
            held_.push_back({&field, nullptr, [this, &field, before = field, changed] {
                                 if (!(field == before))
                                     Q_EMIT(this->*changed)();
                             }});
        }
        // Written at once even under a hold, which is why reads during a hold see the new value.
        field = value;
        if (holds_ == 0)
            Q_EMIT(this->*changed)();
    }

    template <typename Model, typename Item>
    void giveRows(Model& model, std::vector<Item> rows)
    {
        // With no hold the model takes the rows at once.
        if (holds_ == 0) {
            model.setRows(std::move(rows));
            return;
        }
        // The rows sit behind a shared_ptr<void>. Each model key always holds one item type, so
        // the cast back matches what was stored.
        for (Held& held : held_) {
            if (held.key == &model) {
                *std::static_pointer_cast<std::vector<Item>>(held.rows) = std::move(rows);
                return;
            }
        }
        // Both the entry and its send closure share the vector, so a later giveRows during the
        // same hold can replace the rows in place.
        auto kept = std::make_shared<std::vector<Item>>(std::move(rows));
        // send moves the rows into the model, so it can run only once; release takes each entry
        // off the list before it sends.
        held_.push_back({&model, kept, [&model, kept] { model.setRows(std::move(*kept)); }});
    }

    // A change waiting for the last hold to end: a property (key: its field)
    // or a model's new rows (key: the model).
    struct Held {
        // Address of the field, picture or model; at most one entry per key waits at a time.
        const void* key;
        // Set only for model entries; null for properties and pictures.
        std::shared_ptr<void> rows;
        // What release calls. For a property it emits only when the field differs from its value
        // before the hold.
        std::function<void()> send;
    };
    // A linear search of held_ by key.
    bool isHeld(const void* key) const;
    // Holds nest, and each must be paired with exactly one release.
    void hold();
    // Lowers the count, and only when it reaches zero does it drain held_ from the front.
    void release();
    // A picture's signal, which fires for every new picture.
    void imageChanged(const void* key, void (ReceiverWindow::*changed)());

    // The number of holds now alive; at zero, every change emits at once.
    int holds_ = 0;
    // Changes waiting for the last hold to end, in the order they were first made.
    std::vector<Held> held_;

    // -1 until an index is set.
    int currentIndex_ = -1;
    QString statusText_ = status_text(StatusLine::Standby);
    QString stationName_ = QStringLiteral("还没开始收听");
    QString stationDetail_ = QStringLiteral("FM 87.5–108 MHz · 网络调谐");
    QString bandLabel_ = QStringLiteral("FM");
    int freqDigit1_ = 0;
    int freqDigit2_ = 0;
    int freqDigit3_ = 0;
    int freqDigit4_ = 0;
    int clockDigit1_ = 0;
    int clockDigit2_ = 0;
    int clockDigit3_ = 0;
    int clockDigit4_ = 0;
    // The clock text shown until setClockText gives another one.
    QString clockText_ = QStringLiteral("10:24");
    // The volume and the five setting flags start from the shared defaults and keep them until the
    // core sets them.
    int volumeLevel_ = kDefaultVolume;
    QString listTitle_ = qstring(view_tab_info(ViewTab::Catalog).list_title);
    QString listSummary_ = QStringLiteral("正在连接目录…");
    QString stationCountText_ = QStringLiteral("0 个电台");
    QString searchText_ = QString();
    bool playing_ = false;
    bool connecting_ = false;
    bool muted_ = false;
    bool maximized_ = false;
    bool online_ = true;
    bool settingAutostart_ = kDefaultSettings.autostart;
    bool settingAutoplay_ = kDefaultSettings.autoplay;
    bool settingResume_ = kDefaultSettings.resume;
    bool settingShuffle_ = kDefaultSettings.shuffle;
    bool settingSkip_ = kDefaultSettings.skip;
    bool linkDialogOpen_ = false;
    bool settingsOpen_ = false;
    QString linkName_ = QString();
    QString linkUrl_ = QString();
    QImage knobImage_;
    QImage grilleImage_;
    // Grows with each new picture and forms part of its address, so the image provider is asked
    // for the picture again.
    int knobSerial_ = 0;
    int grilleSerial_ = 0;
    SidebarModel viewTabs_;
    SidebarModel genreChips_;
    SidebarModel areaChips_;
    StationModel stationRows_;
    // A weak pointer: if the platform window is destroyed it reads as null, and show and hide
    // return their error text instead of calling it.
    QPointer<QWindow> platformWindow_;
};

}  // namespace korvane
