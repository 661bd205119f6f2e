#pragma once
#include "anime/anitabiwork.h"
#include "export/planexport.h"
#include "platform/geo.h"

#include <QDate>

#include <optional>

// One stop as the booklet and the map files tell it.
struct PlanDocumentStop {
    PilgrimageStop stop;
    std::optional<QString> originalName; // the landmark's own name, where it differs
    std::optional<QString> sceneLabel;   // "第 3 集 · 12:34"
    std::optional<QUrl> still;           // at the size shown full width on a phone
};

// A plan with what its work's landmarks say of each stop: what the booklet
// and the map files are made from.
struct PlanDocument {
    qint64 workId = 0;
    QString title;
    std::optional<QString> originalTitle;
    std::optional<QString> region;
    QDate made;
    QList<PlanDocumentStop> stops;
    QList<std::optional<PilgrimageWalkEstimate>> legEstimates; // one per leg, where known
    QUrl workLink;

    // The stops' landmarks are looked up in `work` by ID; without the work (or
    // a landmark gone from it) a stop has its name and place only.
    static PlanDocument of(qint64 workId, const PlanOutline &plan, const std::optional<AnitabiWork> &work,
                           QDate made);

    // "全程约 4.2 公里 · 约 1 小时 10 分钟" when every leg is estimated, else the
    // straight lines summed: "全程约 3.1 公里（直线距离）"; empty below two stops.
    QString walkLine() const;
    // The walk on from the stop at `index`: "步行 850 米 · 约 11 分钟", else
    // "直线 850 米", or "与下一站坐标相同"; empty for the last stop.
    QString legLine(qsizetype index) const;
    // The way from the stop at `index` to the next: the walked path where
    // estimated, else the straight line.
    QList<Geo::Coordinate> legPath(qsizetype index) const;
    // Every stop and every point of the ways between, for fitting a map.
    QList<Geo::Coordinate> everyPlace() const;
};
