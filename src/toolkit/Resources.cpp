/*
 * Finds and loads the program's resource files and builds the file-dialog types. Every path goes
 * through folder(), which uses the override from setFolder() when it is non-empty and the platform
 * resources folder otherwise. Each generated loader owns one function-local static resource
 * object, made at its first call, so its cached answer lasts for the whole run. The FileTypes part
 * builds its three types once, in a static, and hands out references to them.
 */
#include "toolkit/Resources.h"

#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

namespace Resources {
namespace {

// A function-local static, so the override exists before its first use; empty means no override is
// set.
QString &folderOverride()
{
    static QString path;
    return path;
}

} // namespace

QString folder()
{
    const QString &set = folderOverride();
    // After setFolder("/tmp/res"), filePath("Bop.wav") gives "/tmp/res/Bop.wav"; after
    // setFolder("") it falls back to the platform folder again.
    return set.isEmpty() ? platform::SpecialFolders::resources().path() : set;
}

void setFolder(const QString &path)
{
    folderOverride() = path;
}

QString filePath(const QString &fileName)
{
    return QDir(folder()).filePath(fileName);
}

SoundPtr readSound(const QString &path)
{
    return platform::Sound::fromFile(path);
}

QByteArray readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList PictureResource::fileNames() const
{
    // get() depends on this order: the first name is the normal image and the others only add
    // sharper versions.
    return {baseName_ + QStringLiteral(".png"), baseName_ + QStringLiteral("@2x.png"),
            baseName_ + QStringLiteral("@3x.png")};
}

QIcon PictureResource::get()
{
    // A null pic_ means that no attempt has succeeded yet, so the files are read again.
    if (!pic_.isNull())
        return pic_;
    const QStringList names = fileNames();
    const QImage normal(filePath(names.first()));
    // Only the normal file decides success; when it fails, nothing is cached and no sharper file
    // is read.
    if (normal.isNull())
        return {};
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(normal));
    // Starts at 1 because index 0, the normal image, is already added.
    for (qsizetype i = 1; i < names.size(); ++i) {
        const QImage sharper(filePath(names.at(i)));
        if (!sharper.isNull())
            icon.addPixmap(QPixmap::fromImage(sharper));
    }
    pic_ = icon;
    return pic_;
}

QSize pictureSize(const QIcon &picture)
{
    QSize smallest;
    for (const QSize &s : picture.availableSizes()) {
        // The smallest area is taken to be the normal image; with 16x16, 32x32 and 48x48 this
        // gives 16x16. With no sizes, the default QSize is returned, which is empty.
        if (smallest.isEmpty() || s.width() * s.height() < smallest.width() * smallest.height())
            smallest = s;
    }
    return smallest;
}

// Each macro defines a loader with its own static resource, and #name gives the file name:
// QUILL_SOUND(Bop) reads "Bop.wav", QUILL_PICTURE(ImgConnect) reads "ImgConnect.png" and its
// sharper versions.
#define QUILL_SOUND(name)                                                                          \
    SoundPtr name()                                                                                \
    {                                                                                              \
        static SoundResource r(QStringLiteral(#name ".wav"));                                      \
        return r.get();                                                                            \
    }
#define QUILL_PICTURE(name)                                                                        \
    QIcon name()                                                                                   \
    {                                                                                              \
        static PictureResource r(QStringLiteral(#name));                                           \
        return r.get();                                                                            \
    }
#define QUILL_TEXT(name)                                                                           \
    QByteArray name()                                                                              \
    {                                                                                              \
        static TextResource r(QStringLiteral(#name ".txt"));                                       \
        return r.get();                                                                            \
    }

QUILL_SOUND(Bop)
QUILL_SOUND(Msg)
QUILL_SOUND(Glass_t)
QUILL_SOUND(TuutTuut)
QUILL_SOUND(Whit)
QUILL_SOUND(Zoum)
QUILL_SOUND(Mail_Sent_t)
QUILL_SOUND(ErreurDG)

SoundPtr BeepSound()
{
    // Written out by hand because the function name differs from its file's base name.
    static SoundResource r(QStringLiteral("Beep.wav"));
    return r.get();
}

QUILL_PICTURE(IconApp_128)
QUILL_PICTURE(ImgConnect)
QUILL_PICTURE(PtitPointGris)
QUILL_PICTURE(PtitPointRouge)
QUILL_PICTURE(PtitPointVert)
QUILL_PICTURE(Zelq_Logo_Lm)
QUILL_PICTURE(Zelq_Logo_Dm)

QUILL_TEXT(Z_ListeCodeUTF8)
QUILL_TEXT(Z_Tab_Dec_Hor)
QUILL_TEXT(Z_hexa_to_utf8)
QUILL_TEXT(Z_octal_Escaped_To_text)

#undef QUILL_SOUND
#undef QUILL_PICTURE
#undef QUILL_TEXT

} // namespace Resources

namespace FileTypes {
namespace {

struct Types {
    FileType queApp, queText, any;
    QList<FileType> all;
};

const Types &types()
{
    // The lambda runs only once, at the first call; C++ makes this static initialisation
    // thread-safe.
    static const Types t = [] {
        Types made;
        // The fields, in order: name, extensions, typeCode, creatorCode, mimeType, conformsTo,
        // imported.
        made.queApp = {QStringLiteral("app/exe"), QStringLiteral(".app;.exe"), QString(), QStringLiteral("????"),
                       QString(), QString(), true};
        made.queText = {QStringLiteral("text"), QStringLiteral(".txt"), QString(), QString(), QString(),
                        QStringLiteral("public.text"), true};
        made.any = {QStringLiteral("any"), QStringLiteral(".*"), QStringLiteral("????"), QString(), QString(),
                    QString(), true};
        // all holds copies of the three types, made after they were filled in.
        made.all = {made.queApp, made.queText, made.any};
        return made;
    }();
    return t;
}

bool isAnyFile(const QString &extension)
{
    return extension == QLatin1String(".*");
}

} // namespace

QStringList FileType::extensionList() const
{
    // Empty parts are skipped, so ".app;;.exe;" still gives two extensions.
    return extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString FileType::filter() const
{
    QStringList patterns;
    for (const QString &ext : extensionList())
        patterns.append(isAnyFile(ext) ? QStringLiteral("*") : QLatin1Char('*') + ext);
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

bool FileType::accepts(const QString &fileName) const
{
    for (const QString &ext : extensionList()) {
        if (isAnyFile(ext)
            || (fileName.size() > ext.size() && fileName.endsWith(ext, Qt::CaseInsensitive)))
            return true;
    }
    // Here an application is a desktop entry or an executable file.
    if (name == types().queApp.name && extensions == types().queApp.extensions) {
        const QString entry = QStringLiteral(".desktop");
        if (fileName.size() > entry.size() && fileName.endsWith(entry, Qt::CaseInsensitive))
            return true;
        const QFileInfo info(fileName);
        // A name without a folder is looked up relative to the current directory.
        return info.isFile() && info.isExecutable();
    }
    return false;
}

void Initialize()
{
    // Only forces the static in types() to be built.
    types();
}

const FileType &QueApp()
{
    return types().queApp;
}

const FileType &QueText()
{
    return types().queText;
}

const FileType &Any()
{
    return types().any;
}

const QList<FileType> &pAllFileTypes()
{
    return types().all;
}

} // namespace FileTypes
