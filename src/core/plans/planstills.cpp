/*
 * Writes and reads back the names under which stills are held for planned stops.
 */
#include "plans/planstills.h"
#include "plans/pilgrimageitineraries.h"

namespace {
const QString prefix = QStringLiteral("plan:");
}

namespace PlanStills {

QString holder(qint64 workID, const QString &stopID)
{
    return prefix + QString::number(workID) + u'/' + stopID;
}

bool held(const PilgrimageItineraries &plans, const QString &holder)
{
    if (!holder.startsWith(prefix))
        return false;
    // The first slash ends the number, so a stop ID may itself contain slashes: "plan:12/a/b" is
    // work 12, stop "a/b".
    const qsizetype slash = holder.indexOf(u'/', prefix.size());
    if (slash < 0)
        return false;
    bool ok = false;
    const qint64 workID = QStringView(holder).mid(prefix.size(), slash - prefix.size()).toLongLong(&ok);
    return ok && plans.contains(holder.mid(slash + 1), workID);
}

}
