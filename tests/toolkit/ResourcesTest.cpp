/*
 * Checks the resource loaders that read text, sounds and pictures from a folder beside the
 * program, along with their caching rules, the shipped files themselves, the time zone table's
 * layout and the three file types with their filters and extension matching. TempResources
 * redirects the shared folder setting to a temporary directory for one scope and restores the
 * default when it is destroyed. Loader tests therefore see only files that were written or copied
 * in. The tests of shipped files create no TempResources, so they read the real folder.
 */
#include "toolkit/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Points the loaders at a fresh temporary folder while it lives.
class TempResources {
public:
    // Resources::setFolder changes one setting that every loader reads, so loaders used inside
    // this scope look in the temporary directory.
    TempResources() { Resources::setFolder(dir_.path()); }
    // An empty path brings back the folder beside the program, as the first test shows, so a
    // nested instance would end its outer one's redirection early.
    ~TempResources() { Resources::setFolder(QString()); }
    // Copying is removed because each copy's destructor would reset the shared folder.
    TempResources(const TempResources &) = delete;
    TempResources &operator=(const TempResources &) = delete;

    bool valid() const { return dir_.isValid(); }
    QString root() const { return dir_.path(); }
    QString path(const QString &name) const { return QDir(dir_.path()).filePath(name); }
    // Copies a file of the real resources folder in.
    bool install(const QString &name) const { return QFile::copy(QDir(realFolder()).filePath(name), path(name)); }
    // Truncate makes a shorter second write replace the whole file. Success means the open worked
    // and every byte was written.
    bool write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }
    bool remove(const QString &name) const { return QFile::remove(path(name)); }

    // The shipped files sit in a Resources folder beside the test program. QFile::copy will not
    // overwrite an existing file, so a file must be removed before it is installed again.
    static QString realFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Resources"); }

private:
    QTemporaryDir dir_;
};

TEST(ResourceFolder, IsBesideTheProgramUnlessSet)
{
    // Without TempResources the folder is the real one, compared as QDir so another spelling of
    // the same path still matches.
    EXPECT_EQ(QDir(Resources::folder()), QDir(TempResources::realFolder()));
    {
        TempResources temp;
        // Inside the scope the folder is exactly the temporary path, compared as a string.
        EXPECT_EQ(Resources::folder(), temp.root());
    }
    EXPECT_EQ(QDir(Resources::folder()), QDir(TempResources::realFolder()));
}

TEST(TextResource, ReadsOnceAndKeepsItsFirstAnswer)
{
    TempResources temp;
    ASSERT_TRUE(temp.valid());

    // Present at the first call: later changes to the file are not seen.
    ASSERT_TRUE(temp.write(QStringLiteral("Here.txt"), "first\r\nline"));
    Resources::TextResource here(QStringLiteral("Here.txt"));
    // The bytes come back exactly as written, CR LF included, with no line-end conversion.
    EXPECT_EQ(here.get(), QByteArray("first\r\nline"));
    ASSERT_TRUE(temp.write(QStringLiteral("Here.txt"), "second"));
    EXPECT_EQ(here.get(), QByteArray("first\r\nline"));
    ASSERT_TRUE(temp.remove(QStringLiteral("Here.txt")));
    EXPECT_EQ(here.get(), QByteArray("first\r\nline"));

    // Missing at the first call: nothing, even once the file is installed.
    Resources::TextResource late(QStringLiteral("Late.txt"));
    EXPECT_TRUE(late.get().isEmpty());
    ASSERT_TRUE(temp.write(QStringLiteral("Late.txt"), "too late"));
    EXPECT_TRUE(late.get().isEmpty());
}

