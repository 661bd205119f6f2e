/*
 * Writes Anitabi answers as JSON text and registers them with a FakeWeb. Both lite and detail
 * build their lists from point, so a landmark with the same work and number is identical in either
 * answer. Values are pasted in without escaping, which works because the variable parts are all
 * numbers.
 */
#include "anitabibodies.h"

namespace AnitabiBodies {

QString litePath(qint64 id)
{
    return QStringLiteral("/bangumi/%1/lite").arg(id);
}

QString detailPath(qint64 id)
{
    return QStringLiteral("/bangumi/%1/points/detail").arg(id);
}

QByteArray point(qint64 id, int n)
{
    // Latitude grows with n while longitude alternates between two values: landmark 1 is at
    // 35.1025, 135.7694 and landmark 2 at 35.1050, 135.7664.
    return point(id, n, 35.1 + 0.0025 * n, 135.7664 + 0.003 * (n % 2));
}

QByteArray point(qint64 id, int n, double latitude, double longitude)
{
    // Ids restart at p1 in each work, so they are unique only within one work.
    const QByteArray pid = "p" + QByteArray::number(n);
    return R"({"id":")" + pid + R"(","name":"地点)" + QByteArray::number(n)
        + R"(","image":"https://image.anitabi.cn/points/)" + QByteArray::number(id) + '/' + pid
        + R"(.jpg?plan=h160","ep":1,"s":)" + QByteArray::number(60 * n) + R"(,"geo":[)"
        + QByteArray::number(latitude, 'f', 4) + ','
        + QByteArray::number(longitude, 'f', 4) + R"(],"origin":"Google Maps",)"
        + R"("originURL":"https://www.google.com/maps/d/viewer?mid=x&ll=35.0%2C135.7"})";
}

// The two counts are independent, so a summary can announce more landmarks than it lists, for
// example 10 listed out of 50.
QByteArray lite(qint64 id, int litePoints, qint64 pointsLength)
{
    QByteArrayList points;
    for (int n = 1; n <= litePoints; ++n)
        points << point(id, n);
    return R"({"id":)" + QByteArray::number(id)
        + R"(,"cn":"吹响吧！上低音号","title":"響け！ユーフォニアム","city":"宇治市",)"
        + R"("cover":"https://image.anitabi.cn/bangumi/)" + QByteArray::number(id)
        + R"(.jpg?plan=h160","color":"#02a7bd","geo":[34.90646037778022,135.81221398475236],)"
        + R"("zoom":12.383488825333831,"modified":1674702846652,"litePoints":[)" + points.join(',')
        + R"(],"pointsLength":)" + QByteArray::number(pointsLength) + R"(,"imagesLength":)"
        + QByteArray::number(pointsLength) + '}';
}

// A count of 0 gives a valid empty list, "[]".
QByteArray detail(qint64 id, int count)
{
    QByteArrayList points;
    for (int n = 1; n <= count; ++n)
        points << point(id, n);
    return '[' + points.join(',') + ']';
}

// Takes whole replies rather than bodies, so either endpoint can also be slow, fail or stay
// silent. Calling it again for the same work replaces both.
void serve(FakeWeb &web, qint64 id, const FakeWeb::Reply &liteReply, const FakeWeb::Reply &detailReply)
{
    web.on(litePath(id), liteReply);
    web.on(detailPath(id), detailReply);
}

} // namespace AnitabiBodies
