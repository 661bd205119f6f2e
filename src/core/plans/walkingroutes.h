#pragma once
#include "plans/pilgrimagestop.h"
#include "plans/walkingestimate.h"
#include "platform/canceltoken.h"
#include "platform/clock.h"
#include "platform/endpoints.h"
#include "platform/http.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <expected>

class QTimer;

using WalkEstimateResult = std::expected<PilgrimageWalkEstimate, WalkFailure>;

// Walking seconds between every two of n coordinates, row = from, column = to;
// absent where the service knows no walk.
struct WalkTable {
    qsizetype size = 0;
    QList<std::optional<double>> seconds; // size * size
    std::optional<double> at(qsizetype from, qsizetype to) const { return seconds[from * size + to]; }
};
using WalkTableResult = std::expected<WalkTable, WalkFailure>;

// Walking estimates, with the walked path, from the OSRM foot profile. The
// public server takes about one request a second, so requests wait in line and
// start at least `minInterval` apart on `clock`, in the order they were made.
// Nothing is cached. GUI thread only; outlives every request made of it.
class WalkingRoutes : public QObject {
    Q_OBJECT
public:
    // A route with its full walking line is well under 4 MiB; a slow but honest
    // server answers well within 30 s.
    static constexpr RequestLimits defaultLimits{.ceiling = std::chrono::seconds(30), .maxBytes = 4 * 1024 * 1024};

    explicit WalkingRoutes(Endpoints endpoints = Endpoints::defaults(), const Clock &clock = Clock::system(),
                           std::chrono::milliseconds minInterval = std::chrono::seconds(1),
                           RequestLimits limits = defaultLimits, QObject *parent = nullptr);

    // Any answer other than a usable route is a bad server response. Cancelled
    // before its turn, a request leaves the line and sends nothing; cancelled
    // while the answer is awaited, the request is aborted.
    QCoro::Task<WalkEstimateResult> request(PilgrimageLeg leg, CancelToken token);

    // The walking times between every two of `places` in one request of the
    // table service, waiting in the same line; more places than the service
    // takes (100) fail without a request.
    QCoro::Task<WalkTableResult> table(QList<Geo::Coordinate> places, CancelToken token);

    static constexpr qsizetype maxTablePlaces = 100;

    // "/routed-foot/route/v1/foot/139.5,35.0;139.75,35.25": longitude first.
    static QString path(const PilgrimageLeg &leg);
    static QString tablePath(const QList<Geo::Coordinate> &places);
    // A status and body as OSRM sends them: 200, "code" "Ok", and a first route
    // with a finite distance and duration above 0. Its GeoJSON line becomes the
    // path when every point of it is a valid coordinate; otherwise the path is empty.
    // A 400 names its reason in "code"; 429 and 5xx say the service is busy.
    static WalkEstimateResult read(int status, const QByteArray &body);
    // 200, "code" "Ok" and "durations" of `size` rows of `size` entries, each a
    // finite number of at least 0 or null; failures as for read().
    static WalkTableResult readTable(int status, const QByteArray &body, qsizetype size);

private:
    // Waits until this request is first in line and its start is due; false
    // when cancelled meanwhile.
    QCoro::Task<bool> awaitTurn(CancelToken token);
    // The JSON request of `path` in its turn, its answer (any status) read by
    // `read`, which gives a std::expected<T, WalkFailure>.
    template<typename Read>
    QCoro::Task<std::invoke_result_t<const Read &, const HttpResponse &>>
    inTurn(QString path, QList<QPair<QString, QString>> query, Read read, CancelToken token);
    void wakeFirst();

    Endpoints m_endpoints;
    const Clock &m_clock;
    std::chrono::milliseconds m_minInterval;
    RequestLimits m_limits;
    // One timer per waiting request, first in line first; firing wakes it.
    QList<QTimer *> m_line;
    QDateTime m_nextStart;
};