TEST(SoundResource, ReadsOnceAndKeepsItsFirstAnswer)
{
    TempResources temp;
    ASSERT_TRUE(temp.valid());

    ASSERT_TRUE(temp.install(QStringLiteral("Bop.wav")));
    Resources::SoundResource bop(QStringLiteral("Bop.wav"));
    const Resources::SoundPtr first = bop.get();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(temp.remove(QStringLiteral("Bop.wav")));
    EXPECT_EQ(bop.get(), first) << "the same sound object, without reading again";

    Resources::SoundResource late(QStringLiteral("Bop.wav"));
    // This is a new loader for the same name, and its first read comes after Bop.wav was removed,
    // so it fails.
    EXPECT_EQ(late.get(), nullptr);
    ASSERT_TRUE(temp.install(QStringLiteral("Bop.wav")));
    EXPECT_EQ(late.get(), nullptr) << "a failed first read is never retried";

    // A file that is there but is no sound counts as a failed read too.
    ASSERT_TRUE(temp.write(QStringLiteral("Bad.wav"), "not a sound"));
    Resources::SoundResource bad(QStringLiteral("Bad.wav"));
    EXPECT_EQ(bad.get(), nullptr);
}

TEST(PictureResource, RetriesUntilItLoadsThenKeepsIt)
{
    TempResources temp;
    ASSERT_TRUE(temp.valid());
    Resources::PictureResource dot(QStringLiteral("PtitPointRouge"));
    // The order is the normal file, then @2x, then @3x, and the shipped-pictures test relies on
    // index i holding the (i + 1)x file.
    EXPECT_EQ(dot.fileNames(), (QStringList{QStringLiteral("PtitPointRouge.png"), QStringLiteral("PtitPointRouge@2x.png"),
                                            QStringLiteral("PtitPointRouge@3x.png")}));

    // Unlike the text and sound loaders, a failed picture load is not kept, and each get tries
    // again, which the next calls rely on.
    EXPECT_TRUE(dot.get().isNull());
    // Sharper files alone are not enough, and a broken normal file neither.
    ASSERT_TRUE(temp.install(QStringLiteral("PtitPointRouge@2x.png")));
    EXPECT_TRUE(dot.get().isNull());
    ASSERT_TRUE(temp.write(QStringLiteral("PtitPointRouge.png"), "not a picture"));
    EXPECT_TRUE(dot.get().isNull());

    // The broken file must go first, because install uses QFile::copy, which will not replace it.
    ASSERT_TRUE(temp.remove(QStringLiteral("PtitPointRouge.png")));
    ASSERT_TRUE(temp.install(QStringLiteral("PtitPointRouge.png")));
    const QIcon loaded = dot.get();
    ASSERT_FALSE(loaded.isNull());
    // The triple file is missing: normal and double only.
    EXPECT_EQ(loaded.availableSizes(), (QList<QSize>{QSize(10, 10), QSize(20, 20)}));

    ASSERT_TRUE(temp.remove(QStringLiteral("PtitPointRouge.png")));
    // The file is gone, yet the icon with the same cacheKey comes back: a success ends the
    // retrying and the same icon is kept, not an equal new one.
    EXPECT_EQ(dot.get().cacheKey(), loaded.cacheKey()) << "kept from the first successful load on";
}

TEST(Resources, EverySoundIsBesideTheProgramAsShortPcm)
{
    // Each file name is paired with its loader. Beep's loader is BeepSound, while the file checked
    // is still Beep.wav.
    const std::pair<const char *, std::function<Resources::SoundPtr()>> sounds[] = {
        {"Bop", Resources::Bop},           {"Msg", Resources::Msg},
        {"Glass_t", Resources::Glass_t},   {"TuutTuut", Resources::TuutTuut},
        {"Whit", Resources::Whit},         {"Zoum", Resources::Zoum},
        {"Mail_Sent_t", Resources::Mail_Sent_t}, {"ErreurDG", Resources::ErreurDG},
        {"Beep", Resources::BeepSound},
    };
    for (const auto &[name, loader] : sounds) {
        SCOPED_TRACE(name);
        const Resources::SoundPtr sound = loader();
        ASSERT_NE(sound, nullptr);
        // A second call returns the same pointer, so each loader reads its file once.
        EXPECT_EQ(sound, loader());
        EXPECT_EQ(QFileInfo(sound->path()).fileName(), QString::fromLatin1(name) + QStringLiteral(".wav"));
        // formatTag 1 is WAVE PCM. With 16 bits and one channel, every shipped sound must be plain
        // mono PCM lasting 100 to 800 ms.
        EXPECT_EQ(sound->info().formatTag, 1);
        EXPECT_EQ(sound->info().bitsPerSample, 16);
        EXPECT_EQ(sound->info().channels, 1);
        EXPECT_GE(sound->durationMs(), 100);
        EXPECT_LE(sound->durationMs(), 800);
    }
}

