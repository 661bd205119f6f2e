#pragma once
#include "anime/anitabiindexentry.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <expected>

class Resources;

// Turns Anitabi's map data (the unpacked "geo2025" folder: manifest.json and
// works/<id>.json) into the packaged landmark pack and the work index. The same
// input gives the same bytes.
namespace AnitabiDataGenerator {

// Hand-written facts of a work kept across runs: its region line and the extra
// keywords (abbreviations, real place names).
struct HandEntry {
    QString region;
    QStringList keywords;
};

// One work as packaged: its summary document and its landmark list, with only
// the fields the app reads.
struct PackedWork {
    qint64 id = 0;
    QJsonObject lite;
    QJsonArray detail;
};

// The pack of these works (sorted by ID, each with a landmark list that
// assembles one landmark per entry), taken from Anitabi on `date`.
QByteArray writePack(const QList<PackedWork> &works, const QDate &date);

struct Output {
    QByteArray pack;  // resources/anitabi-landmarks.bin
    QByteArray index; // resources/anitabi-index.json
    int works = 0;
    int landmarks = 0;
};

// Lines "ID<TAB>city IDs<TAB>region<TAB>keyword…"; '#' starts a comment.
QHash<qint64, HandEntry> readHandEntries(const QByteArray &tsv);

// `resources` holds the city directory, the catalog and the title catalog.
// Stops with a message on input it cannot read.
std::expected<Output, QString> generate(const QString &folder, const Resources &resources,
                                        const QHash<qint64, HandEntry> &hand);

} // namespace AnitabiDataGenerator
