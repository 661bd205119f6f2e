#include "photos/photocodecs.h"

#include <QtGlobal>

#include <dlfcn.h>

#include <filesystem>

namespace {

constexpr const char *libraryName = "libkelvo-photocodecs.so";

void *openLibrary()
{
    // Installed: beside the other files of the package, found from the executable.
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto installed = executable.parent_path() / KELVO_PHOTO_CODECS_FROM_BINDIR / libraryName;
        if (void *library = dlopen(installed.c_str(), RTLD_NOW | RTLD_LOCAL))
            return library;
    }
    // The build folder's programs find it through their run path.
    return dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
}

const PhotoCodecs *load()
{
    void *library = openLibrary();
    if (!library) {
        qWarning("photos cannot be read: %s", dlerror());
        return nullptr;
    }
    using Entry = const PhotoCodecs *(*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(library, "kelvoPhotoCodecs"));
    if (!entry) {
        qWarning("photos cannot be read: %s", dlerror());
        return nullptr;
    }
    return entry();
}

} // namespace

const PhotoCodecs *PhotoCodecs::loaded()
{
    static const PhotoCodecs *codecs = load();
    return codecs;
}
