// The packing checklist store over a stored value of any shape: the input as a
// JSON document, and as a text. Whatever it keeps must answer and save without
// fault.
#include "packing/packingchecklist.h"
#include "platform/keyvaluestore.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>

namespace {

// A store that holds one value in memory.
class MemoryStore final : public KeyValueStore {
public:
    explicit MemoryStore(QJsonValue stored) : m_stored(std::move(stored)) {}
    QJsonValue value(const QString &key) const override
    {
        return key == PackingChecklistStore::storageKey ? m_stored : QJsonValue(QJsonValue::Undefined);
    }
    bool setValue(const QString &key, const QJsonValue &value) override
    {
        if (key == PackingChecklistStore::storageKey)
            m_stored = value;
        return true;
    }
    bool remove(const QString &) override { return true; }
    bool setAside(const QString &, const QJsonValue &) override { return true; }

private:
    QJsonValue m_stored;
};

void exercise(const QJsonValue &stored)
{
    MemoryStore store(stored);
    PackingChecklistStore checklist(store);
    const PackingChecklistScope scope{QStringLiteral("kyoto"), 4};
    (void)checklist.isComplete(QStringLiteral("雨伞"), PackingChecklistCategory::Items, scope);
    if (!checklist.setComplete(true, QStringLiteral("雨伞"), PackingChecklistCategory::Items, scope)
        || !checklist.hasProgress(scope))
        __builtin_trap();
    // What was saved reads back the same.
    PackingChecklistStore reread(store);
    if (!reread.isComplete(QStringLiteral("雨伞"), PackingChecklistCategory::Items, scope))
        __builtin_trap();
    checklist.resetProgress(scope);
    if (checklist.hasProgress(scope))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    exercise(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
    exercise(QJsonValue(QString::fromUtf8(bytes)));
    return 0;
}
