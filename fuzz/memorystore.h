#pragma once
// A key-value store that holds its values in memory, for the fuzz targets of
// the stores built on it.
#include "platform/keyvaluestore.h"

#include <QHash>

class MemoryStore final : public KeyValueStore {
public:
    QJsonValue value(const QString &key) const override
    {
        return values.value(key, QJsonValue(QJsonValue::Undefined));
    }
    bool setValue(const QString &key, const QJsonValue &value) override
    {
        values.insert(key, value);
        return true;
    }
    bool remove(const QString &key) override
    {
        values.remove(key);
        return true;
    }
    bool setAside(const QString &key, const QJsonValue &value) override
    {
        values.insert(key + QStringLiteral(".unreadable"), value);
        return true;
    }
    QHash<QString, QJsonValue> values;
};
