// Walks the receiver window's accessibility tree in-process, as assistive
// technology sees it: texts report what they show, the text inputs are
// editable, take a new value as if typed and take a selection, the station
// list is a list. The window runs with the real callback handlers on the
// built-in catalog; playback and the start-with-Windows store are fakes, the
// data folder a temporary one.
#include "core/app_state.h"
#include "core/data/builtin_catalog.h"
#include "core/fake_playback.h"
#include "core/handlers.h"
#include "core/receiver_window.h"
#include "core/station_list.h"
#include "support/temp_env.h"
#include "window_under_test.h"

#include <QAccessible>
#include <QHash>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <cmath>
#include <functional>
#include <memory>

using korvane::ReceiverWindow;

namespace {

// Every interface below `root`, depth first, in child order.
void walk(QAccessibleInterface* root, const std::function<void(QAccessibleInterface*)>& visit)
{
    if (root == nullptr)
        return;
    visit(root);
    for (int i = 0; i < root->childCount(); ++i)
        walk(root->child(i), visit);
}

QList<QAccessibleInterface*> all_with_role(QAccessibleInterface* root, QAccessible::Role role)
{
    QList<QAccessibleInterface*> found;
    walk(root, [&](QAccessibleInterface* iface) {
        if (iface->role() == role)
            found.append(iface);
    });
    return found;
}

QAccessibleInterface* by_object_name(QAccessibleInterface* root, const QString& name)
{
    QAccessibleInterface* found = nullptr;
    walk(root, [&](QAccessibleInterface* iface) {
        if (found == nullptr && iface->object() != nullptr && iface->object()->objectName() == name)
            found = iface;
    });
    return found;
}

bool has_static_text(QAccessibleInterface* root, const QString& text)
{
    for (QAccessibleInterface* iface : all_with_role(root, QAccessible::StaticText)) {
        if (iface->text(QAccessible::Name) == text)
            return true;
    }
    return false;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> dataDir_;
    std::unique_ptr<ScopedEnv> dataEnv_;
    std::unique_ptr<WindowUnderTest> shown_;
    ReceiverWindow* receiver_ = nullptr;

    QAccessibleInterface* windowInterface() const
    {
        return QAccessible::queryAccessibleInterface(shown_->window());
    }

    QQuickItem* item(const QString& name) const { return shown_->item(name); }

private Q_SLOTS:
    void init()
    {
        dataDir_ = std::make_unique<TempDir>();
        dataEnv_ = std::make_unique<ScopedEnv>("LOCALAPPDATA", dataDir_->path().string());
        shown_ = std::make_unique<WindowUnderTest>();
        receiver_ = &shown_->receiver;
        QVERIFY(shown_->show());
        korvane::StateHandle state(korvane::build_app_state(korvane::load_builtin_catalog(), korvane::Saved{}, 70,
                                                            korvane::Settings{}));
        korvane::rebuild_station_list(*receiver_, *state.access());
        korvane::install_handlers(*receiver_, {state, std::make_shared<korvane::testing::FakePlayback>(),
                                               std::make_shared<korvane::testing::FakeAutostartStore>(),
                                               std::string()});
        QTRY_VERIFY(item(QStringLiteral("stationList"))->property("count").toInt() == 664);
        // The count is the model's at once; the rows come with the list's next layout.
        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(item(QStringLiteral("stationList"))));
    }

    void cleanup()
    {
        receiver_ = nullptr;
        shown_.reset();
        dataEnv_.reset();
        dataDir_.reset();
    }

    int listCount() const { return item(QStringLiteral("stationList"))->property("count").toInt(); }

