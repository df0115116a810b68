#pragma once
// One running copy of the program per data folder.
//
// The first copy on a data folder holds a lock file in it and listens on a
// local socket whose name derives from the folder's path. A later launch on
// the same folder finds the lock held, asks the running copy through that
// socket to reopen (to show its main window) and ends. Copies on different
// data folders (a portable folder beside another install) never meet.
//
// The lock file records the holder's process: a lock left by a copy that
// crashed is taken over, since its process is gone (QLockFile's stale
// detection; the lock never goes stale by age while its holder lives). A
// lock that QLockFile still takes for held but that no copy answers for is
// taken over too when it names no running copy of the program (left empty
// by a copy killed while it wrote it, or naming a process that runs another
// program). A copy is known by its executable file's name, not its path:
// another build or version installed elsewhere is a copy too.
// The socket lives in the user's runtime folder, which only the user may
// enter, and is itself open to the user only; the running copy answers one
// fixed request and nothing else.
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // this copy holds the folder (or it cannot be written at all, which the user is told)
        Told,        // another copy holds it and was asked to reopen
        Unreachable, // another copy holds it and did not answer
    };

    static constexpr char16_t kLockFileName[] = u".Quillamorant.lock";

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Claims folder (the data folder, links followed). When another copy
    // holds it, asks that copy to reopen, waiting at most waitMs for it.
    Claim claim(const QString &folder, int waitMs = 5000);
    Claim outcome() const { return outcome_; }

    // The local socket's name for folder: a path in the user's runtime
    // folder, made of a hash of the folder's canonical path.
    static QString serverName(const QString &folder);

Q_SIGNALS:
    // A later launch on the same folder asked this copy to reopen.
    void reopenRequested();

private:
    void listen(const QString &name);
    void answer();
    static bool askToReopen(const QString &name, int waitMs);

    std::unique_ptr<QLockFile> lock_;
    QLocalServer *server_ = nullptr;
    Claim outcome_ = Claim::First;
};
