#include "platform/settingsformat.h"

#include <QIODevice>
#include <QJsonDocument>

namespace {

// An unreadable file reads as empty rather than failing: Qt keeps the first
// error of a QSettings for good, which would hide whether later writes worked.
// SettingsStore sets such a file aside before it is replaced.
bool readDevice(QIODevice &device, QSettings::SettingsMap &map)
{
    if (device.size() > SettingsFormat::maxBytes)
        return true;
    const auto document = SettingsFormat::read(device.readAll());
    if (!document)
        return true;
    for (auto it = document->begin(); it != document->end(); ++it)
        map.insert(it.key(), QVariant(QJsonValue(it.value())));
    return true;
}

bool writeDevice(QIODevice &device, const QSettings::SettingsMap &map)
{
    QJsonObject document;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        document.insert(it.key(), it->toJsonValue());
    const QByteArray bytes = QJsonDocument(document).toJson(QJsonDocument::Indented);
    // Never write what the next start could not read.
    if (bytes.size() > SettingsFormat::maxBytes || !SettingsFormat::withinDepth(bytes))
        return false;
    return device.write(bytes) == bytes.size();
}

} // namespace

QSettings::Format SettingsFormat::format()
{
    static const QSettings::Format registered =
        QSettings::registerFormat(QStringLiteral("json"), readDevice, writeDevice, Qt::CaseSensitive);
    return registered;
}

std::optional<QJsonObject> SettingsFormat::read(QByteArrayView bytes)
{
    if (bytes.size() > maxBytes || !withinDepth(bytes))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

bool SettingsFormat::withinDepth(QByteArrayView json, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : json) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}