    void searchBoxValueFollowsTypingAndSettingItFilters()
    {
        QAccessibleInterface* search = by_object_name(windowInterface(), QStringLiteral("searchInput"));
        QVERIFY(search != nullptr);
        QCOMPARE(search->role(), QAccessible::EditableText);
        QVERIFY(!search->state().readOnly);
        QVERIFY(!search->state().disabled);
        QCOMPARE(search->text(QAccessible::Value), QString());
        // Typing: the value follows, and the list is filtered as it is typed.
        QQuickItem* input = item(QStringLiteral("searchInput"));
        const QPointF centre = input->mapToScene(QPointF(input->width() / 2, input->height() / 2));
        QTest::mouseClick(shown_->window(), Qt::LeftButton, {}, centre.toPoint());
        QTRY_VERIFY(input->hasActiveFocus());
        QTest::keyClick(shown_->window(), Qt::Key_F);
        QTest::keyClick(shown_->window(), Qt::Key_M);
        QCOMPARE(search->text(QAccessible::Value), QStringLiteral("fm"));
        QCOMPARE(receiver_->searchText(), QStringLiteral("fm"));
        const int typed = listCount();
        QVERIFY(typed < 664);
        // Setting the value runs the same edit handler: a new filter at once.
        search->setText(QAccessible::Value, QStringLiteral("上海"));
        QCOMPARE(search->text(QAccessible::Value), QStringLiteral("上海"));
        QCOMPARE(receiver_->searchText(), QStringLiteral("上海"));
        const int set = listCount();
        QVERIFY(set > 0);
        QVERIFY(set < 664);
        QVERIFY(set != typed);
        search->setText(QAccessible::Value, QString());
        QCOMPARE(listCount(), 664);
    }

    void textInputsTakeASelection()
    {
        for (const char* name : {"searchInput", "nameInput", "urlInput"}) {
            // The direct-link dialog's inputs exist once it has opened.
            if (QByteArray(name) != "searchInput")
                receiver_->setLinkDialogOpen(true);
            QAccessibleInterface* input = by_object_name(windowInterface(), QString::fromLatin1(name));
            QVERIFY2(input != nullptr, name);
            QAccessibleTextInterface* text = input->textInterface();
            QVERIFY2(text != nullptr, name);
            QAccessibleInterface* parent = input->parent();
            QVERIFY2(parent != nullptr && parent->indexOfChild(input) >= 0, name);
            QCOMPARE(input->state().searchEdit, QByteArray(name) == "searchInput");
            input->setText(QAccessible::Value, QStringLiteral("北京音乐广播"));
            const QString search = receiver_->searchText();
            const int count = listCount();
            text->setSelection(0, 2, 4);
            // Only the selection moves: the text stays and no handler runs.
            QCOMPARE(input->text(QAccessible::Value), QStringLiteral("北京音乐广播"));
            QCOMPARE(receiver_->searchText(), search);
            QCOMPARE(listCount(), count);
            QQuickItem* item = this->item(QString::fromLatin1(name));
            QCOMPARE(item->property("selectionStart").toInt(), 2);
            QCOMPARE(item->property("selectionEnd").toInt(), 4);
            QCOMPARE(item->property("selectedText").toString(), QStringLiteral("音乐"));
            int start = -1, end = -1;
            text->selection(0, &start, &end);
            QCOMPARE(start, 2);
            QCOMPARE(end, 4);
            // A range past the end is cut at the end of the text.
            text->setSelection(0, 1, 99);
            QCOMPARE(item->property("selectedText").toString(), QStringLiteral("京音乐广播"));
        }
    }

    // What a platform bridge calls to set an input's text: every change is
    // one edit of the whole text, so the input's handler sees what it would
    // after typing. Each input is named by its placeholder.
    void textInputsTakeEditsThroughTheEditableTextInterface()
    {
        receiver_->setLinkDialogOpen(true);
        const struct {
            const char* input;
            const char* placeholder;
            std::function<QString()> handled;  // what the edit handler last passed on
        } inputs[] = {
            {"searchInput", "searchPlaceholder", [this] { return receiver_->searchText(); }},
            {"nameInput", "namePlaceholder", [this] { return receiver_->linkName(); }},
            {"urlInput", "urlPlaceholder", [this] { return receiver_->linkUrl(); }},
        };
        for (const auto& in : inputs) {
            QAccessibleInterface* input = by_object_name(windowInterface(), QString::fromLatin1(in.input));
            QVERIFY2(input != nullptr, in.input);
            const QString placeholder = item(QString::fromLatin1(in.placeholder))->property("text").toString();
            QVERIFY(!placeholder.isEmpty());
            QCOMPARE(input->text(QAccessible::Name), placeholder);
            QAccessibleEditableTextInterface* editable = input->editableTextInterface();
            QVERIFY2(editable != nullptr, in.input);
            const auto expect = [&](const QString& text) {
                QCOMPARE(input->text(QAccessible::Value), text);
                QCOMPARE(in.handled(), text);
            };
            editable->replaceText(0, 0, QStringLiteral("北京广播"));
            expect(QStringLiteral("北京广播"));
            editable->insertText(2, QStringLiteral("音乐"));
            expect(QStringLiteral("北京音乐广播"));
            editable->deleteText(0, 2);
            expect(QStringLiteral("音乐广播"));
            // Offsets past the text are cut to it; a backward range is a range.
            editable->replaceText(3, 99, QStringLiteral("台"));
            expect(QStringLiteral("音乐广台"));
            editable->deleteText(2, 0);
            expect(QStringLiteral("广台"));
            editable->replaceText(0, input->textInterface()->characterCount(), QString());
            expect(QString());
        }
        QCOMPARE(listCount(), 664);
    }

