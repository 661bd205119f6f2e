#pragma once
// libheif's objects, each released by its own function.
#include <libheif/heif.h>

#include <memory>

struct HeifContextFree {
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HeifHandleRelease {
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct HeifImageRelease {
    void operator()(heif_image *image) const { heif_image_release(image); }
};
struct HeifOptionsFree {
    void operator()(heif_decoding_options *options) const { heif_decoding_options_free(options); }
};
using HeifContext = std::unique_ptr<heif_context, HeifContextFree>;
using HeifHandle = std::unique_ptr<heif_image_handle, HeifHandleRelease>;
using HeifImage = std::unique_ptr<heif_image, HeifImageRelease>;
using HeifOptions = std::unique_ptr<heif_decoding_options, HeifOptionsFree>;
