#pragma once
#include <QByteArrayView>
#include <QList>

#include <optional>

// What libheif 1.15 keeps to itself about a grid picture (the way phones store a
// photo: tiles of 512 × 512 pixels): which items its tiles are, where each tile's
// "hidden" flag lies, and how the whole is turned. libheif decodes a grid only
// whole, three bytes a pixel, before anything can be scaled; with its tiles
// un-hidden, each can be decoded alone and scaled down at once.
struct HeifGrid {
    enum class Step { Rotate, Mirror };
    struct Transform {
        Step step;
        int value; // Rotate: quarter turns counter-clockwise; Mirror: the axis, as stored
    };
    QList<quint32> tiles; // in rows, left to right
    QList<qsizetype> hiddenFlags; // the byte holding each tile's flag, at bit 0
    QList<Transform> transforms; // in the order they apply

    // The primary picture's grid, when it is one whose tiles can be taken one by one
    // (a crop of the whole is not); absent for any other picture or damaged boxes.
    static std::optional<HeifGrid> read(QByteArrayView file);
};
