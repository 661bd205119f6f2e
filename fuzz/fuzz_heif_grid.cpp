// The boxes of a HEIF file that say what its grid is made of, from any bytes: a grid
// read names each tile with the byte of its hidden flag inside the file, and only
// the turns and mirrors the format has.
#include "heifgrid.h"

#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto grid = HeifGrid::read(QByteArrayView(data, qsizetype(size)));
    if (!grid)
        return 0;
    check(!grid->tiles.isEmpty());
    check(grid->tiles.size() == grid->hiddenFlags.size());
    for (const qsizetype flags : grid->hiddenFlags)
        check(flags >= 0 && flags < qsizetype(size));
    for (const HeifGrid::Transform &transform : grid->transforms)
        check(transform.step == HeifGrid::Step::Rotate ? transform.value >= 0 && transform.value <= 3
                                                       : transform.value == 0 || transform.value == 1);
    return 0;
}