    void volumeNumberReadsTheVolumeAndZeroWhileMuted()
    {
        QAccessibleInterface* number = by_object_name(windowInterface(), QStringLiteral("volumeNumber"));
        QVERIFY(number != nullptr);
        QCOMPARE(number->role(), QAccessible::StaticText);
        QCOMPARE(number->text(QAccessible::Name), QStringLiteral("70"));
        Q_EMIT receiver_->toggleMute();
        QCOMPARE(number->text(QAccessible::Name), QStringLiteral("0"));
        Q_EMIT receiver_->toggleMute();
        QCOMPARE(number->text(QAccessible::Name), QStringLiteral("70"));
    }

    void grilleAndKnobAreImages()
    {
        QAccessibleInterface* root = windowInterface();
        for (const char* name : {"volumeKnob", "grillePicture"}) {
            QAccessibleInterface* image = by_object_name(root, QString::fromLatin1(name));
            QVERIFY2(image != nullptr, name);
            QCOMPARE(image->role(), QAccessible::Graphic);
        }
    }

    // Every text element the window shows, with no dialog and with each
    // dialog open, is reached by walking the tree from the window and
    // reports exactly its text.
    void everyVisibleTextIsReachedWithItsText_data()
    {
        QTest::addColumn<bool>("linkDialog");
        QTest::addColumn<bool>("settingsDialog");
        QTest::newRow("window") << false << false;
        QTest::newRow("direct-link dialog") << true << false;
        QTest::newRow("settings dialog") << false << true;
    }

    void everyVisibleTextIsReachedWithItsText()
    {
        QFETCH(bool, linkDialog);
        QFETCH(bool, settingsDialog);
        receiver_->setLinkDialogOpen(linkDialog);
        receiver_->setSettingsOpen(settingsDialog);
        receiver_->setSearchText(QStringLiteral("x"));  // the clear button's "×" shows too
        QTRY_VERIFY(item(QStringLiteral("searchClear"))->isVisible());
        QHash<QObject*, QAccessibleInterface*> reached;
        walk(windowInterface(), [&](QAccessibleInterface* iface) {
            if (iface->object() != nullptr)
                reached.insert(iface->object(), iface);
        });
        QList<QQuickItem*> texts;
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* at) {
            if (!at->isVisible() || qFuzzyIsNull(at->opacity()))
                return;
            if (at->inherits("QQuickText"))
                texts.append(at);
            for (QQuickItem* child : at->childItems())
                collect(child);
        };
        collect(shown_->window()->contentItem());
        QVERIFY(texts.size() > 60);
        QStringList missing;
        for (QQuickItem* text : texts) {
            const QString shown = text->property("text").toString();
            QAccessibleInterface* iface = reached.value(text);
            if (iface == nullptr || iface->role() != QAccessible::StaticText ||
                iface->text(QAccessible::Name) != shown)
                missing.append(text->objectName() + QLatin1Char('"') + shown + QLatin1Char('"'));
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
        // A bound text follows its property.
        receiver_->setListTitle(QStringLiteral("我的收藏"));
        QVERIFY(has_static_text(windowInterface(), QStringLiteral("我的收藏")));
    }

