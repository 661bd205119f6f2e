// make-directory-index <cities-geonames.tsv> <index.bin>: the city directory's
// search index, made at build time so the app reads it in place instead of
// building it at every start.
#include "cities/citydirectory.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-directory-index <cities-geonames.tsv> <index.bin>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const CityDirectory directory = CityDirectory::parse(in.readAll());
    if (directory.size() == 0) {
        std::fprintf(stderr, "%s lists no place\n", argv[1]);
        return 1;
    }
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(directory.index()) < 0 || !out.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
