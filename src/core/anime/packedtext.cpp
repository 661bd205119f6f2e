/*
 * Writes length-prefixed texts into a byte table and decodes a span of it.
 */
#include "anime/packedtext.h"

namespace PackedText {

quint32 append(QByteArray &table, QByteArrayView utf8)
{
    const auto start = quint32(table.size());
    auto length = quint32(utf8.size());
    // Seven bits go out per byte, lowest first, with the high bit set while more follow: 300
    // becomes 0xAC 0x02. An empty text still gets its zero byte.
    do {
        const auto low = char(length & 0x7f);
        length >>= 7;
        table.append(length ? char(low | 0x80) : low);
    } while (length);
    table.append(utf8);
    return start;
}

QString text(QByteArrayView table, Span span)
{
    return QString::fromUtf8(table.sliced(span.start, span.length));
}

} // namespace PackedText
