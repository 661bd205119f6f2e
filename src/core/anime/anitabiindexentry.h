#pragma once
#include "platform/endpoints.h"
#include "platform/resources.h"

#include <QList>
#include <QStringList>
#include <optional>

// One work of the packaged pilgrimage index.
struct AnitabiIndexEntry {
    qint64 id = 0; // Bangumi subject ID
    QString title;
    QString region; // the area where its landmarks lie
    QStringList keywords;
    QStringList cityIds; // catalog cities near its landmarks

    // The work's page on the Bangumi web site.
    QUrl bangumiURL(const QUrl &web = Endpoints::defaults().bangumiWeb) const;

    // A positive subject ID from what the user typed or pasted: a number, a
    // "#" form, or an Anitabi map or Bangumi subject link.
    static std::optional<qint64> subjectID(const QString &text,
                                           const Endpoints &hosts = Endpoints::defaults());

    // Strict: absent when any entry breaks the format.
    static std::optional<QList<AnitabiIndexEntry>> fromJson(const QByteArray &bytes);
    // Empty when the file is missing or broken.
    static QList<AnitabiIndexEntry> load(const Resources &resources);
    // The app's index, loaded once.
    static const QList<AnitabiIndexEntry> &bundled();
    // Per entry the search keys of its title, region and keywords in one text,
    // so that a title query is one substring test per entry.
    static QStringList searchKeys(const QList<AnitabiIndexEntry> &entries);
    // Those of bundled(), made once.
    static const QStringList &bundledSearchKeys();

    friend bool operator==(const AnitabiIndexEntry &, const AnitabiIndexEntry &) = default;
};
size_t qHash(const AnitabiIndexEntry &entry, size_t seed = 0);
