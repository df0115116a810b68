#pragma once
// A file item: a small value type over a POSIX path to a file, a folder or a
// symbolic link ("shortcut"), present or not. A default-constructed item is
// "none". Qt's isDir() follows links: test isSymLink() first.
#include <QFileDevice>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace platform {

class FileItem {
public:
    FileItem() = default;
    explicit FileItem(const QString &path);

    bool isNull() const { return path_.isEmpty(); }
    // The absolute, cleaned path; empty for none.
    QString path() const { return path_; }
    // The last component of the path ("" for the root).
    QString name() const;
    // A file: URL of the path (none gives an empty URL).
    QUrl url() const;
    // The file system's root, the only item without an enclosing folder.
    bool isRoot() const { return path_ == QLatin1String("/"); }

    // Something is there (a dangling link counts).
    bool exists() const;
    bool isSymLink() const;
    // A real folder, not a link to one.
    bool isDir() const;
    // A folder, or a link that leads to one.
    bool isDirOrLinkToDir() const;

    // The enclosing folder; none for the root and for none.
    FileItem parent() const;
    // The entry name in this folder, not following it when it is a link.
    // Names holding "/" or naming "." or ".." give none.
    FileItem child(const QString &name) const;
    // The entries of this folder ("." and ".." left out, hidden ones kept),
    // sorted by name; links are listed as they are, never entered. No value
    // when the folder cannot be read.
    std::optional<QList<FileItem>> children() const;
    // The link's final target; the item itself when it is not a link; none
    // for a dangling link or a loop.
    FileItem resolved() const;

    // Creates this item as one folder (not its parents) with the given
    // permissions; false when it could not be made.
    bool createFolder(QFileDevice::Permissions permissions) const;
    // Removes a file, a link (never its target) or an empty folder.
    bool remove() const;
    // Gives the item a new name in the same folder. Refuses, leaving both in
    // place, when an item of that name is already there.
    bool rename(const QString &newName) const;

    friend bool operator==(const FileItem &a, const FileItem &b) { return a.path_ == b.path_; }

private:
    QString path_;
};

} // namespace platform
