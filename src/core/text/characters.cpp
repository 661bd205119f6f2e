#include "text/characters.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace {

// The grapheme cluster boundaries of a text that outlives this object.
class Graphemes {
public:
    explicit Graphemes(QStringView text)
    {
        // Break iterators are not safe to share between threads; each thread keeps its own.
        thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::BreakIterator> it(
                icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            return U_SUCCESS(status) ? std::move(it) : nullptr;
        }();
        UErrorCode status = U_ZERO_ERROR;
        utext_openUChars(&m_text, reinterpret_cast<const UChar *>(text.utf16()), text.size(), &status);
        if (iterator && U_SUCCESS(status)) {
            iterator->setText(&m_text, status);
            if (U_SUCCESS(status))
                m_iterator = iterator.get();
        }
    }
    ~Graphemes() { utext_close(&m_text); }
    Graphemes(const Graphemes &) = delete;
    Graphemes &operator=(const Graphemes &) = delete;

    bool valid() const { return m_iterator; }
    // The next boundary, or -1 past the end.
    qsizetype next() { return m_iterator->next(); }

private:
    UText m_text = UTEXT_INITIALIZER;
    icu::BreakIterator *m_iterator = nullptr;
};

} // namespace

int characterCount(QStringView text)
{
    Graphemes graphemes(text);
    if (!graphemes.valid())
        return int(text.size());
    int count = 0;
    while (graphemes.next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

QString leftCharacters(const QString &text, int count)
{
    Graphemes graphemes(text);
    if (!graphemes.valid())
        return text.left(count);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = graphemes.next();
        if (next == icu::BreakIterator::DONE)
            return text;
        end = next;
    }
    return text.left(end);
}
