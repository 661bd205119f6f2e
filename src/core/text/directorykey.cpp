#include "text/directorykey.h"
#include "text/searchtext.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>
#include <cstring>

namespace {

const icu::Normalizer2 *normalizer(icu::Normalizer2 const *(*get)(UErrorCode &))
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *n = get(status);
    return U_SUCCESS(status) ? n : nullptr;
}
const icu::Normalizer2 *nfd() { static auto n = normalizer(&icu::Normalizer2::getNFDInstance); return n; }
const icu::Normalizer2 *nfc() { static auto n = normalizer(&icu::Normalizer2::getNFCInstance); return n; }
const icu::Normalizer2 *nfkc() { static auto n = normalizer(&icu::Normalizer2::getNFKCInstance); return n; }

bool inWidthForms(UChar32 c)
{
    return c == 0x3000 || (c >= 0xFF00 && c <= 0xFFEF);
}

void appendDroppingMarks(const icu::UnicodeString &from, icu::UnicodeString &to)
{
    for (int32_t i = 0; i < from.length();) {
        const UChar32 c = from.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) != U_NON_SPACING_MARK)
            to.append(c);
    }
}

// Width, diacritic and case folding of one code point, with no locale.
icu::UnicodeString foldOne(UChar32 c)
{
    icu::UnicodeString s(c);
    UErrorCode status = U_ZERO_ERROR;
    if (inWidthForms(c) && nfkc())
        s = nfkc()->normalize(s, status);
    icu::UnicodeString bare;
    appendDroppingMarks(nfd() ? nfd()->normalize(s, status) : s, bare);
    bare.foldCase();
    icu::UnicodeString out;
    appendDroppingMarks(bare, out);
    return U_SUCCESS(status) ? out : icu::UnicodeString(c);
}

enum Kind : quint8 { Unknown, Keep, Continue, Drop };

Kind kindOfSlow(UChar32 c)
{
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)
        || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE)
        return Keep;
    // Marks and joiners belong to the character before them.
    if ((U_GET_GC_MASK(c) & U_GC_M_MASK) != 0 || c == 0x200D)
        return Continue;
    return Drop;
}

// Per-thread memo of the folding of BMP code points: the keys of ~400,000 names
// are computed at load, and ICU per character would dominate.
struct FoldTables {
    static constexpr quint32 unset = 0xFFFFFFFFu;
    std::vector<quint32> fold = std::vector<quint32>(0x10000, unset); // (length << 24) | pool offset
    std::vector<quint8> kind = std::vector<quint8>(0x10000, Unknown);
    std::u16string pool;
};
FoldTables &tables()
{
    thread_local FoldTables t;
    return t;
}

void foldInto(char32_t c, std::u16string &out)
{
    if (c < 0x80) {
        out.push_back(char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c));
        return;
    }
    if (c < 0x10000) {
        FoldTables &t = tables();
        quint32 entry = t.fold[c];
        if (entry == FoldTables::unset) {
            const icu::UnicodeString f = foldOne(UChar32(c));
            entry = (quint32(f.length()) << 24) | quint32(t.pool.size());
            t.pool.append(f.getBuffer(), size_t(f.length()));
            t.fold[c] = entry;
        }
        out.append(t.pool.data() + (entry & 0xFFFFFF), entry >> 24);
        return;
    }
    const icu::UnicodeString f = foldOne(UChar32(c));
    out.append(f.getBuffer(), size_t(f.length()));
}

Kind kindOf(char32_t c)
{
    if (c < 0x80)
        return ((c | 32) >= 'a' && (c | 32) <= 'z') || (c >= '0' && c <= '9') ? Keep : Drop;
    if (c >= 0x10000)
        return kindOfSlow(UChar32(c));
    quint8 &k = tables().kind[c];
    if (k == Unknown)
        k = kindOfSlow(UChar32(c));
    return Kind(k);
}

// Composes what folding decomposed (Hangul, some Indic vowels), then keeps the
// characters that begin with a letter or number.
void finishKey(std::u16string &folded, bool ascii, std::u16string &out)
{
    if (!ascii && nfc()) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString alias(false, folded.data(), int32_t(folded.size()));
        if (nfc()->quickCheck(alias, status) != UNORM_YES) {
            const icu::UnicodeString composed = nfc()->normalize(alias, status);
            if (U_SUCCESS(status))
                folded.assign(composed.getBuffer(), size_t(composed.length()));
        }
    }
    bool keeping = false;
    const size_t n = folded.size();
    for (size_t i = 0; i < n;) {
        const size_t start = i;
        UChar32 c;
        U16_NEXT(folded.data(), i, n, c);
        const Kind k = kindOf(char32_t(c));
        if (k == Keep)
            keeping = true;
        else if (k == Drop)
            keeping = false;
        if (keeping)
            out.append(folded.data() + start, i - start);
    }
}

// One code point of UTF-8; malformed bytes read as U+FFFD, one byte at a time.
char32_t nextUtf8(const uchar *&p, const uchar *end)
{
    const uchar b = *p++;
    if (b < 0x80)
        return b;
    int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
    if (b >= 0xF5)
        extra = -1;
    if (extra < 0 || end - p < extra)
        return 0xFFFD;
    char32_t c = b & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return c;
}

} // namespace

namespace DirectoryKey {

void appendOfUtf8(const char *data, size_t size, Scratch &scratch, std::string &out)
{
    scratch.folded.clear();
    scratch.key.clear();
    auto p = reinterpret_cast<const uchar *>(data);
    const auto end = p + size;
    bool ascii = true;
    while (p < end) {
        const char32_t c = nextUtf8(p, end);
        ascii = ascii && c < 0x80;
        foldInto(c, scratch.folded);
    }
    finishKey(scratch.folded, ascii, scratch.key);
    // Keys hold no lone surrogates: finishKey keeps letters, numbers and marks only.
    const std::u16string &key = scratch.key;
    for (size_t i = 0; i < key.size();) {
        UChar32 c;
        U16_NEXT_UNSAFE(key.data(), i, c);
        char bytes[U8_MAX_LENGTH];
        int32_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, c);
        out.append(bytes, size_t(length));
    }
}

QString of(const QString &text)
{
    std::u16string scratch;
    std::u16string out;
    scratch.reserve(size_t(text.size()));
    bool ascii = true;
    const auto *s = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        UChar32 c;
        U16_NEXT(s, i, n, c);
        ascii = ascii && c < 0x80;
        foldInto(char32_t(c), scratch);
    }
    finishKey(scratch, ascii, out);
    return QString(reinterpret_cast<const QChar *>(out.data()), qsizetype(out.size()));
}

QStringList queryForms(const QString &query)
{
    const QString key = of(query);
    if (key.isEmpty())
        return {};
    QStringList forms{key};
    if (hasIdeographs(key)) {
        const QString simplified = SearchText::key(query);
        if (!simplified.isEmpty()) {
            forms.append(simplified);
            forms.append(SearchText::transform(simplified, "Hans-Hant"));
        }
        forms.removeDuplicates();
        forms.removeAll(QString());
    }
    return forms;
}

bool hasIdeographs(const QString &text)
{
    const auto *s = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        UChar32 c;
        U16_NEXT(s, i, n, c);
        if (c >= 0x2E80 && u_hasBinaryProperty(c, UCHAR_IDEOGRAPHIC))
            return true;
    }
    return false;
}

} // namespace DirectoryKey
