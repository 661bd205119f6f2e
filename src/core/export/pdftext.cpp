/*
 * Corrects, within the bytes of a finished PDF, which characters its glyphs stand for. It looks
 * for character maps in plain text, finds their range blocks and overwrites the four hex digits of
 * a code where `meant` gives another. No byte is added or removed, so positions found earlier in
 * the search hold after a change.
 */
#include "export/pdftext.h"

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "<XXXX>" at `at`: its value, else -1.
int hexCode(const QByteArray &pdf, qsizetype at)
{
    // The six bytes must lie within the data and have both brackets in place; "<9EC4>" gives
    // 0x9EC4.
    if (at + 6 > pdf.size() || pdf[at] != '<' || pdf[at + 5] != '>')
        return -1;
    int value = 0;
    for (int i = 1; i <= 4; ++i) {
        const int digit = hexValue(pdf[at + i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

void writeHex(QByteArray &pdf, qsizetype at, char16_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    // Fills in the digits from the last to the first and leaves the brackets alone.
    for (int i = 4; i >= 1; --i, value >>= 4)
        pdf[at + i] = digits[value & 0xF];
}

// One "beginbfrange ... endbfrange" block between `from` and `to`: lines of
// "<cid> <cid> <code>" or "<cid> <cid> [<code> ...]".
void repairRanges(QByteArray &pdf, qsizetype from, qsizetype to, const std::function<char16_t(char16_t)> &meant)
{
    qsizetype at = from;
    while (at < to) {
        // Works line by line; a block whose last line has no line break ends at `to`.
        const qsizetype end = std::min(to, pdf.indexOf('\n', at) < 0 ? to : pdf.indexOf('\n', at));
        const qsizetype first = pdf.indexOf('<', at);
        if (first < 0 || first >= end) {
            at = end + 1;
            continue;
        }
        // A code with its brackets takes 6 bytes and a space follows, so the second starts at 7
        // and the third, or the list, at 14.
        const int firstCid = hexCode(pdf, first);
        const int lastCid = hexCode(pdf, first + 7);
        const qsizetype codes = first + 14;
        if (firstCid < 0 || lastCid < 0 || codes >= end) {
            at = end + 1;
            continue;
        }
        const bool list = pdf[codes] == '[';
        // Where one code stands for several glyphs, the others count up from it, and changing it
        // would shift them all. Only a list or a range of a single glyph has a code for each
        // glyph.
        if (list || firstCid == lastCid) {
            for (qsizetype p = list ? codes + 1 : codes; p < end; ++p) {
                const int code = hexCode(pdf, p);
                if (code < 0)
                    continue;
                if (const char16_t wanted = meant(char16_t(code)); wanted != code)
                    writeHex(pdf, p, wanted);
                // With the loop's own step this passes the whole code of 6 bytes.
                p += 5;
            }
        }
        at = end + 1;
    }
}

} // namespace

namespace PdfText {

void repairToUnicode(QByteArray &pdf, const std::function<char16_t(char16_t written)> &meant)
{
    qsizetype at = 0;
    while ((at = pdf.indexOf("begincmap", at)) >= 0) {
        const qsizetype cmapEnd = pdf.indexOf("endcmap", at);
        if (cmapEnd < 0)
            return;
        qsizetype block = at;
        // A block is taken only when it begins and ends within this map; the search then goes on
        // after the map's end.
        while ((block = pdf.indexOf("beginbfrange", block)) >= 0 && block < cmapEnd) {
            const qsizetype blockEnd = pdf.indexOf("endbfrange", block);
            if (blockEnd < 0 || blockEnd > cmapEnd)
                break;
            repairRanges(pdf, block, blockEnd, meant);
            block = blockEnd;
        }
        at = cmapEnd;
    }
}

}
