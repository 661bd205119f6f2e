/*
 * Makes texts and numbers fit to stand in XML, one by filtering characters, the other by writing
 * out any exponent.
 */
#include "export/exportxml.h"
#include "text/displaytext.h"

#include <charconv>

namespace ExportXml {

QString xmlText(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    // A valid surrogate pair is kept whole; a lone half falls in the gap from 0xD800 to 0xDFFF
    // below and is dropped, as are 0xFFFE and 0xFFFF.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += c;
            kept += text[++i];
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u < 0xD800)
                             || (u >= 0xE000 && u <= 0xFFFD);
        if (allowed)
            kept += c;
    }
    return kept;
}

QString decimal(double value)
{
    const QString text = DisplayText::real(value);
    if (!text.contains(u'e'))
        return text;
    // to_chars writes no terminating zero, so the string's length comes from result.ptr.
    char buffer[400]; // room for the longest such form of a value up to 180
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

}
