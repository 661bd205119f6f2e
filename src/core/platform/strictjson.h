#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QUrl>

#include <optional>

// Strict reading of packaged and stored JSON: every required key present with a
// value of its type. The first fault clears `ok`; callers discard the whole value.
class StrictJson {
public:
    bool ok = true;

    QString text(const QJsonObject &o, QLatin1StringView key);
    double real(const QJsonObject &o, QLatin1StringView key);
    qint64 integer(const QJsonObject &o, QLatin1StringView key);
    QUrl url(const QJsonObject &o, QLatin1StringView key);
    QJsonObject object(const QJsonObject &o, QLatin1StringView key);
    QJsonArray array(const QJsonObject &o, QLatin1StringView key);
    QStringList texts(const QJsonObject &o, QLatin1StringView key);

    // Absent when the key is missing or null; a value of the wrong type fails.
    std::optional<QString> optionalText(const QJsonObject &o, QLatin1StringView key);
    std::optional<qint64> optionalInteger(const QJsonObject &o, QLatin1StringView key);
    std::optional<QUrl> optionalUrl(const QJsonObject &o, QLatin1StringView key);

    // An array of objects, each read by `read(StrictJson&, const QJsonObject&)`.
    template<typename T, typename Read>
    QList<T> objects(const QJsonObject &o, QLatin1StringView key, Read read)
    {
        QList<T> out;
        for (const QJsonValue &v : array(o, key)) {
            if (!v.isObject()) {
                ok = false;
                return {};
            }
            out.append(read(*this, v.toObject()));
        }
        return out;
    }

    // An object whose members are values read by `read`.
    template<typename T, typename Read>
    QMap<QString, T> objectMap(const QJsonObject &o, QLatin1StringView key, Read read)
    {
        QMap<QString, T> out;
        const QJsonObject members = object(o, key);
        for (auto it = members.begin(); it != members.end(); ++it) {
            if (!it->isObject()) {
                ok = false;
                return {};
            }
            out.insert(it.key(), read(*this, it->toObject()));
        }
        return out;
    }

    static bool isInteger(const QJsonValue &v);
    static std::optional<QUrl> parseUrl(const QString &text);

private:
    QJsonValue required(const QJsonObject &o, QLatin1StringView key);
    bool fail();
};

// Writers leave absent optionals out.
void putOptional(QJsonObject &o, QLatin1StringView key, const std::optional<QString> &value);
void putOptional(QJsonObject &o, QLatin1StringView key, const std::optional<QUrl> &value);
