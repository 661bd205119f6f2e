#pragma once
#include "anime/anitabilandmarkpack.h"
#include "export/plandocument.h"
#include "platform/resources.h"
#include "ujiplan.h"

// The plans the export's tests take along: Uji's real landmarks, and the
// names and places that have broken writers.
namespace PlanFixtures {

inline const AnitabiWork &uji()
{
    static const AnitabiWork work = *AnitabiLandmarkPack::load(Resources(QStringLiteral(KELVO_RESOURCES_DIR)))
                                         .work(UjiPlan::workId, u"image.anitabi.cn"_qs);
    return work;
}

inline PlanDocument documentOf(const QList<PilgrimageStop> &stops, const std::optional<AnitabiWork> &work)
{
    PlanOutline outline{work ? work->title : u"测试作品"_qs, stops, {}, AnitabiWork::mapURL(UjiPlan::workId)};
    return PlanDocument::of(UjiPlan::workId, outline, work, QDate(2026, 5, 3));
}

// Ten stops in Uji, the walks of the first four legs estimated with paths.
inline PlanDocument tenStops()
{
    PlanDocument document = documentOf(UjiPlan::stops(uji(), 10), uji());
    for (qsizetype i = 0; i + 1 < document.stops.size(); ++i) {
        if (i >= 4) {
            document.legEstimates.append(std::nullopt);
            continue;
        }
        const PilgrimageStop &from = document.stops[i].stop, &to = document.stops[i + 1].stop;
        const Geo::Coordinate corner{from.latitude, to.longitude};
        document.legEstimates.append(PilgrimageWalkEstimate{
            850.0 + 100 * i, 610.0 + 60 * i, {{from.latitude, from.longitude}, corner, {to.latitude, to.longitude}}});
    }
    return document;
}

// Markup, emoji, control characters, characters a CJK font draws like a
// radical, and a stop ID no file name can be.
inline PlanDocument oddNames()
{
    return documentOf({{u"a/../b"_qs, u"Tom & Jerry <Café> \"小屋\" 🎺\u0001\u001f"_qs, 34.8895, 135.8075},
                       {u"b"_qs, u"黄前久美子的家\n一之坂 子・ 站"_qs, 34.8910, 135.8090},
                       {u"c"_qs, u"\u0007控制字符\u007f与 ]]> 标记"_qs, 34.8920, 135.8060}},
                      std::nullopt);
}

inline PlanDocument onTheAntimeridian()
{
    return documentOf({{u"fiji"_qs, u"塔维乌尼岛日界线"_qs, -16.8, 180.0}}, std::nullopt);
}

inline PlanDocument sixtyStops()
{
    return documentOf(UjiPlan::stops(uji(), 60), uji());
}

// What of a name a reader gives back: no control characters, and no emoji
// (the booklet's font has none); white space, where readers break lines, left out.
inline QString readable(QString name)
{
    name.removeIf([](QChar c) {
        return c.isSpace() || c.isHighSurrogate() || c.isLowSurrogate() || c.category() == QChar::Other_Control;
    });
    return name;
}

}
