#include "core/data/builtin_catalog.h"

#include "core/data/catalog.h"

#include <QResource>

#include <string_view>

// The resource lives in this static library; registering it by hand keeps
// the linker from dropping it.
static void register_catalog_resource()
{
    Q_INIT_RESOURCE(catalog);
}

namespace korvane {

QByteArray builtin_catalog_text()
{
    static const bool registered = (register_catalog_resource(), true);
    (void)registered;
    const QResource resource(QStringLiteral(":/catalog/korvane_cn.js"));
    if (!resource.isValid())
        return {};
    return resource.uncompressedData();
}

std::vector<Raw> load_builtin_catalog()
{
    const QByteArray text = builtin_catalog_text();
    return parse_catalog(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

}  // namespace korvane
