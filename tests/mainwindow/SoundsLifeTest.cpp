// The program's sounds: the user's replacement files in the data folder's
// "QuillamorantSounds", the built-in fall-back, and the one volume.
#include "mainwindow/Sounds.h"
#include "support/ErrorCapture.h"
#include "toolkit/Fncts.h"
#include "toolkit/Resources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace {

using mainwindow::SoundBox;

// What the player was handed.
struct Played {
    // A null sound is recorded with an empty path and volume -1.
    QString path; // "" for no sound
    bool wait = false;
    int volume = -1;
};

struct Recorder {
    QList<Played> played;
    // The returned lambda captures this Recorder, so the Recorder must outlive any box holding the
    // player. Each play appends exactly one entry.
    SoundBox::Player player()
    {
        return [this](const SoundBox::SoundPtr &s, bool wait) {
            played.append({s ? s->path() : QString(), wait, s ? s->volume() : -1});
        };
    }
};

class SoundsLife : public testing::Test {
protected:
    // The tests change the global data folder; it is saved here and restored in the destructor so
    // later tests see the old value.
    SoundsLife() { previous_ = Fncts::DossierPref; }
    ~SoundsLife() override { Fncts::DossierPref = previous_; }

    QString dataFolder() const { return dir_.path() + QStringLiteral("/data"); }
    QString soundFolder() const { return dataFolder() + QStringLiteral("/QuillamorantSounds"); }
    // A readable sound file of that name in the sound folder.
    void addSound(const QString &name) const
    {
        // The folder is made first because QFile::copy does not create folders. The copied content
        // is always the built-in Bop sound, so every user file is a readable sound whatever its
        // name.
        QDir().mkpath(soundFolder());
        ASSERT_TRUE(QFile::copy(Resources::filePath(QStringLiteral("Bop.wav")), soundFolder() + u'/' + name));
    }
    // A built-in sound is the resource of the same name with ".wav" added.
    static QString builtInPath(const QString &name) { return Resources::filePath(name + QStringLiteral(".wav")); }

    QTemporaryDir dir_;
    platform::FileItem previous_;
};

TEST_F(SoundsLife, UserFileFirstThenBuiltIn)
{
    struct Case {
        const char *name;
        QStringList files;            // made in the sound folder
        QStringList links;            // "name>target" links in the sound folder
        QString sound;
        QString expected;             // file of the sound folder, "builtin", or "" for nothing
        bool reported;
    };
    // Taken together, the cases show the lookup order. A file with the bare name beats one with an
    // extension, and ".aif" is tried before ".wav". A link plays its target, while a dangling link
    // falls back to the built-in sound. "Fanfare", which has no built-in, plays quietly from a
    // user file but is reported once when no file exists.
    const Case cases[] = {
        {"the bare name before any extension", {QStringLiteral("Bop"), QStringLiteral("Bop.wav")}, {},
         QStringLiteral("Bop"), QStringLiteral("Bop"), false},
        {"extensions in their order", {QStringLiteral("Bop.wav"), QStringLiteral("Bop.aif")}, {},
         QStringLiteral("Bop"), QStringLiteral("Bop.aif"), false},
        {"no user file", {QStringLiteral("Msg.wav")}, {}, QStringLiteral("Bop"), QStringLiteral("builtin"), false},
        {"no sound folder", {}, {}, QStringLiteral("Whit"), QStringLiteral("builtin"), false},
        {"a link leading to a sound", {QStringLiteral("elsewhere.wav")},
         {QStringLiteral("Zoum.wav>elsewhere.wav")}, QStringLiteral("Zoum"), QStringLiteral("elsewhere.wav"), false},
        {"a link leading nowhere", {QStringLiteral("Zoum.wav")}, {QStringLiteral("Zoum>gone.wav")},
         QStringLiteral("Zoum"), QStringLiteral("builtin"), false},
        {"a user sound of another name plays quietly", {QStringLiteral("Fanfare.wav")}, {},
         QStringLiteral("Fanfare"), QStringLiteral("Fanfare.wav"), false},
        {"an unknown name without a file is reported", {}, {}, QStringLiteral("Fanfare"), QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The data folder is emptied and made again for each case so files and links from earlier
        // cases cannot leak in.
        QDir(dataFolder()).removeRecursively();
        QDir().mkpath(dataFolder());
        for (const QString &f : c.files)
            addSound(f);
        for (const QString &l : c.links) {
            QDir().mkpath(soundFolder());
            const QStringList parts = l.split(u'>');
            // QFile::link takes the target first: the text after ">" is the existing file, the
            // text before it is the link's name.
            ASSERT_TRUE(QFile::link(soundFolder() + u'/' + parts.at(1), soundFolder() + u'/' + parts.at(0)));
        }
        Fncts::DossierPref = platform::FileItem(dataFolder());
        // Catches the internal error reports made during this case only.
        testsupport::ErrorCapture errors;
        Recorder rec;
        SoundBox box;
        box.player = rec.player();

        // `wait` is true here and is checked to reach the player unchanged.
        box.JouerSon(c.sound, true);

        EXPECT_EQ(errors.texts.size(), c.reported ? 1 : 0);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(rec.played.isEmpty());
            EXPECT_EQ(errors.texts.value(0), QStringLiteral("Error ! Please contact the authors, JouerSon\nThe sound "
                                                           "'Fanfare' can't be founded !"));
            continue;
        }
        ASSERT_EQ(rec.played.size(), 1);
        // Canonical paths are compared so that a link counts as its target and a temporary folder
        // reached through a symlink still matches.
        const QString expected = c.expected == QLatin1String("builtin") ? builtInPath(c.sound)
                                                                         : QFileInfo(soundFolder() + u'/' + c.expected).canonicalFilePath();
        EXPECT_EQ(QFileInfo(rec.played.at(0).path).canonicalFilePath(), QFileInfo(expected).canonicalFilePath());
        EXPECT_TRUE(rec.played.at(0).wait);
    }
}

