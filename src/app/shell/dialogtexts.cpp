#include "shell/dialogtexts.h"

#include <cstring>

QString DialogTexts::translate(const char *context, const char *sourceText, const char *, int) const
{
    struct Text {
        const char *context;
        const char *source;
        const char16_t *chinese;
    };
    static constexpr Text texts[] = {
        {"FileDialog", "File name", u"文件名"},
        {"FileDialog", "Filter", u"文件类型"},
    };
    for (const Text &text : texts) {
        if (std::strcmp(context, text.context) == 0 && std::strcmp(sourceText, text.source) == 0)
            return QString::fromUtf16(text.chinese);
    }
    return {};
}
