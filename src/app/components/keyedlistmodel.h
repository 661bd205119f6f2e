#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <algorithm>
#include <type_traits>
#include <utility>

// A list model whose rows are values named by what they are (`Row::key()`: a
// path, a work and landmark ID), never by their place. A new list keeps the rows
// that stay, moving them where the new list has them and telling views only what
// changed, so a delegate, a selection or an open card stays with its row, and an
// action given a key acts on that row wherever it went.
template <typename Row>
class KeyedListModel : public QAbstractListModel {
public:
    using Key = std::remove_cvref_t<decltype(std::declval<const Row &>().key())>;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    const QList<Row> &rows() const { return m_rows; }
    // The row with `key`; null when none has it now.
    const Row *find(const Key &key) const
    {
        const auto at = std::ranges::find_if(m_rows, [&](const Row &row) { return row.key() == key; });
        return at == m_rows.cend() ? nullptr : &*at;
    }

protected:
    // The row of a valid index of this model, else null.
    const Row *rowAt(const QModelIndex &index) const
    {
        return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
                   ? &m_rows[index.row()]
                   : nullptr;
    }

    // The rows become `rows` (of rows with the same key, the first): rows no
    // longer there are taken out, new ones put in, kept ones moved into place
    // and, when their values differ, changed.
    void setRows(QList<Row> rows)
    {
        QSet<Key> wanted;
        wanted.reserve(rows.size());
        rows.removeIf([&](const Row &row) {
            const qsizetype before = wanted.size();
            wanted.insert(row.key());
            return wanted.size() == before;
        });
        if (m_rows.isEmpty() || rows.isEmpty()) {
            if (m_rows.isEmpty() && rows.isEmpty())
                return;
            beginResetModel();
            m_rows = std::move(rows);
            endResetModel();
            return;
        }
        // Runs of rows no longer wanted, from the end so the rows before keep their places.
        for (qsizetype last = m_rows.size() - 1; last >= 0;) {
            if (wanted.contains(m_rows[last].key())) {
                --last;
                continue;
            }
            qsizetype first = last;
            while (first > 0 && !wanted.contains(m_rows[first - 1].key()))
                --first;
            beginRemoveRows({}, int(first), int(last));
            m_rows.remove(first, last - first + 1);
            endRemoveRows();
            last = first - 1;
        }
        QSet<Key> kept;
        kept.reserve(m_rows.size());
        for (const Row &row : std::as_const(m_rows))
            kept.insert(row.key());
        for (qsizetype i = 0; i < rows.size();) {
            if (!kept.contains(rows[i].key())) {
                // A run of new rows goes in at once.
                qsizetype end = i + 1;
                while (end < rows.size() && !kept.contains(rows[end].key()))
                    ++end;
                beginInsertRows({}, int(i), int(end - 1));
                for (qsizetype j = i; j < end; ++j)
                    m_rows.insert(j, rows[j]);
                endInsertRows();
                i = end;
                continue;
            }
            if (!(m_rows[i].key() == rows[i].key())) {
                qsizetype from = i + 1;
                while (!(m_rows[from].key() == rows[i].key()))
                    ++from;
                beginMoveRows({}, int(from), int(from), {}, int(i));
                m_rows.move(from, i);
                endMoveRows();
            }
            if (!(m_rows[i] == rows[i])) {
                m_rows[i] = rows[i];
                emit dataChanged(index(int(i)), index(int(i)));
            }
            ++i;
        }
    }

private:
    QList<Row> m_rows;
};
