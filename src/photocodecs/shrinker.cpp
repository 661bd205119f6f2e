/*
 * Averages a picture down to a smaller one: the constructor maps source columns and rows to target
 * ones, add() sums channel values per target pixel, and image() divides by the number of source
 * pixels there. Pieces may come in any order, but each source pixel must be added exactly once, as
 * the divisor counts them all.
 */
#include "shrinker.h"

#include <algorithm>

namespace {

// Where each of `source` places falls among `target` ones, and how many fall on each.
void spread(int source, int target, std::vector<int> &place, std::vector<quint32> &count)
{
    place.resize(size_t(source));
    count.assign(size_t(target), 0);
    for (int i = 0; i < source; ++i) {
        // 64 bits, as the product can pass 32. Five places onto two give 0 0 0 1 1, counts 3 and
        // 2.
        place[size_t(i)] = int(qint64(i) * target / source);
        ++count[size_t(place[size_t(i)])];
    }
}

} // namespace

Shrinker::Shrinker(QSize source, QSize target, int channels)
    : m_source(source), m_target(target), m_channels(channels),
      m_sums(size_t(target.width()) * size_t(target.height()) * size_t(channels), 0)
{
    spread(source.width(), target.width(), m_column, m_columnCount);
    spread(source.height(), target.height(), m_row, m_rowCount);
}

void Shrinker::add(int x, int y, const uchar *pixels, int width)
{
    if (y < 0 || y >= m_source.height() || x < 0 || x >= m_source.width())
        return;
    // Tiles at the right edge may reach past the picture.
    const int end = std::min(m_source.width(), x + width);
    quint32 *row = m_sums.data() + size_t(m_row[size_t(y)]) * size_t(m_target.width()) * size_t(m_channels);
    const int *column = m_column.data();
    for (int i = x; i < end; ++i, pixels += m_channels) {
        quint32 *sum = row + size_t(column[i]) * size_t(m_channels);
        for (int c = 0; c < m_channels; ++c)
            sum[c] += pixels[c];
    }
}

QImage Shrinker::image() const
{
    QImage image(m_target, m_channels == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull())
        return image;
    const quint32 *sum = m_sums.data();
    for (int y = 0; y < m_target.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < m_target.width(); ++x) {
            const quint32 count = m_columnCount[size_t(x)] * m_rowCount[size_t(y)];
            // Half the count rounds to nearest: 11 over 4 gives 13 / 4 = 3.
            for (int c = 0; c < m_channels; ++c, ++sum)
                *line++ = uchar(count ? (*sum + count / 2) / count : 0);
        }
    }
    return image;
}
