/*
 * Gives an attachment's MIME type by searching a fixed table of extensions, row by row. Two prefix
 * rules follow the table, and an unknown extension gives an empty string.
 */
#include "reply/MimeTypes.h"

#include <array>

namespace reply {

namespace {

struct Row {
    std::initializer_list<const char *> extensions;
    const char *type;
};

// If there were fewer rows than 22, the trailing rows would have no extensions, and no extension
// would match them.
const std::array<Row, 22> kTable = {{
    {{".pdf"}, "application/pdf"},
    {{".png"}, "image/png"},
    {{".jpg", ".jpeg"}, "image/jpeg"},
    {{".bmp", ".dib"}, "image/x-bmp"},
    {{".jfx", ".tif", ".tiff"}, "image/tiff"},
    {{".gif"}, "image/gif"},
    {{".zip"}, "application/zip"},
    {{".gz", ".tgz"}, "application/x-gzip"},
    {{".sit", ".sitx"}, "application/x-stuffit"},
    {{".tar"}, "application/x-tar"},
    {{".asc", ".ascii", ".bas", ".c", ".class", ".cp", ".cpp", ".h", ".hp", ".hpp", ".i3", ".java", ".m2", ".m3",
      ".mak", ".text", ".txt"},
     "text/plain"},
    {{".htm", ".html"}, "text/html"},
    {{".rtf"}, "application/rtf"},
    {{".latex"}, "application/x-latex"},
    {{".mp4"}, "video/mp4"},
    {{".mpe", ".mpeg", ".mpg", ".m1s", ".m1v", ".m1a", ".m75", ".m15", ".mp2", ".mpm", ".mpv", ".mpa"},
     "video/mpeg"},
    {{".avi", ".vfw"}, "video/avi"},
    {{".mp3", ".swa"}, "audio/mp3"},
    {{".aiff", ".aif", ".aifc", ".cdda"}, "audio/aiff"},
    {{".aac", ".adts"}, "audio/aac"},
    {{".wav", ".bwf"}, "audio/wav"},
    {{".mid", ".midi", ".smf", ".kar"}, "audio/mid"},
}};

} // namespace

QString RetTypeMimePJ(const QString &ext)
{
    for (const Row &row : kTable) {
        for (const char *e : row.extensions) {
            // The whole extension must match, letter case aside: ".PDF" matches, ".pdfx" does not.
            if (ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(row.type);
        }
    }
    // These rules apply only when no row matched: ".xlsx".left(3) is ".xl", and ".pps" starts with
    // ".pp".
    const QString start = ext.left(3);
    if (start.compare(QLatin1String(".xl"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("application/vnd.ms-excel");
    if (start.compare(QLatin1String(".pp"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("application/vnd.ms-powerpoint");
    return {};
}

} // namespace reply
