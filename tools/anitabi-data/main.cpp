// Builds the packaged Anitabi data from a snapshot of Anitabi's map data (the
// unpacked "geo2025" folder): the landmark pack and the pilgrimage work index.
//
//   make-anitabi-data <geo2025 folder> [<resources folder>]

#include "anitabidatagenerator.h"
#include "platform/resources.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

// Exits with status 1 without returning, so callers need no return after it and main can use a
// result right after its check.
[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "make-anitabi-data: %s\n", qPrintable(message));
    std::exit(1);
}

// Replaces the old content; a write that takes fewer bytes than given ends the run just as a
// failed open does.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail(u"cannot write "_qs + path);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts as args[0], so 2 or 3 entries mean one or two real arguments.
    if (args.size() < 2 || args.size() > 3)
        fail(u"usage: make-anitabi-data <geo2025 folder> [<resources folder>]"_qs);
    const QString source = QStringLiteral(KELVO_SOURCE_DIR);
    // This folder is both read by the generator and written to below, while the hand-written
    // entries always come from the source tree.
    const QString resources = args.size() == 3 ? args[2] : source + u"/resources"_qs;

    QFile handFile(source + u"/tools/anitabi-index.tsv"_qs);
    if (!handFile.open(QIODevice::ReadOnly))
        fail(u"cannot read tools/anitabi-index.tsv"_qs);
    const auto hand = AnitabiDataGenerator::readHandEntries(handFile.readAll());
    const auto output = AnitabiDataGenerator::generate(args[1], Resources(resources), hand);
    if (!output)
        fail(output.error());
    // Reached only once both outputs exist in memory, so input that cannot be read leaves the
    // previous pack and index as they were.
    write(resources + u"/anitabi-landmarks.bin"_qs, output->pack);
    write(resources + u"/anitabi-index.json"_qs, output->index);
    std::printf("make-anitabi-data: %d works, %d landmarks\n", output->works, output->landmarks);
    return 0;
}
