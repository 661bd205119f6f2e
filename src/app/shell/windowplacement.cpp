#include "shell/windowplacement.h"
#include "platform/keyvaluestore.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QScreen>
#include <QWindow>

#include <optional>

namespace {

const QString key = QStringLiteral("mainWindow");
// Beyond any screen there is; a larger value is not one this window had.
constexpr int largest = 100'000;

std::optional<int> whole(const QJsonObject &o, QStringView name, int low)
{
    const QJsonValue v = o.value(name);
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d != double(qint64(d)) || d < low || d > largest)
        return std::nullopt;
    return int(d);
}

} // namespace

namespace WindowPlacement {

void restore(QWindow &window, const KeyValueStore &store)
{
    const QJsonObject o = store.value(key).toObject();
    // Some platforms leave screens unnamed: an empty name is still a name.
    const QJsonValue screenName = o.value(u"screen");
    const auto x = whole(o, u"x", -largest);
    const auto y = whole(o, u"y", -largest);
    const auto width = whole(o, u"width", 1);
    const auto height = whole(o, u"height", 1);
    if (!screenName.isString() || !x || !y || !width || !height)
        return;
    const QRect place(*x, *y, std::max(*width, window.minimumWidth()),
                      std::max(*height, window.minimumHeight()));
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() != screenName.toString())
            continue;
        // The title bar must be reachable, so the window's top lies on the screen.
        if (!screen->availableGeometry().intersects(QRect(place.x(), place.y(), place.width(), 1)))
            return;
        window.setScreen(screen);
        window.setGeometry(place);
        return;
    }
}

bool save(const QWindow &window, KeyValueStore &store)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return false;
    const QRect place = window.geometry();
    return store.setValue(key, QJsonObject{{QStringLiteral("screen"), screen->name()},
                                           {QStringLiteral("x"), place.x()},
                                           {QStringLiteral("y"), place.y()},
                                           {QStringLiteral("width"), place.width()},
                                           {QStringLiteral("height"), place.height()}});
}

} // namespace WindowPlacement
