#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Bodies in the format of the Bangumi search API (POST /v0/search/subjects).
namespace BangumiBodies {

struct Subject {
    qint64 id;
    int type; // 2 = anime, 6 = real
    QString name;
    std::optional<QString> name_cn;
};

// A 200 answer with the subjects in order, each with the API's other members.
QByteArray search(const QList<Subject> &subjects);

} // namespace BangumiBodies
