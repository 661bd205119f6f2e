// The walking plan store over a stored value of any bytes: the input as the
// stored text, and as a stored value of another shape. Whatever loads keeps the
// store's rules; one change is written and a new store reads it back the same.
#include "plans/pilgrimageitineraries.h"
#include "memorystore.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Work IDs above 0, plans not empty, valid stops, no ID twice in a plan.
void checkRules(const PilgrimageItineraries &store, const QList<qint64> &works)
{
    for (qint64 work : works) {
        const QList<PilgrimageStop> stops = store.stops(work);
        check(work > 0 || stops.isEmpty());
        QSet<QString> ids;
        for (const PilgrimageStop &stop : stops) {
            check(stop.isValid());
            check(!ids.contains(stop.id));
            ids.insert(stop.id);
        }
        check(store.legs(work).size() == qMax<qsizetype>(0, stops.size() - 1));
    }
}

void exercise(const QJsonValue &stored, uint8_t choice)
{
    const QString key = QString(PilgrimageItineraries::storageKey);
    MemoryStore memory;
    memory.values.insert(key, stored);
    PilgrimageItineraries store(memory);
    check(memory.values.size() == 1 && memory.values.value(key) == stored);

    QList<qint64> works{1, 0, -5};
    if (stored.isString())
        if (const auto plans = PilgrimageItineraries::decode(stored.toString().toUtf8()))
            works.append(plans->keys());
    checkRules(store, works);

    // One change to the first work that has a plan, else to work 1.
    qint64 work = 1;
    for (qint64 w : works)
        if (!store.stops(w).isEmpty()) {
            work = w;
            break;
        }
    const QList<PilgrimageStop> before = store.stops(work);
    const QString first = before.isEmpty() ? QStringLiteral("x") : before.first().id;
    switch (choice % 4) {
    case 0: store.add({QStringLiteral("新"), QStringLiteral("新地标"), 35.0, 139.5}, work); break;
    case 1: store.remove(first, work); break;
    case 2: store.move(first, work, PilgrimageItineraries::Movement::Down); break;
    default: store.move(first, work, PilgrimageItineraries::Movement::Up); break;
    }
    checkRules(store, works);

    // Whatever was written reads back as the same plans, with nothing set aside.
    const QJsonValue written = memory.value(key);
    if (written == stored)
        return;
    check(written.isString());
    const auto plans = PilgrimageItineraries::decode(written.toString().toUtf8());
    check(plans.has_value());
    MemoryStore again;
    again.values.insert(key, written);
    PilgrimageItineraries reread(again);
    for (auto it = plans->cbegin(); it != plans->cend(); ++it) {
        check(it.key() > 0 && !it->isEmpty());
        check(reread.stops(it.key()) == *it && store.stops(it.key()) == *it);
    }
    for (qint64 w : works)
        check(reread.stops(w) == store.stops(w));
    reread.add({QStringLiteral("新2"), QStringLiteral("地标"), -1.5, 2.25}, 1);
    check(again.values.size() == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const uint8_t choice = size > 0 ? data[size - 1] : 0;
    exercise(QJsonValue(QString::fromUtf8(bytes)), choice);
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    exercise(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), choice);
    return 0;
}
