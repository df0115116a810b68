#pragma once
// A file item: a small value type over a POSIX path to a file, a folder or a
// symbolic link ("shortcut"), present or not. A default-constructed item is
// "none". Qt's isDir() follows links: test isSymLink() first.
#include <QString>

namespace platform {

class FileItem {
public:
    FileItem() = default;
    explicit FileItem(const QString &path);

    bool isNull() const { return path_.isEmpty(); }
    // The absolute, cleaned path; empty for none.
    QString path() const { return path_; }
    // The last component of the path.
    QString name() const;

    // Something is there (a dangling link counts).
    bool exists() const;
    bool isSymLink() const;
    // A real folder, not a link to one.
    bool isDir() const;
    // A folder, or a link that leads to one.
    bool isDirOrLinkToDir() const;

    FileItem parent() const;
    FileItem child(const QString &name) const;
    // The link's final target; the item itself when it is not a link; none
    // for a dangling link.
    FileItem resolved() const;

    friend bool operator==(const FileItem &a, const FileItem &b) { return a.path_ == b.path_; }

private:
    QString path_;
};

} // namespace platform
