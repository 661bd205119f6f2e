#include "text/displaytext.h"

#include <charconv>
#include <cmath>

namespace DisplayText {

QString joinParts(const QStringList &parts)
{
    QStringList present;
    for (const QString &p : parts)
        if (!p.isEmpty())
            present.append(p);
    return present.join(separator);
}

QString real(double value)
{
    // Plain digits from 1e-4 up to 2^53, exponent form outside: 0.0001, 1e-05, 1e+16.
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 9007199254740992.0);
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      plain ? std::chars_format::fixed
                                            : std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString distance(double meters)
{
    // 2550 m is "2.6 公里" though 2.55 has no exact binary form.
    return meters < 1000 ? QString::asprintf("%.0f 米", meters)
                         : QString::asprintf("%.1f 公里", std::round(meters / 100) / 10);
}

QString duration(double seconds)
{
    const double minutes = std::ceil(seconds / 60);
    if (minutes < 60)
        return QString::asprintf("约 %.0f 分钟", minutes);
    const double hours = std::floor(minutes / 60), rest = minutes - hours * 60;
    return rest == 0 ? QString::asprintf("约 %.0f 小时", hours)
                     : QString::asprintf("约 %.0f 小时 %.0f 分钟", hours, rest);
}

QString coordinate(double latitude, double longitude)
{
    return QString::asprintf("%.5f, %.5f", latitude, longitude);
}

QString oneLine(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool space = false;
    for (const QChar c : text) {
        // ZERO WIDTH SPACE, NON-JOINER, JOINER, WORD JOINER, BYTE ORDER MARK
        if (c == u'\u200B' || c == u'\u200C' || c == u'\u200D' || c == u'\u2060' || c == u'\uFEFF')
            continue;
        if (c.isSpace()) {
            space = !out.isEmpty();
            continue;
        }
        if (space)
            out.append(u' ');
        space = false;
        out.append(c);
    }
    return out;
}

} // namespace DisplayText
