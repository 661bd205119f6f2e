/*
 * Checks the Web Mercator arithmetic behind the map: coordinates to world pixels and back, the
 * tiles that cover a view, the zoom that frames a region, and the region that frames a list of
 * coordinates. Most tests are tables whose _data slot feeds the slot of the same name. World
 * pixels count from the north-west corner, and the world is 256 * 2^zoom pixels wide. Several
 * tests feed one function's result into its counterpart, so a change to one direction shows up in
 * the other.
 */
#include "map/webmercator.h"

#include <QTest>

using Coordinates = QList<Geo::Coordinate>;
Q_DECLARE_METATYPE(MapRegion)
Q_DECLARE_METATYPE(std::optional<MapRegion>)

class TestWebMercator : public QObject {
    Q_OBJECT

private slots:
    void worldPixel_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("pixel");
        // The world is 256 pixels wide here, so the equator and the prime meridian cross at 128,
        // 128.
        QTest::newRow("origin, zoom 0") << 0.0 << 0.0 << 0.0 << QPointF(128, 128);
        // Dividing by 256 gives the tile: 563332.892 / 256 = 2200.5 and 343885.911 / 256 = 1343.3.
        QTest::newRow("Berlin, zoom 12 (tile 2200/1343)") << 52.52 << 13.405 << 12.0 << QPointF(563332.892, 343885.911);
        QTest::newRow("Tokyo, zoom 10") << 35.6812 << 139.7671 << 10.0 << QPointF(232847.296, 103226.574);
        // A fractional zoom scales smoothly: the world is 256 * 2^5.5 = 11585.2 pixels wide, and
        // (151.2093 + 180) / 360 of that is 10658.7.
        QTest::newRow("Sydney, fractional zoom") << -33.8688 << 151.2093 << 5.5 << QPointF(10658.718, 6952.211);
        QTest::newRow("north-west corner") << 85.0511 << -180.0 << 3.0 << QPointF(0, 0.0019);
        // Latitude 89.9 is cut to 85.0511 before projecting, so it lands on the same pixel as the
        // row above.
        QTest::newRow("beyond the pole: clamped") << 89.9 << -180.0 << 3.0 << QPointF(0, 0.0019);
    }
    void worldPixel()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, zoom);
        QFETCH(QPointF, pixel);
        const QPointF got = WebMercator::worldPixel(latitude, longitude, zoom);
        QVERIFY2(qAbs(got.x() - pixel.x()) < 1e-3 && qAbs(got.y() - pixel.y()) < 1e-3,
                 qPrintable(u"%1, %2"_qs.arg(got.x(), 0, 'f', 4).arg(got.y(), 0, 'f', 4)));
        // The way back can only return what the projection kept, so it is compared with the
        // clamped latitude and wrapped longitude, not with the raw input.
        const auto [lat, lon] = WebMercator::coordinate(got, zoom);
        QVERIFY(qAbs(lat - WebMercator::clampLatitude(latitude)) < 1e-9);
        QVERIFY(qAbs(lon - WebMercator::wrapLongitude(longitude)) < 1e-9);
    }

    void coordinateWrapsAndClamps_data()
    {
        QTest::addColumn<QPointF>("pixel");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        // zoom 0: the world is 256 pixels wide
        QTest::newRow("one world east") << QPointF(128 + 256, 128) << 0.0 << 0.0;
        // -64 / 256 * 360 - 180 = -270 degrees, which wraps to 90.
        QTest::newRow("west of the world") << QPointF(-64, 128) << 0.0 << 90.0;
        QTest::newRow("above the top") << QPointF(0, -500) << 85.0511 << -180.0;
        QTest::newRow("below the bottom") << QPointF(0, 900) << -85.0511 << -180.0;
    }
    void coordinateWrapsAndClamps()
    {
        QFETCH(QPointF, pixel);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        const auto [lat, lon] = WebMercator::coordinate(pixel, 0);
        // QCOMPARE on doubles has a relative tolerance, so the rows that expect 0 need exactly 0.
        QCOMPARE(lat, latitude);
        QCOMPARE(lon, longitude);
    }

    void tilesCovering_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QString>("tiles");    // z/x/y in order
        QTest::addColumn<QRectF>("firstRect"); // where the first one lies
        QTest::newRow("the whole world at zoom 1") << 0.0 << 0.0 << 1.0 << QSizeF(512, 512)
            << u"1/0/0 1/1/0 1/0/1 1/1/1"_qs << QRectF(0, 0, 256, 256);
        // The centre is world pixel 256, 256 and the view reaches 128 to each side, so tile 0/0
        // starts 128 pixels before the view's corner.
        QTest::newRow("half a tile off") << 0.0 << 0.0 << 1.0 << QSizeF(256, 256)
            << u"1/0/0 1/1/0 1/0/1 1/1/1"_qs << QRectF(-128, -128, 256, 256);
        // The view runs 256 pixels to either side of the antimeridian, so the column left of it is
        // 3 and the one right of it wraps to 0. Rows don't wrap.
        QTest::newRow("columns wrap at the antimeridian") << 0.0 << 180.0 << 2.0 << QSizeF(512, 256)
            << u"2/3/1 2/0/1 2/3/2 2/0/2"_qs << QRectF(0, -128, 256, 256);
        // The centre lies on the top edge of the world, 250 pixels down the view. The remaining
        // 250 pixels fit in row 0, and nothing is placed above it.
        QTest::newRow("rows end at the top") << 85.0511 << 0.0 << 1.0 << QSizeF(256, 500)
            << u"1/0/0 1/1/0"_qs << QRectF(-128, 250, 256, 256);
        // The view starts at world pixel 128 - 300 = -172. The copy of the tile that starts at
        // -256 therefore lies at -84, and two more copies fill the width up to 428.
        QTest::newRow("a world narrower than the view repeats") << 0.0 << 0.0 << 0.0 << QSizeF(600, 256)
            << u"0/0/0 0/0/0 0/0/0"_qs << QRectF(-84, 0, 256, 256);
        // The level is the rounded zoom and the remainder scales the tiles: 256 * 2^0.4 is about
        // 338 pixels a side. The four tiles meet at the view's centre, 50, 50.
        QTest::newRow("zoom 1.4 draws level 1 larger") << 0.0 << 0.0 << 1.4 << QSizeF(100, 100)
            << u"1/0/0 1/1/0 1/0/1 1/1/1"_qs
            << QRectF(50 - 256 * std::exp2(0.4), 50 - 256 * std::exp2(0.4), 256 * std::exp2(0.4), 256 * std::exp2(0.4));
        // 1.6 rounds up to level 2, so the remainder is -0.4 and the side shrinks to about 194
        // pixels.
        QTest::newRow("zoom 1.6 draws level 2 smaller") << 0.0 << 0.0 << 1.6 << QSizeF(100, 100)
            << u"2/1/1 2/2/1 2/1/2 2/2/2"_qs
            << QRectF(50 - 256 * std::exp2(-0.4), 50 - 256 * std::exp2(-0.4), 256 * std::exp2(-0.4), 256 * std::exp2(-0.4));
        QTest::newRow("empty view") << 0.0 << 0.0 << 3.0 << QSizeF(0, 300) << QString() << QRectF();
    }
    void tilesCovering()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, zoom);
        QFETCH(QSizeF, size);
        QFETCH(QString, tiles);
        QFETCH(QRectF, firstRect);
        const QList<PlacedTile> got = WebMercator::tilesCovering(latitude, longitude, zoom, size);
        QStringList names;
        for (const PlacedTile &t : got)
            names << u"%1/%2/%3"_qs.arg(t.tile.z).arg(t.tile.x).arg(t.tile.y);
        // The order counts too: row by row, from left to right.
        QCOMPARE(names.join(u' '), tiles);
        if (!got.isEmpty()) {
            const QRectF r = got.front().rect;
            // The y tolerance is wider because 85.0511 is a rounded limit: at zoom 1 it projects
            // about 0.0005 pixels below the top edge.
            QVERIFY2(qAbs(r.x() - firstRect.x()) < 1e-6 && qAbs(r.y() - firstRect.y()) < 1e-3
                         && qAbs(r.width() - firstRect.width()) < 1e-6,
                     qPrintable(u"%1 %2 %3"_qs.arg(r.x()).arg(r.y()).arg(r.width())));
        }
    }

    void regionAndZoom_data()
    {
        QTest::addColumn<MapRegion>("region");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("zoom");
        QTest::newRow("the whole width at zoom 0") << MapRegion{0, 0, 0, 360} << QSizeF(256, 256) << 0.0;
        // 360 / 45 = 8 = 2^3, so 45 degrees fill 256 pixels at zoom 3. One degree of latitude
        // would allow a much closer zoom, and the smaller of the two wins.
        QTest::newRow("longitude decides") << MapRegion{0, 0, 1, 45} << QSizeF(256, 256) << 3.0;
        QTest::newRow("latitude decides in a wide view") << MapRegion{0, 0, 45, 1} << QSizeF(2000, 256) << 2.9619;
        QTest::newRow("no span: closest zoom") << MapRegion{35, 135, 0, 0} << QSizeF(800, 600) << 19.0;
        QTest::newRow("more than the world: zoom 0") << MapRegion{0, 0, 165, 355} << QSizeF(100, 100) << 0.0;
        // Latitude decides although its span is smaller: at 35 degrees north Mercator stretches it
        // by 1 / cos 35, about 1.22. Height allows zoom 15.23, width 15.52.
        QTest::newRow("a landmark's frame") << MapRegion{35.0, 135.77, 0.018, 0.024} << QSizeF(800, 600) << 15.2287;
    }
    void regionAndZoom()
    {
        QFETCH(MapRegion, region);
        QFETCH(QSizeF, size);
        QFETCH(double, zoom);
        const double got = WebMercator::zoomFor(region, size);
        QVERIFY2(qAbs(got - zoom) < 1e-3, qPrintable(QString::number(got, 'f', 5)));
        // What that view shows holds the region, and fits it tightly in one direction
        // unless the zoom was clamped.
        const MapRegion shown = WebMercator::regionOf(region.centerLatitude, region.centerLongitude, got, size);
        QCOMPARE(shown.centerLatitude, region.centerLatitude);
        QCOMPARE(shown.centerLongitude, region.centerLongitude);
        // At zoom 0 the region may be larger than what is shown, since the zoom can't go lower to
        // fit it.
        QVERIFY(shown.latitudeSpan >= region.latitudeSpan - 1e-9 || got == 0);
        QVERIFY(shown.longitudeSpan >= region.longitudeSpan - 1e-9 || got == 0);
        if (got > 0 && got < 19)
            QVERIFY(qAbs(shown.latitudeSpan - region.latitudeSpan) < 1e-9
                    || qAbs(shown.longitudeSpan - region.longitudeSpan) < 1e-9);
    }

    void shownRegionEndsAtThePoles()
    {
        // The view is wider than the 256-pixel world, so both spans stop at the world's size, and
        // longitude 200 comes back as -160.
        const MapRegion world = WebMercator::regionOf(0, 200, 0, QSizeF(1000, 1000));
        QCOMPARE(world.centerLongitude, -160.0);
        QCOMPARE(world.longitudeSpan, 360.0);
        QVERIFY(qAbs(world.latitudeSpan - 2 * 85.0511) < 1e-9);
    }

    void fit_data()
    {
        QTest::addColumn<Coordinates>("coordinates");
        QTest::addColumn<std::optional<MapRegion>>("region");
        QTest::newRow("none") << Coordinates{} << std::optional<MapRegion>();
        // A single point has no extent, so the lower limits of 0.018 and 0.024 degrees apply.
        QTest::newRow("one: the smallest spans") << Coordinates{{35.0, 135.7}}
            << std::optional(MapRegion{35.0, 135.7, 0.018, 0.024});
        // Spans get a margin of 35 percent: 0.1 * 1.35 = 0.135. The longitudes are equal, so that
        // span stays at its minimum.
        QTest::newRow("0.1 degrees of latitude apart") << Coordinates{{35.0, 135.7}, {35.1, 135.7}}
            << std::optional(MapRegion{35.05, 135.7, 0.135, 0.024});
        // The extremes give 10.1, 20.2, whereas the mean of the four points would be 10.125,
        // 20.125.
        QTest::newRow("centre of the extremes, not the mean") << Coordinates{{10, 20}, {10.2, 20}, {10.2, 20.4}, {10.1, 20.1}}
            << std::optional(MapRegion{10.1, 20.2, 0.27, 0.54});
        // 264 * 1.35 = 356.4 exceeds the limit of 355. Spans up to about 262.96 degrees stay below
        // it.
        QTest::newRow("over 263 degrees of longitude") << Coordinates{{0, -140}, {1, 124}}
            << std::optional(MapRegion{0.5, -8, 1.35, 355});
        QTest::newRow("pole to pole") << Coordinates{{-80, 0}, {80, 0.1}}
            << std::optional(MapRegion{0, 0.05, 165, 0.135});
    }
    void fit()
    {
        QFETCH(Coordinates, coordinates);
        QFETCH(std::optional<MapRegion>, region);
        const std::optional<MapRegion> got = fitRegion(coordinates);
        // This has to come before the early return: it makes sure that both sides are empty or
        // both hold a region to dereference below.
        QCOMPARE(got.has_value(), region.has_value());
        if (!got)
            return;
        QVERIFY(qAbs(got->centerLatitude - region->centerLatitude) < 1e-9);
        QVERIFY(qAbs(got->centerLongitude - region->centerLongitude) < 1e-9);
        QVERIFY2(qAbs(got->latitudeSpan - region->latitudeSpan) < 1e-9, qPrintable(QString::number(got->latitudeSpan)));
        QVERIFY2(qAbs(got->longitudeSpan - region->longitudeSpan) < 1e-9, qPrintable(QString::number(got->longitudeSpan)));
    }
};

QTEST_GUILESS_MAIN(TestWebMercator)
#include "tst_webmercator.moc"