TEST(Resources, EveryPictureIsBesideTheProgramAtThreeScales)
{
    struct Case {
        const char *name;
        std::function<QIcon()> loader;
        QSize size; // at 1x, as the windows show it
    };
    const Case pictures[] = {
        {"IconApp_128", Resources::IconApp_128, QSize(128, 128)},
        {"ImgConnect", Resources::ImgConnect, QSize(50, 50)},
        {"PtitPointGris", Resources::PtitPointGris, QSize(10, 10)},
        {"PtitPointRouge", Resources::PtitPointRouge, QSize(10, 10)},
        {"PtitPointVert", Resources::PtitPointVert, QSize(10, 10)},
        {"Zelq_Logo_Lm", Resources::Zelq_Logo_Lm, QSize(148, 22)},
        {"Zelq_Logo_Dm", Resources::Zelq_Logo_Dm, QSize(148, 22)},
    };
    for (const Case &c : pictures) {
        SCOPED_TRACE(c.name);
        const QIcon picture = c.loader();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.cacheKey(), c.loader().cacheKey());
        // pictureSize reports the 1x size even though @2x and @3x files are loaded too.
        EXPECT_EQ(Resources::pictureSize(picture), c.size);
        // For a 10x10 picture, asking at scale 3 must give a 30x30 pixmap.
        for (int scale : {1, 2, 3}) {
            // The screen's scale picks the matching file.
            EXPECT_EQ(picture.pixmap(c.size, qreal(scale)).size(), c.size * scale) << "scale " << scale;
        }
        // The files are read directly from the folder. File i must be (i + 1) times the 1x size,
        // so ImgConnect needs 50x50, 100x100 and 150x150, each with an alpha channel.
        const QStringList files = Resources::PictureResource(QString::fromLatin1(c.name)).fileNames();
        for (int i = 0; i < files.size(); ++i) {
            const QImage image(QDir(Resources::folder()).filePath(files.at(i)));
            EXPECT_EQ(image.size(), c.size * (i + 1)) << files.at(i).toStdString();
            EXPECT_TRUE(image.hasAlphaChannel()) << files.at(i).toStdString();
        }
    }
}

TEST(Resources, EveryTextIsBesideTheProgram)
{
    const std::pair<const char *, std::function<QByteArray()>> texts[] = {
        {"Z_ListeCodeUTF8", Resources::Z_ListeCodeUTF8},
        {"Z_Tab_Dec_Hor", Resources::Z_Tab_Dec_Hor},
        {"Z_hexa_to_utf8", Resources::Z_hexa_to_utf8},
        {"Z_octal_Escaped_To_text", Resources::Z_octal_Escaped_To_text},
    };
    for (const auto &[name, loader] : texts) {
        SCOPED_TRACE(name);
        const QByteArray text = loader();
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(text, loader());
        // A round trip through QString gives back the same bytes only when they are valid UTF-8.
        EXPECT_TRUE(QString::fromUtf8(text).toUtf8() == text) << "the program's own files are UTF-8";
    }
}

