#include "text/citysearchkey.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace CitySearchKey {

QString of(const QString &trimmedQuery)
{
    // Full-width and half-width forms become their plain forms; nothing else is
    // normalised, so "Pâris" keeps its circumflex.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfkc = icu::Normalizer2::getNFKCInstance(status);
    QString widthFolded;
    widthFolded.reserve(trimmedQuery.size());
    for (const QChar c : trimmedQuery) {
        const char16_t u = c.unicode();
        if (U_SUCCESS(status) && (u == 0x3000 || (u >= 0xFF00 && u <= 0xFFEF))) {
            const icu::UnicodeString plain = nfkc->normalize(icu::UnicodeString(UChar(u)), status);
            widthFolded.append(QString(reinterpret_cast<const QChar *>(plain.getBuffer()), plain.length()));
        } else {
            widthFolded.append(c);
        }
    }
    return widthFolded.toCaseFolded();
}

} // namespace CitySearchKey
