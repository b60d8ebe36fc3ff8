/*
 * Loads the receiver window's QML scene. It registers the stored fonts and text-input
 * accessibility, gives the engine an image provider, and passes the receiver as the root's initial
 * property. It then takes the loaded root as the platform window and reports failure as text.
 */
#include "window_host.h"

#include "accessible_text_input.h"
#include "core/receiver_window.h"
#include "receiver_image_provider.h"

#include <QFontDatabase>
#include <QQuickWindow>

namespace korvane {

void register_stored_fonts()
{
    // What the registration returns is not examined: a font that cannot be
    // read is simply missing.
    QFontDatabase::addApplicationFont(QStringLiteral(":/Korvane/fonts/JetBrainsMono-Regular.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/Korvane/fonts/InstrumentSerif-Regular.ttf"));
}

WindowHost::WindowHost() = default;

WindowHost::~WindowHost()
{
    // The destructor body runs before the engine member is destroyed, so the window leaves the
    // screen before its scene is torn down.
    if (window_ != nullptr)
        window_->hide();
}

std::optional<QString> WindowHost::create(ReceiverWindow& receiver)
{
    register_stored_fonts();
    install_text_input_accessibility();
    engine_.addImageProvider(QStringLiteral("receiver"), new ReceiverImageProvider(&receiver));
    // This has to come before load(), because the root's required receiver property is set when
    // the root is created.
    engine_.setInitialProperties({{QStringLiteral("receiver"), QVariant::fromValue<QObject*>(&receiver)}});
    engine_.load(QUrl(QStringLiteral("qrc:/Korvane/app.qml")));
    const auto roots = engine_.rootObjects();
    if (roots.isEmpty())
        return QStringLiteral("the receiver window could not be created");
    window_ = qobject_cast<QQuickWindow*>(roots.first());
    if (window_ == nullptr)
        return QStringLiteral("the receiver window is not a window");
    receiver.setPlatformWindow(window_);
    return std::nullopt;
}

}  // namespace korvane