TEST(Resources, TimeZoneTableReadsAndNoAbbreviationHidesALongerOne)
{
    // The date reader takes the first abbreviation, in line order, found
    // anywhere after the time, ignoring case: one that stands inside a longer
    // abbreviation must come after it (UTC before UT, CEST before EST).
    const QStringList lines = QString::fromUtf8(Resources::Z_Tab_Dec_Hor()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // At least ten non-empty lines are required. Empty lines, a final trailing newline included,
    // are dropped by the split.
    ASSERT_GE(lines.size(), 10);
    QStringList names;
    for (const QString &line : lines) {
        SCOPED_TRACE(line.toStdString());
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Exactly one tab per line, separating the abbreviation from its offset in hours.
        ASSERT_EQ(fields.size(), 2);
        EXPECT_FALSE(fields.at(0).isEmpty());
        EXPECT_EQ(fields.at(0), fields.at(0).trimmed());
        bool isNumber = false;
        // A decimal comma becomes a point before parsing, so "5,5" reads as 5.5.
        const double hours = QString(fields.at(1)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&isNumber);
        EXPECT_TRUE(isNumber);
        EXPECT_GE(hours, -12.0);
        EXPECT_LE(hours, 14.0);
        names.append(fields.at(0));
    }
    for (int i = 0; i < names.size(); ++i) {
        for (int j = i + 1; j < names.size(); ++j) {
            // Every pair is checked in line order. With UT placed before UTC, "UTC" contains "UT"
            // and the check fails.
            EXPECT_FALSE(names.at(j).contains(names.at(i), Qt::CaseInsensitive))
                << names.at(i).toStdString() << " stands before " << names.at(j).toStdString();
        }
    }
    // These abbreviations must all be present, so the ordering rule cannot be met by leaving any
    // of them out.
    for (const char *needed : {"UT", "UTC", "GMT", "EST", "EDT", "CST", "CDT", "MST", "MDT", "PST", "PDT", "CET", "CEST"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(needed))) << needed;
}

TEST(FileTypes, ThreeTypesWithTheirFilters)
{
    FileTypes::Initialize();
    FileTypes::Initialize(); // a second run changes nothing
    // The list order is QueApp, QueText, then Any, compared by name.
    const QList<FileTypes::FileType> &all = FileTypes::pAllFileTypes();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.at(0).name, FileTypes::QueApp().name);
    EXPECT_EQ(all.at(1).name, FileTypes::QueText().name);
    EXPECT_EQ(all.at(2).name, FileTypes::Any().name);

    struct Case {
        const FileTypes::FileType &type;
        const char *name;
        QStringList extensions;
        const char *filter;
    };
    // A filter is the name followed by each extension as a wildcard in parentheses. ".app" and
    // ".exe" give "(*.app *.exe)", and ".*" gives a bare "*".
    const Case cases[] = {
        {FileTypes::QueApp(), "app/exe", {QStringLiteral(".app"), QStringLiteral(".exe")}, "app/exe (*.app *.exe)"},
        {FileTypes::QueText(), "text", {QStringLiteral(".txt")}, "text (*.txt)"},
        {FileTypes::Any(), "any", {QStringLiteral(".*")}, "any (*)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.type.name, QString::fromLatin1(c.name));
        EXPECT_EQ(c.type.extensionList(), c.extensions);
        EXPECT_EQ(c.type.filter(), QString::fromLatin1(c.filter));
        EXPECT_TRUE(c.type.imported);
    }
    EXPECT_EQ(FileTypes::QueApp().creatorCode, QStringLiteral("????"));
    EXPECT_EQ(FileTypes::QueText().conformsTo, QStringLiteral("public.text"));
    EXPECT_EQ(FileTypes::Any().typeCode, QStringLiteral("????"));
}

TEST(FileTypes, AcceptsFilesByExtension)
{
    struct Case {
        const FileTypes::FileType &type;
        const char *fileName;
        bool accepted;
    };
    // Matching uses the last extension and ignores case. A name that is only ".txt", or that lacks
    // the dot, is refused, and Any takes names with or without an extension.
    const Case cases[] = {
        {FileTypes::QueText(), "history.txt", true},
        {FileTypes::QueText(), "HISTORY.TXT", true},
        {FileTypes::QueText(), "history.txt.bak", false},
        {FileTypes::QueText(), ".txt", false},
        {FileTypes::QueText(), "historytxt", false},
        {FileTypes::QueApp(), "Mailer.exe", true},
        {FileTypes::QueApp(), "Mailer.app", true},
        {FileTypes::QueApp(), "mailer", false},
        {FileTypes::Any(), "anything at all", true},
        {FileTypes::Any(), "photo.jpeg", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(c.type.accepts(QString::fromLatin1(c.fileName)), c.accepted);
    }
}

} // namespace
