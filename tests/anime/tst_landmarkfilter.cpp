/*
 * Runs one fixed list of landmarks through LandmarkFilter with different search texts, with and
 * without a centre, and compares the IDs shown, order included.
 */
#include "anime/landmarkfilter.h"
#include "platform/geo.h"
#include "text/searchtext.h"

#include <QTest>
#include <numbers>

namespace {
// A landmark `meters` north of (35, 135) along the meridian.
AnitabiPoint north(const QString &id, double meters)
{
    AnitabiPoint p;
    p.id = id;
    p.name = id;
    // Metres over the earth radius give radians, and 180/pi turns them into degrees, so 1000 m is
    // about 0.009 degrees.
    p.latitude = 35 + meters / Geo::earthRadiusMeters * 180 / std::numbers::pi;
    p.longitude = 135;
    return p;
}
} // namespace

class LandmarkFilterTest : public QObject {
    Q_OBJECT
private slots:
    void filter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("nearby");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("nothing asked: all, in order") << u""_qs << false
                                                       << QStringList{u"near"_qs, u"edge"_qs, u"beyond"_qs, u"unplaced"_qs, u"宇治桥"_qs};
        // "edge" lies a millimetre inside 55 km and "beyond" a centimetre outside it. A landmark
        // without a place can't be near, so "unplaced" goes too.
        QTest::newRow("55 km counts as near") << u""_qs << true << QStringList{u"near"_qs, u"edge"_qs, u"宇治桥"_qs};
        QTest::newRow("search ignores the centre") << u"beyond"_qs << true << QStringList{u"beyond"_qs};
        QTest::newRow("search in the original name") << u"Uji Bridge"_qs << false << QStringList{u"宇治桥"_qs};
        QTest::newRow("traditional characters") << u"宇治橋"_qs << false << QStringList{u"宇治桥"_qs};
        // 桥 ends the bridge's name and Uji starts its original name, so joining both without a
        // separator would give a false match.
        QTest::newRow("no match across the two names") << u"桥uji"_qs << false << QStringList{};
    }
    void filter()
    {
        AnitabiPoint unplaced;
        unplaced.id = unplaced.name = u"unplaced"_qs;
        AnitabiPoint bridge = north(u"宇治桥"_qs, 10);
        bridge.originalName = u"Uji Bridge"_qs;
        const LandmarkFilter filter({north(u"near"_qs, 1000), north(u"edge"_qs, 54999.999),
                                     north(u"beyond"_qs, 55000.01), unplaced, bridge});
        QFETCH(QString, search);
        QFETCH(bool, nearby);
        QStringList shown;
        const auto centre = nearby ? std::optional(Geo::Coordinate{35, 135}) : std::nullopt;
        // shown gives indexes into points(), not the points themselves.
        for (const qsizetype i : filter.shown(SearchText::key(search), centre))
            shown.append(filter.points()[i].id);
        QTEST(shown, "shown");
    }
};

QTEST_MAIN(LandmarkFilterTest)
#include "tst_landmarkfilter.moc"
