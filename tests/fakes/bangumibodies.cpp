/*
 * Turns a list of subjects into the compact JSON of a Bangumi search answer, filling the members
 * that Subject lacks with fixed values.
 */
#include "bangumibodies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace BangumiBodies {

QByteArray search(const QList<Subject> &subjects)
{
    QJsonArray data;
    for (const Subject &s : subjects) {
        QJsonObject o{{"id", s.id},
                      {"type", s.type},
                      {"name", s.name},
                      {"summary", "…"},
                      {"date", "2015-04-07"},
                      {"platform", "TV"},
                      {"images", QJsonObject{{"small", ""}, {"grid", ""}, {"large", ""},
                                             {"medium", ""}, {"common", ""}}},
                      {"image", ""},
                      {"tags", QJsonArray{}},
                      {"eps", 13},
                      {"nsfw", false}};
        // Without a value the member is left out altogether, whereas an empty string is still
        // written as "".
        if (s.name_cn)
            o.insert("name_cn", *s.name_cn);
        data.append(o);
    }
    // The total is the number of subjects passed in, so the answer always looks like the complete
    // result.
    const QJsonObject body{{"data", data}, {"total", data.size()}, {"limit", 18}, {"offset", 0}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace BangumiBodies
