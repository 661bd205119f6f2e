#pragma once
#include <QList>

// `items` in the order of `order` (keys as `keyOf` gives them), those it does
// not name after them in their own order: another window may have added
// some since the order was worked out.
template <typename Item, typename Key, typename KeyOf>
QList<Item> orderedBy(const QList<Item> &items, const QList<Key> &order, KeyOf keyOf)
{
    QList<Item> ordered;
    ordered.reserve(items.size());
    for (const Key &key : order)
        for (const Item &item : items)
            if (keyOf(item) == key) {
                ordered.append(item);
                break;
            }
    for (const Item &item : items)
        if (!order.contains(keyOf(item)))
            ordered.append(item);
    return ordered;
}
