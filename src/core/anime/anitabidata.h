#pragma once
#include "anime/anitabidocuments.h"
#include "anime/anitabierror.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/resources.h"
#include "platform/sharedtask.h"

#include <QHash>
#include <QObject>
#include <QPointer>

// Delivers one anime work with its landmarks: live from the Anitabi public API
// (summary and landmark list at once), kept 30 minutes, one shared fetch per
// work, with the packaged snapshot as fallback. GUI thread only.
class AnitabiData : public QObject {
    Q_OBJECT
public:
    using Works = QHash<qint64, AnitabiWork>;

    struct Dependencies {
        Endpoints endpoints = Endpoints::defaults();
        const Clock *clock = &Clock::system();
        const Works *bundledWorks = &AnitabiData::bundledWorks();
        int requestTimeoutMs = 8000;
    };

    // Absent error: the caller was cancelled (never shown to the user).
    struct Failure {
        std::optional<AnitabiError> error;
        bool isCancelled() const { return !error; }
        friend bool operator==(const Failure &, const Failure &) = default;
    };
    using Result = std::expected<AnitabiWork, Failure>;

    // The outcome of one request to one endpoint.
    template<typename Document>
    struct EndpointResult {
        enum Kind { Value, Missing, Failed } kind = Failed;
        std::optional<Document> document;
    };

    static constexpr qint64 lifetimeSeconds = 1800;

    explicit AnitabiData(Dependencies dependencies, QObject *parent = nullptr);

    // The work, from the cache unless `refresh`, else from the service.
    QCoro::Task<Result> load(qint64 id, bool refresh, CancelToken token);

    // The packaged work, at once.
    std::optional<AnitabiWork> bundled(qint64 id) const;
    // Packaged works of the app, built once.
    static const Works &bundledWorks();
    // Works of a snapshot document; empty when it is unreadable.
    static Works worksFromSnapshot(const QByteArray &bytes, const QString &imageHost);

private:
    using Outcome = std::expected<AnitabiWork, AnitabiError>;

    static QCoro::Task<Outcome> fetchWork(QPointer<AnitabiData> self, Dependencies deps, qint64 id);
    static QCoro::Task<Outcome> online(Dependencies deps, qint64 id);
    static QCoro::Task<EndpointResult<QJsonValue>> fetch(Dependencies deps, qint64 id, QString path);
    void finish(qint64 id, const Outcome &outcome);

    Dependencies m_deps;
    QHash<qint64, AnitabiWork> m_cache;
    QHash<qint64, SharedTask<Outcome>> m_pending;
};
