#pragma once
#include "anime/anitabipoint.h"
#include "platform/endpoints.h"

#include <QDateTime>
#include <QList>

// An anime work with its landmarks, as Anitabi publishes it.
struct AnitabiWork {
    enum class Source { Live, Bundled };

    qint64 id = 0; // the Bangumi subject ID that was asked for
    QString title; // `fallbackTitle` without a summary naming the work
    std::optional<QString> originalTitle; // only when it differs from title
    std::optional<QString> city;
    QList<AnitabiPoint> points; // never empty
    std::optional<qint64> reportedPointCount;
    std::optional<QDateTime> updatedAt;
    Source source = Source::Live;
    std::optional<QDateTime> fetchedAt;
    bool isPartial = true; // the list is not known to be complete

    // "Bangumi #1424".
    static QString fallbackTitle(qint64 subjectID);
    // The work, or one landmark of it, on the Anitabi web map.
    static QUrl mapURL(qint64 subjectID, const std::optional<QString> &pointID = std::nullopt,
                       const QUrl &web = Endpoints::defaults().anitabiWeb);
    // The licence deed (CC BY-NC-SA 4.0, Simplified Chinese) of Anitabi's data.
    static QUrl licenseURL(const QUrl &site = Endpoints::defaults().creativeCommons);

    friend bool operator==(const AnitabiWork &, const AnitabiWork &) = default;
};
size_t qHash(const AnitabiWork &work, size_t seed = 0);
