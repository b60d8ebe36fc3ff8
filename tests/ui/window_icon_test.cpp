// The window's own icon (title bar, task bar, window switcher): the title
// bar's receiver mark, at every size the Windows program file's icon has.
#include "window_under_test.h"

#include <QIcon>
#include <QImage>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <numeric>

class WindowIconTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WindowUnderTest> shown_;

    // How much of each pixel of the title bar's logo its shapes cover, as
    // the window draws it (13 x 13); an empty list when the grab did not
    // come within 5 s. The grab is composed over black (the software
    // renderer's layer is black where nothing is drawn), so a pixel's grey
    // is the mark's grey times its cover.
    QList<double> logo_cover() const
    {
        const QSharedPointer<QQuickItemGrabResult> grab = shown_->item(QStringLiteral("logo"))->grabToImage();
        if (grab.isNull())
            return {};
        bool ready = false;
        QObject::connect(grab.data(), &QQuickItemGrabResult::ready, [&ready] { ready = true; });
        if (!QTest::qWaitFor([&ready] { return ready; }, 5000))
            return {};
        const QImage logo = grab->image().convertToFormat(QImage::Format_ARGB32);
        if (logo.size() != QSize(kLogo, kLogo))
            return {};
        QList<double> cover;
        for (int y = 0; y < kLogo; ++y) {
            for (int x = 0; x < kLogo; ++x) {
                const QRgb p = logo.pixel(x, y);
                cover.append(std::min(1.0, qRed(p) * qAlpha(p) / 255.0 / kGrey.red()));
            }
        }
        return cover;
    }

    static constexpr int kLogo = 13;
    static inline const QColor kGrey{0x76, 0x7d, 0x80};

private Q_SLOTS:
    void initTestCase()
    {
        shown_ = std::make_unique<WindowUnderTest>();
        QVERIFY(shown_->show());
    }

    void cleanupTestCase() { shown_.reset(); }

    void iconHasEverySizeOfTheProgramFile()
    {
        QList<QSize> sizes = shown_->window()->icon().availableSizes();
        std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
        const QList<QSize> wanted{{16, 16}, {20, 20}, {24, 24}, {32, 32}, {40, 40}, {48, 48}, {64, 64}, {256, 256}};
        QCOMPARE(sizes, wanted);
    }

    // Every size of the icon is the mark in its grey; brought down to the
    // logo's 13 x 13 pixels, it is the logo as the title bar draws it, up to
    // the edges: the window puts the bars and the dot on whole pixels of its
    // 13, the icon on whole pixels of its own size, so the two differ by
    // about a third of what the logo covers (a blank or upturned picture, by
    // all of it). At 16 and 20 pixels, bringing the icon down to 13 blurs it
    // too much for the comparison.
    void iconIsTheTitleBarsMark_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 20, 24, 32, 40, 48, 64, 256})
            QTest::addRow("%d", size) << size;
    }

    void iconIsTheTitleBarsMark()
    {
        QFETCH(int, size);
        const QImage icon = shown_->window()->icon().pixmap(QSize(size, size), 1.0).toImage().convertToFormat(
            QImage::Format_ARGB32);
        QCOMPARE(icon.size(), QSize(size, size));
        double icon_cover = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb p = icon.pixel(x, y);
                icon_cover += qAlpha(p) / 255.0;
                if (qAlpha(p) == 255)
                    QCOMPARE(QColor(p), kGrey);
            }
        }
        const QList<double> logo = logo_cover();
        QVERIFY2(logo.size() == kLogo * kLogo, "the title bar's logo could not be grabbed");
        const double logo_cover = std::accumulate(logo.begin(), logo.end(), 0.0);
        // About the same part of the picture covered: at 16 pixels the
        // strokes are one pixel, thinner than the logo's 1.2 of 13 (0.75).
        const double part = icon_cover / (size * size) / (logo_cover / (kLogo * kLogo));
        QVERIFY2(part > 2.0 / 3 && part < 1.5, qPrintable(QStringLiteral("the icon covers %1 times the logo's part").arg(part)));
        if (size < 24)
            return;
        const QImage small = icon.scaled(kLogo, kLogo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double difference = 0;
        for (int y = 0; y < kLogo; ++y) {
            for (int x = 0; x < kLogo; ++x)
                difference += std::abs(qAlpha(small.pixel(x, y)) / 255.0 - logo[y * kLogo + x]);
        }
        qInfo("%d px: covers %.2f times the logo's part; brought down to 13 px it differs from the logo by %.1f "
              "of the %.1f pixels the logo covers",
              size, part, difference, logo_cover);
        QVERIFY2(difference < logo_cover / 2,
                 qPrintable(QStringLiteral("the icon differs from the logo by %1 pixels").arg(difference)));
    }
};

int main(int argc, char** argv)
{
    return run_window_test<WindowIconTest>(argc, argv);
}

#include "window_icon_test.moc"
