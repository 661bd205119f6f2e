#include "packing/packingchecklist.h"
#include "platform/keyvaluestore.h"

#include <QVariantMap>
#include <algorithm>

size_t qHash(const PackingChecklistScope &scope, size_t seed)
{
    return qHashMulti(seed, scope.cityID, scope.month);
}

namespace {

// The texts of an array of texts; absent for anything else.
std::optional<QSet<QString>> textSet(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList) {
        const QStringList list = value.toStringList();
        return QSet<QString>(list.cbegin(), list.cend());
    }
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QSet<QString> set;
    for (const QVariant &element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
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

PackingChecklistStore::PackingChecklistStore(KeyValueStore &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    const QVariant stored = m_defaults.value(QString(storageKey));
    if (stored.typeId() != QMetaType::QVariantMap && stored.typeId() != QMetaType::QVariantHash)
        return;
    const QVariantMap entries = stored.toMap();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        auto items = textSet(it.value());
        if (items && !items->isEmpty())
            m_checkmarks.insert(it.key(), std::move(*items));
    }
}

QString PackingChecklistStore::itemKey(const QString &name, PackingChecklistCategory category)
{
    return (category == PackingChecklistCategory::Clothing ? u"clothing:"_qs : u"items:"_qs) + name;
}

bool PackingChecklistStore::isComplete(const QString &name, PackingChecklistCategory category,
                                       const PackingChecklistScope &scope) const
{
    const auto it = m_checkmarks.constFind(scope.key());
    return it != m_checkmarks.constEnd() && it->contains(itemKey(name, category));
}

void PackingChecklistStore::setComplete(bool ticked, const QString &name,
                                        PackingChecklistCategory category,
                                        const PackingChecklistScope &scope)
{
    const QString scopeKey = scope.key();
    QSet<QString> items = m_checkmarks.value(scopeKey);
    const QString key = itemKey(name, category);
    if (ticked == items.contains(key))
        return; // nothing changes, nothing is written
    if (ticked)
        items.insert(key);
    else
        items.remove(key);
    if (items.isEmpty())
        m_checkmarks.remove(scopeKey);
    else
        m_checkmarks.insert(scopeKey, items);
    save();
}

bool PackingChecklistStore::hasProgress(const PackingChecklistScope &scope) const
{
    return m_checkmarks.contains(scope.key());
}

void PackingChecklistStore::resetProgress(const PackingChecklistScope &scope)
{
    if (!hasProgress(scope))
        return;
    m_checkmarks.remove(scope.key());
    save();
}

void PackingChecklistStore::save()
{
    QVariantMap document;
    for (auto it = m_checkmarks.cbegin(); it != m_checkmarks.cend(); ++it)
        document.insert(it.key(), sorted(it.value()));
    m_defaults.setValue(QString(storageKey), document);
    emit changed();
}
