#pragma once
#include <QByteArray>

#include <functional>

// Qt's PDF writer tells readers which character each glyph stands for (the
// ToUnicode map) by the lowest code point the font draws with that glyph. In
// a CJK font that is often another character drawn alike: a radical (U+2EE9
// for 黄, U+2F26 for 子), a tab for the space, U+00B7 for "・". Text copied or
// searched from the PDF then comes out wrong; the writer of the PDF knows
// which characters it drew and puts them in their place.
namespace PdfText {
// Rewrites every code point of the ToUnicode maps in `pdf` for which `meant`
// gives another, in place: same length, so every offset the file records
// stays true. An entry of a run of consecutive code points is left as it is.
void repairToUnicode(QByteArray &pdf, const std::function<char16_t(char16_t written)> &meant);
}