    // The set-value action runs the edit handler also when the text is the
    // one the input holds already.
    void settingTheSameValueStillRunsTheEditHandler()
    {
        QAccessibleInterface* search = by_object_name(windowInterface(), QStringLiteral("searchInput"));
        QVERIFY(search != nullptr);
        search->setText(QAccessible::Value, QStringLiteral("北京"));
        QSignalSpy edits(receiver_, &ReceiverWindow::searchChanged);
        search->setText(QAccessible::Value, QStringLiteral("北京"));
        QCOMPARE(edits.count(), 1);
        QCOMPARE(edits.at(0).at(0).toString(), QStringLiteral("北京"));
        receiver_->setLinkDialogOpen(true);
        QAccessibleInterface* name = by_object_name(windowInterface(), QStringLiteral("nameInput"));
        QVERIFY(name != nullptr);
        name->setText(QAccessible::Value, QString());
        receiver_->setLinkName(QStringLiteral("旧"));
        name->setText(QAccessible::Value, QString());
        QCOMPARE(receiver_->linkName(), QString());
    }

    void stationListIsAListOfTheVisibleRows()
    {
        QAccessibleInterface* root = windowInterface();
        const auto lists = all_with_role(root, QAccessible::List);
        QCOMPARE(lists.size(), 1);
        QAccessibleInterface* list = lists.first();
        QCOMPARE(list->object()->objectName(), QStringLiteral("stationList"));
        // The rows' texts are below the list; only rows in view exist.
        const auto texts = all_with_role(list, QAccessible::StaticText);
        QVERIFY(!texts.isEmpty());
        const int rows = static_cast<int>(std::ceil(item(QStringLiteral("stationList"))->height() / 48.0));
        int numbers = 0;
        for (QAccessibleInterface* text : texts) {
            if (text->object()->objectName() == QStringLiteral("rowNumber"))
                ++numbers;
        }
        QCOMPARE(numbers, rows);
        QVERIFY(has_static_text(list, QStringLiteral("01")));
        QVERIFY(!has_static_text(list, QStringLiteral("40")));
    }

    void dialogInputsAreEditableAndTakeAValueAsIfTyped()
    {
        receiver_->setLinkDialogOpen(true);
        QAccessibleInterface* root = windowInterface();
        QAccessibleInterface* name = by_object_name(root, QStringLiteral("nameInput"));
        QAccessibleInterface* url = by_object_name(root, QStringLiteral("urlInput"));
        QVERIFY(name != nullptr);
        QVERIFY(url != nullptr);
        for (QAccessibleInterface* input : {name, url}) {
            QCOMPARE(input->role(), QAccessible::EditableText);
            QVERIFY(!input->state().readOnly);
            QVERIFY(!input->state().disabled);
            QCOMPARE(input->text(QAccessible::Value), QString());
        }
        QSignalSpy nameSpy(receiver_, &ReceiverWindow::linkNameChanged);
        name->setText(QAccessible::Value, QStringLiteral("我的电台"));
        url->setText(QAccessible::Value, QStringLiteral("https://radio.example/live"));
        // The same edit handler as typing: the mirrors follow, the
        // placeholders hide.
        QCOMPARE(nameSpy.count(), 1);
        QCOMPARE(receiver_->linkName(), QStringLiteral("我的电台"));
        QCOMPARE(receiver_->linkUrl(), QStringLiteral("https://radio.example/live"));
        QCOMPARE(name->text(QAccessible::Value), QStringLiteral("我的电台"));
        QVERIFY(!item(QStringLiteral("namePlaceholder"))->isVisible());
        QVERIFY(!item(QStringLiteral("urlPlaceholder"))->isVisible());
        // Confirm hands over what was set.
        QSignalSpy addSpy(receiver_, &ReceiverWindow::addDirectLink);
        QQuickItem* confirm = item(QStringLiteral("confirmButton"));
        const QPointF centre = confirm->mapToScene(QPointF(confirm->width() / 2, confirm->height() / 2));
        QTest::mouseClick(shown_->window(), Qt::LeftButton, {}, centre.toPoint());
        QCOMPARE(addSpy.count(), 1);
        QCOMPARE(addSpy.at(0).at(0).toString(), QStringLiteral("我的电台"));
        QCOMPARE(addSpy.at(0).at(1).toString(), QStringLiteral("https://radio.example/live"));
        QCOMPARE(name->text(QAccessible::Value), QString());
    }
};

int main(int argc, char** argv)
{
    return run_window_test<AccessibilityTest>(argc, argv);
}

#include "accessibility_test.moc"
