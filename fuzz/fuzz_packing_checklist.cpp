// The packing checklist store over a stored value of any shape: the input as a
// JSON document turned into a QVariant, and as raw bytes. Whatever it keeps
// must answer and save without fault.
#include "packing/packingchecklist.h"
#include "platform/keyvaluestore.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QVariant>
#include <cstddef>
#include <cstdint>

namespace {

// A store that holds one value in memory.
class MemoryStore final : public KeyValueStore {
public:
    explicit MemoryStore(QVariant stored) : m_stored(std::move(stored)) {}
    QVariant value(const QString &key) const override
    {
        return key == PackingChecklistStore::storageKey ? m_stored : QVariant();
    }
    bool setValue(const QString &key, const QVariant &value) override
    {
        if (key == PackingChecklistStore::storageKey)
            m_stored = value;
        return true;
    }
    bool remove(const QString &) override { return true; }

private:
    QVariant m_stored;
};

void exercise(const QVariant &stored)
{
    MemoryStore store(stored);
    PackingChecklistStore checklist(store);
    const PackingChecklistScope scope{QStringLiteral("kyoto"), 4};
    (void)checklist.isComplete(QStringLiteral("雨伞"), PackingChecklistCategory::Items, scope);
    checklist.setComplete(true, QStringLiteral("雨伞"), PackingChecklistCategory::Items, scope);
    if (!checklist.hasProgress(scope))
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
    exercise(QJsonDocument::fromJson(bytes).toVariant());
    exercise(QVariant(bytes));
    return 0;
}
