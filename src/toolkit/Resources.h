#pragma once
// The program's resource files: sounds, pictures and text tables read from
// the resources folder beside the program, one loader per resource, named
// after it. And the file types of the file dialogs (FileTypes).
//
// A sound or text is read once, at the first call of its loader, and that
// first answer is kept for the rest of the run, a failure included: a file
// installed later is not read. A picture is retried at every call until it
// loads, then kept. Loaders run on the main thread and take no lock.
#include "platform/Sound.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

namespace Resources {

using SoundPtr = std::shared_ptr<platform::Sound>;

// The folder the loaders read from: "Resources" beside the program, unless
// another folder was set.
QString folder();
// Points the loaders at another folder (tests); an empty path restores the
// folder beside the program. Loaders that already hold their answer keep it.
void setFolder(const QString &path);

// The path of a file of the resources folder.
QString filePath(const QString &fileName);

// A resource read once from the resources folder: the first get() marks it
// loaded, then reads; every later get() returns that first answer.
template <typename T, T (*Read)(const QString &path)>
class OnceResource {
public:
    explicit OnceResource(QString fileName) : fileName_(std::move(fileName)) {}
    T get()
    {
        if (!loaded_) {
            loaded_ = true; // marked first: a failed read is not tried again
            value_ = Read(filePath(fileName_));
        }
        return value_;
    }

private:
    QString fileName_;
    bool loaded_ = false;
    T value_{};
};

// The sound of a WAV file; nullptr when it cannot be read.
SoundPtr readSound(const QString &path);
// The bytes of a file as they stand (its readers decode them as UTF-8);
// empty when it cannot be read.
QByteArray readText(const QString &path);

using SoundResource = OnceResource<SoundPtr, readSound>;
using TextResource = OnceResource<QByteArray, readText>;

// A picture made from "<base>.png", "<base>@2x.png" and "<base>@3x.png":
// the icon draws the one that suits the screen. The normal file must load;
// the others are added when they load.
class PictureResource {
public:
    explicit PictureResource(QString baseName) : baseName_(std::move(baseName)) {}
    // The picture; a null icon when the normal file did not load, in which
    // case the next call tries again.
    QIcon get();
    // The three file names, in the order normal, double, triple.
    QStringList fileNames() const;

private:
    QString baseName_;
    QIcon pic_;
};

// The picture's own size: the size of its normal-resolution image (the
// windows draw pictures at that size, unscaled). Empty for a null icon.
QSize pictureSize(const QIcon &picture);

// Sounds.
SoundPtr Bop();
SoundPtr Msg();
SoundPtr Glass_t();
SoundPtr TuutTuut();
SoundPtr Whit();
SoundPtr Zoum();
SoundPtr Mail_Sent_t();
SoundPtr ErreurDG();
// The program's own system beep, "Beep.wav" (the desktop's bell is usually
// silent); read once like the other sounds.
SoundPtr BeepSound();

// Pictures.
QIcon IconApp_128();
QIcon ImgConnect();
QIcon PtitPointGris();
QIcon PtitPointRouge();
QIcon PtitPointVert();
QIcon Zelq_Logo_Lm();
QIcon Zelq_Logo_Dm();

// Texts.
QByteArray Z_ListeCodeUTF8();
QByteArray Z_Tab_Dec_Hor();
QByteArray Z_hexa_to_utf8();
QByteArray Z_octal_Escaped_To_text();

} // namespace Resources

namespace FileTypes {

// A kind of file for the file dialogs and for dropped items. The codes,
// MIME type, conformance and imported mark are kept as given; on this
// platform only the name and the extensions are used.
struct FileType {
    QString name;
    QString extensions; // separated by ";", each with its dot; ".*" is any file
    QString typeCode;
    QString creatorCode;
    QString mimeType;
    QString conformsTo;
    bool imported = false;

    // The extensions one by one, e.g. ".app", ".exe".
    QStringList extensionList() const;
    // The file dialog's filter text, e.g. "app/exe (*.app *.exe)";
    // ".*" gives "any (*)".
    QString filter() const;
    // Whether a file of that name is of this type (for dropped items).
    bool accepts(const QString &fileName) const;
};

// Makes the three types; the start-up runs it once before the application
// object exists. Running it again changes nothing.
void Initialize();

// The open dialog that chooses the mail application.
const FileType &QueApp();
// The save dialog of the history export.
const FileType &QueText();
// Any file: attachments, opened or dropped.
const FileType &Any();
// The three types, in that order.
const QList<FileType> &pAllFileTypes();

} // namespace FileTypes
