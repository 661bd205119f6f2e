#pragma once
#include <QString>
#include <QUrl>
#include <optional>

// One landmark of a work: a real place where a scene was drawn.
struct AnitabiPoint {
    // The name of a landmark that has a place but no name.
    static constexpr QStringView unnamed = u"未命名地标";

    QString id;   // unique within its work
    QString name; // Chinese name, else the name, else `unnamed`
    std::optional<QString> originalName; // only when it differs from name
    std::optional<double> latitude;      // present exactly when longitude is
    std::optional<double> longitude;
    std::optional<QString> episode; // a number ("3", "12.5") or a name ("OP")
    std::optional<qint64> seconds; // into the episode, at least 0
    std::optional<QUrl> imageURL;  // already the thumbnail form
    std::optional<QString> origin;
    std::optional<QUrl> originURL;

    // "mm:ss", with "h:" in front from one hour on.
    std::optional<QString> timecode() const;
    // "第 3 集 · 12:34", a named episode as it is ("OP · 12:34"); absent
    // without episode and time.
    std::optional<QString> sceneLabel() const;
    // `key` is already a SearchText key and not empty.
    bool matchesSearch(const QString &key) const;

    friend bool operator==(const AnitabiPoint &, const AnitabiPoint &) = default;
};
size_t qHash(const AnitabiPoint &point, size_t seed = 0);