// A file with the sound's name but text content fails to read as a sound, so the built-in one
// plays, and `wait` false passes through.
TEST_F(SoundsLife, AFileThatIsNoSoundGivesTheBuiltInOne)
{
    QDir().mkpath(soundFolder());
    QFile text(soundFolder() + QStringLiteral("/Glass_t.wav"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a sound");
    text.close();
    Fncts::DossierPref = platform::FileItem(dataFolder());
    Recorder rec;
    SoundBox box;
    box.player = rec.player();

    box.JouerSon(QStringLiteral("Glass_t"), false);

    ASSERT_EQ(rec.played.size(), 1);
    EXPECT_EQ(rec.played.at(0).path, builtInPath(QStringLiteral("Glass_t")));
    EXPECT_FALSE(rec.played.at(0).wait);
}

// The folder is worked out by the first sound and kept for the run; whether
// it exists is asked at every sound.
TEST_F(SoundsLife, TheFolderIsWorkedOutOnceAndLookedAtEveryTime)
{
    QDir().mkpath(dataFolder());
    Fncts::DossierPref = platform::FileItem(dataFolder());
    Recorder rec;
    SoundBox box;
    box.player = rec.player();

    // At this first sound the sound folder does not exist yet, so the built-in plays. The folder
    // is fixed from this data folder for the box's lifetime.
    box.JouerSon(QStringLiteral("Bop"), false);
    EXPECT_EQ(box.DossierSons().path(), soundFolder());
    // The folder appears while the program runs; the data folder moves.
    addSound(QStringLiteral("Bop.wav"));
    QTemporaryDir moved;
    Fncts::DossierPref = platform::FileItem(moved.path());
    // The data folder has moved, yet the box still looks in the first folder, which now exists and
    // holds Bop.wav.
    box.JouerSon(QStringLiteral("Bop"), false);

    ASSERT_EQ(rec.played.size(), 2);
    EXPECT_EQ(rec.played.at(0).path, builtInPath(QStringLiteral("Bop")));
    EXPECT_EQ(rec.played.at(1).path, soundFolder() + QStringLiteral("/Bop.wav"));
}

TEST_F(SoundsLife, OneVolumeForEverySound)
{
    SoundBox box(Resources::readSound(Resources::filePath(QStringLiteral("Beep.wav"))));
    ASSERT_TRUE(box.beepSound());
    // Asking with `false` only reads the volume; before any setting it reads 0.
    EXPECT_EQ(box.DefVolSon(-1, false), 0); // before the first setting
    struct Case {
        int asked;
        int kept;
    };
    // Cases run in order on one box. -1 after 0 gives 80, so an out-of-range request yields 80
    // rather than keeping the previous value; 101 likewise gives 80. 0 and 100 are kept as bounds.
    for (const Case &c : {Case{-1, 80}, Case{101, 80}, Case{0, 0}, Case{100, 100}, Case{35, 35}}) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(box.DefVolSon(c.asked, true), c.kept);
        // Reading with 77 and `false` shows the argument is ignored when not setting.
        EXPECT_EQ(box.DefVolSon(77, false), c.kept);
        for (const char *name : {"Bop", "Msg", "Glass_t", "TuutTuut", "Whit", "Zoum", "Mail_Sent_t", "ErreurDG"}) {
            const SoundBox::SoundPtr s = box.builtIn(QLatin1String(name));
            ASSERT_TRUE(s) << name;
            EXPECT_EQ(s->volume(), c.kept) << name;
            // Read once: the same sound at every use.
            EXPECT_EQ(box.builtIn(QLatin1String(name)), s) << name;
        }
        EXPECT_EQ(box.beepSound()->volume(), c.kept);
    }

    // A user sound plays at the volume in force when it plays.
    addSound(QStringLiteral("Whit.wav"));
    Fncts::DossierPref = platform::FileItem(dataFolder());
    Recorder rec;
    box.player = rec.player();
    // Set just before playing; the user file plays at 42, the volume in force at that moment.
    box.DefVolSon(42, true);
    box.JouerSon(QStringLiteral("Whit"), false);
    ASSERT_EQ(rec.played.size(), 1);
    EXPECT_EQ(rec.played.at(0).volume, 42);
}

} // namespace
