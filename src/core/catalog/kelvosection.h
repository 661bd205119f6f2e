#pragma once
#include <QList>
#include <QString>
#include <optional>

// The sidebar sections, in sidebar order. The title is the raw value.
enum class KelvoSection { Explore, Pilgrimage, Packing };

namespace Sections {
inline const QList<KelvoSection> all{KelvoSection::Explore, KelvoSection::Pilgrimage,
                                     KelvoSection::Packing};
QString title(KelvoSection section);
QString symbol(KelvoSection section);
// Only an exact title makes a section.
std::optional<KelvoSection> fromTitle(const QString &title);
}
