#include "platform/strictjson.h"

#include <cmath>

bool StrictJson::fail()
{
    ok = false;
    return false;
}

QJsonValue StrictJson::required(const QJsonObject &o, QLatin1StringView key)
{
    const auto it = o.constFind(key);
    if (it == o.constEnd() || it->isNull() || it->isUndefined()) {
        fail();
        return {};
    }
    return *it;
}

bool StrictJson::isInteger(const QJsonValue &v)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // 2^63 itself is out of range; every double below it in magnitude fits.
    return std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0
        && d < 9223372036854775808.0;
}

std::optional<QUrl> StrictJson::parseUrl(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Kept in the form it is written back in, and only when that form reads back
    // as itself: "#a#b" is written "#a%23b", which QUrl holds as another URL, so
    // a stored destination would change across a restart.
    const QUrl read(text, QUrl::StrictMode);
    if (!read.isValid())
        return std::nullopt;
    const QUrl written(read.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    if (!written.isValid() || QUrl(written.toString(QUrl::FullyEncoded), QUrl::StrictMode) != written)
        return std::nullopt;
    return written;
}

QString StrictJson::text(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = required(o, key);
    if (!v.isString()) {
        fail();
        return {};
    }
    return v.toString();
}

double StrictJson::real(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = required(o, key);
    if (!v.isDouble()) {
        fail();
        return 0;
    }
    return v.toDouble();
}

qint64 StrictJson::integer(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = required(o, key);
    if (!isInteger(v)) {
        fail();
        return 0;
    }
    return qint64(v.toDouble());
}

QUrl StrictJson::url(const QJsonObject &o, QLatin1StringView key)
{
    const auto parsed = parseUrl(text(o, key));
    if (!parsed) {
        fail();
        return {};
    }
    return *parsed;
}

QJsonObject StrictJson::object(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = required(o, key);
    if (!v.isObject()) {
        fail();
        return {};
    }
    return v.toObject();
}

QJsonArray StrictJson::array(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = required(o, key);
    if (!v.isArray()) {
        fail();
        return {};
    }
    return v.toArray();
}

QStringList StrictJson::texts(const QJsonObject &o, QLatin1StringView key)
{
    QStringList out;
    for (const QJsonValue &v : array(o, key)) {
        if (!v.isString()) {
            fail();
            return {};
        }
        out.append(v.toString());
    }
    return out;
}

std::optional<QString> StrictJson::optionalText(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isString()) {
        fail();
        return std::nullopt;
    }
    return v.toString();
}

std::optional<qint64> StrictJson::optionalInteger(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!isInteger(v)) {
        fail();
        return std::nullopt;
    }
    return qint64(v.toDouble());
}

std::optional<QUrl> StrictJson::optionalUrl(const QJsonObject &o, QLatin1StringView key)
{
    const auto text = optionalText(o, key);
    if (!text)
        return std::nullopt;
    auto parsed = parseUrl(*text);
    if (!parsed)
        fail();
    return parsed;
}

void putOptional(QJsonObject &o, QLatin1StringView key, const std::optional<QString> &value)
{
    if (value)
        o.insert(key, *value);
}

void putOptional(QJsonObject &o, QLatin1StringView key, const std::optional<QUrl> &value)
{
    if (value)
        o.insert(key, value->toString(QUrl::FullyEncoded));
}
