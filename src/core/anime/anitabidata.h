#pragma once
#include "anime/anitabidocuments.h"
#include "anime/anitabierror.h"
#include "anime/anitabilandmarkpack.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/resources.h"
#include "platform/sharedtask.h"

#include <QHash>

#include <functional>
#include <QObject>
#include <QPointer>

// Delivers one anime work with its landmarks: live from the Anitabi public API
// (summary and landmark list at once), kept 30 minutes, one shared fetch per
// work, joined with the packaged landmarks, which also stand in when the
// service cannot be reached. GUI thread only.
class AnitabiData : public QObject {
    Q_OBJECT
public:
    using Packaged = std::function<std::optional<AnitabiWork>(qint64 id, const QString &imageHost)>;

    struct Dependencies {
        Endpoints endpoints = Endpoints::defaults();
        const Clock *clock = &Clock::system();
        // The packaged work of an ID, its stills on the given image host (none
        // elsewhere); by default from the app's pack, opened on the first work asked for.
        Packaged packaged = [](qint64 id, const QString &imageHost) {
            return AnitabiLandmarkPack::shared().work(id, imageHost);
        };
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
    std::optional<AnitabiWork> bundled(qint64 id) const { return packagedWork(m_deps, id); }
    // The works of `pack`, which must outlive the function.
    static Packaged fromPack(const AnitabiLandmarkPack &pack);

private:
    using Outcome = std::expected<AnitabiWork, AnitabiError>;

    static QCoro::Task<Outcome> fetchWork(QPointer<AnitabiData> self, Dependencies deps, qint64 id);
    static QCoro::Task<Outcome> online(Dependencies deps, qint64 id);
    static QCoro::Task<EndpointResult<QJsonValue>> fetch(Dependencies deps, qint64 id, QString path,
                                                         qint64 maxBytes);
    static std::optional<AnitabiWork> packagedWork(const Dependencies &deps, qint64 id);
    void finish(qint64 id, const Outcome &outcome);

    Dependencies m_deps;
    QHash<qint64, AnitabiWork> m_cache;
    QHash<qint64, SharedTask<Outcome>> m_pending;
};
