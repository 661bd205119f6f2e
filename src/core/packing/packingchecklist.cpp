#include "packing/packingchecklist.h"
#include "platform/keyvaluestore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

size_t qHash(const PackingChecklistScope &scope, size_t seed)
{
    return qHashMulti(seed, scope.cityID, scope.month);
}

namespace {

// The texts of an array of texts; absent for anything else.
std::optional<QSet<QString>> textSet(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QSet<QString> set;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        set.insert(element.toString());
    }
    return set;
}

// Ascending by the code points of the canonically composed texts.
QStringList sorted(const QSet<QString> &set)
{
    QList<std::pair<QList<uint>, QString>> keyed;
    keyed.reserve(set.size());
    for (const QString &text : set)
        keyed.append({text.normalized(QString::NormalizationForm_C).toUcs4(), text});
    std::sort(keyed.begin(), keyed.end());
    QStringList out;
    out.reserve(keyed.size());
    for (const auto &entry : keyed)
        out.append(entry.second);
    return out;
}

} // namespace

std::optional<PackingChecklistStore::Checkmarks> PackingChecklistStore::decodeStored(const QJsonValue &stored)
{
    // Entries of any other shape are left out.
    Checkmarks checkmarks;
    const QJsonObject entries = stored.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        auto items = textSet(it.value());
        if (items && !items->isEmpty())
            checkmarks.insert(it.key(), std::move(*items));
    }
    return checkmarks;
}

QJsonValue PackingChecklistStore::encodeStored(const Checkmarks &checkmarks)
{
    QJsonObject document;
    for (auto it = checkmarks.cbegin(); it != checkmarks.cend(); ++it)
        if (!it->isEmpty())
            document.insert(it.key(), QJsonArray::fromStringList(sorted(it.value())));
    return document;
}

PackingChecklistStore::PackingChecklistStore(KeyValueStore &defaults, QObject *parent)
    : QObject(parent), m_stored(defaults, QString(storageKey), &decodeStored, &encodeStored)
{
    connect(&defaults, &KeyValueStore::changedElsewhere, this, &PackingChecklistStore::reload);
}

void PackingChecklistStore::reload()
{
    if (m_stored.reload())
        emit changed();
}

QString PackingChecklistStore::itemKey(const QString &name, PackingChecklistCategory category)
{
    return (category == PackingChecklistCategory::Clothing ? u"clothing:"_qs : u"items:"_qs) + name;
}

bool PackingChecklistStore::isComplete(const QString &name, PackingChecklistCategory category,
                                       const PackingChecklistScope &scope) const
{
    const Checkmarks &checkmarks = m_stored.document();
    const auto it = checkmarks.constFind(scope.key());
    return it != checkmarks.constEnd() && it->contains(itemKey(name, category));
}

bool PackingChecklistStore::setComplete(bool ticked, const QString &name,
                                        PackingChecklistCategory category,
                                        const PackingChecklistScope &scope)
{
    const QString key = itemKey(name, category);
    if (ticked == isComplete(name, category, scope))
        return true; // nothing changes, nothing is written
    return save([scopeKey = scope.key(), key, ticked](Checkmarks &checkmarks) {
        QSet<QString> &items = checkmarks[scopeKey];
        if (ticked)
            items.insert(key);
        else
            items.remove(key);
        if (items.isEmpty())
            checkmarks.remove(scopeKey);
    });
}

bool PackingChecklistStore::hasProgress(const PackingChecklistScope &scope) const
{
    return m_stored.document().contains(scope.key());
}

bool PackingChecklistStore::resetProgress(const PackingChecklistScope &scope)
{
    if (!hasProgress(scope))
        return true;
    return save([scopeKey = scope.key()](Checkmarks &checkmarks) { checkmarks.remove(scopeKey); });
}

bool PackingChecklistStore::save(StoredDocument<Checkmarks>::Change change)
{
    const bool saved = m_stored.apply(std::move(change));
    setWriteFailed(!saved);
    if (saved)
        emit changed();
    return saved;
}

void PackingChecklistStore::setWriteFailed(bool failed)
{
    if (failed == m_writeFailed)
        return;
    m_writeFailed = failed;
    emit writeFailedChanged();
}
