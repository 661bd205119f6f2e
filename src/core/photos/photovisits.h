#pragma once
#include "photos/photovisit.h"
#include "platform/storeddocument.h"

#include <QList>
#include <QObject>

// The user's imported photos and the landmarks they show, kept in the
// key-value store as one document written at every change, and the distance
// within which a photo matches a landmark. A change (these visits, this
// assignment, this removal) is applied to the visits as the file holds them,
// so another kelvo's are kept, and are read when it saves them. A change that
// cannot be written does not take effect. GUI thread only.
//
// Always: every visit valid, no path twice.
class PhotoVisits : public QObject {
    Q_OBJECT
    // The last change could not be saved; cleared by the next change that is saved.
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY saveFailedChanged)
public:
    static constexpr QLatin1StringView storageKey{"kelvo.photo-visits"};
    // Where a stored value that cannot be read is kept before it is replaced.
    static constexpr QLatin1StringView radiusKey{"kelvo.photo-match-radius"};
    static constexpr int defaultRadius = 50;
    static const QList<int> &radiusChoices(); // metres

    // Reads what is stored; writes nothing.
    explicit PhotoVisits(KeyValueStore &store, QObject *parent = nullptr);

    const QList<PhotoVisit> &visits() const { return m_stored.document(); }
    std::optional<PhotoVisit> visit(const QString &path) const;
    // Photos at no landmark: near none, without a place, or their match taken away.
    QList<PhotoVisit> unmatched() const;

    // Adds visits or replaces those of the same paths, in one write.
    bool store(const QList<PhotoVisit> &visits);
    // By hand: to a landmark, or to none (a wrong match taken away).
    bool assign(const QString &path, const std::optional<LandmarkKey> &landmark);
    bool remove(const QString &path);

    int matchRadius() const { return m_radius; }
    // One of radiusChoices().
    bool setMatchRadius(int meters);

    bool saveFailed() const { return m_saveFailed; }

    // The stored document: compact JSON of {"photos": [visit, ...]}; absent
    // when the bytes are not that shape.
    static std::optional<QList<PhotoVisit>> decode(const QByteArray &json);
    static QByteArray encode(const QList<PhotoVisit> &visits);

signals:
    void changed();
    void matchRadiusChanged();
    void saveFailedChanged();

private:
    static std::optional<QList<PhotoVisit>> decodeStored(const QJsonValue &stored);
    static QJsonValue encodeStored(const QList<PhotoVisit> &visits);
    bool save(StoredDocument<QList<PhotoVisit>>::Change change);
    void reload();
    void setSaveFailed(bool failed);
    static qsizetype indexOf(const QList<PhotoVisit> &visits, const QString &path);

    StoredDocument<QList<PhotoVisit>> m_stored;
    int m_radius = defaultRadius;
    bool m_saveFailed = false;
};
