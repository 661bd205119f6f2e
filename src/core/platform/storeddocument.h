#pragma once
#include "platform/keyvaluestore.h"

#include <functional>
#include <optional>

// A store's one document under one key of the settings file, in the store's
// own format. A change is an operation applied to what the file holds when it
// is written, so what another kelvo saved in the same document meanwhile is
// kept. A stored value that cannot be read reads as an empty document and is
// set aside, once, before the first change replaces it. GUI thread only.
template <typename Document>
class StoredDocument {
public:
    // Absent when the value is not of the store's format.
    using Decode = std::optional<Document> (*)(const QJsonValue &stored);
    using Encode = QJsonValue (*)(const Document &document);
    using Change = std::function<void(Document &)>;

    // Reads what the store holds.
    StoredDocument(KeyValueStore &store, QString key, Decode decode, Encode encode)
        : m_store(store), m_key(std::move(key)), m_decode(decode), m_encode(encode)
    {
        m_document = read();
    }

    KeyValueStore &store() const { return m_store; }
    // The document as last read or changed.
    const Document &document() const { return m_document; }

    // Reads what the store holds now (another kelvo may have saved); true
    // when that differs from the document before.
    bool reload()
    {
        Document document = read();
        if (document == m_document)
            return false;
        m_document = std::move(document);
        return true;
    }

    // False when it could not be written; then nothing changed. `change` may
    // run more than once, on the document as the file holds it each time.
    bool apply(Change change)
    {
        if (m_unreadable && !m_store.setAside(m_key, *m_unreadable))
            return false;
        m_unreadable.reset();
        const bool saved = m_store.update(m_key, [decode = m_decode, encode = m_encode,
                                                  change = std::move(change)](const QJsonValue &stored) {
            Document document = stored.isUndefined() ? Document{} : decode(stored).value_or(Document{});
            change(document);
            return encode(document);
        });
        if (saved)
            m_document = read();
        return saved;
    }

private:
    // An unreadable value reads as an empty document and is kept to be set aside.
    Document read()
    {
        const QJsonValue stored = m_store.value(m_key);
        if (stored.isUndefined()) {
            m_unreadable.reset();
            return {};
        }
        auto document = m_decode(stored);
        if (!document) {
            m_unreadable = stored;
            return {};
        }
        m_unreadable.reset();
        return std::move(*document);
    }

    KeyValueStore &m_store;
    QString m_key;
    Decode m_decode;
    Encode m_encode;
    // The value as found when it could not be read, until it is set aside.
    std::optional<QJsonValue> m_unreadable;
    Document m_document;
};
