#pragma once
#include <QImage>
#include <QSize>

#include <vector>

// A picture scaled down while it is decoded, rows or pieces of rows as they come
// (a grid's tiles): each target pixel is the mean of the source pixels that fall
// on it. Costs the target's pixels, never the source's.
class Shrinker {
public:
    // `channels` 3 (RGB) or 4 (RGBA), 8 bits each. A source of at most
    // PhotoFile::maxPixels pixels into at least 16 target pixels keeps every sum
    // within 32 bits.
    Shrinker(QSize source, QSize target, int channels);

    // `width` pixels of source row `y`, from column `x` on; what lies outside the
    // source is left out.
    void add(int x, int y, const uchar *pixels, int width);

    QImage image() const;

private:
    QSize m_source;
    QSize m_target;
    int m_channels;
    std::vector<int> m_column; // the target column of each source column
    std::vector<int> m_row;
    std::vector<quint32> m_columnCount; // source columns on each target column
    std::vector<quint32> m_rowCount;
    std::vector<quint32> m_sums;
};
