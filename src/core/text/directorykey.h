#pragma once
#include <QString>
#include <QStringList>
#include <string>

// The key of a name in the city directory: folded for width, diacritics and case
// one character at a time, keeping what begins with a letter or number; unlike
// SearchText::key, Traditional characters stay as they are. Built for speed: the
// keys of every directory name are computed at load.
namespace DirectoryKey {
QString of(const QString &text);

// Buffers reused between calls, so that keying many names allocates rarely.
struct Scratch {
    std::u16string folded;
    std::u16string key;
};
// Appends the key of UTF-8 bytes to `out`, as UTF-8.
void appendOfUtf8(const char *data, size_t size, Scratch &scratch, std::string &out);

// The keys a query is looked up by: its key, and when that holds Chinese
// characters also their Simplified and Traditional forms; none when the key is empty.
QStringList queryForms(const QString &query);

bool hasIdeographs(const QString &text);
}
