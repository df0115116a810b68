#pragma once
// A POP3 client without a network: it answers from an in-memory mailbox
// (FakeMailbox), shared by every client a session makes, through the same
// events as the real client and always from the event loop. A test tells
// the mailbox where to misbehave: an error answer, silence, a dropped
// connection, an answer for another number.
#include "platform/MailMessage.h"
#include "platform/Pop3Client.h"
#include "platform/Scheduler.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace enginetest {

enum class Step { None, Connect, Login, Stat, Top, Dele, Quit, Uidl };

struct FakeMailbox {
    // The messages on the server, in server order.
    QList<QByteArray> messages;
    // Whether the server answers UIDL. A message's unique id is made from its
    // bytes (uidOf()), so two different messages never share one.
    bool uidl = true;
    // Every call made on any client, as short texts: "Connect", "STAT", "UIDL",
    // "TOP 1 20", "DELE 2", "QUIT", "Disconnect", "Close".
    QStringList calls;
    // When each call was made, in ms of the scheduler's clock.
    QList<qint64> callMs;
    int clientsMade = 0;
    int connections = 0;

    // Misbehaviour, each at one step: at its nth time when a number is
    // given, every time for 0. A server silent at a step answers nothing
    // more on that connection (QUIT included), as on the wire, where every
    // later command waits behind the one left unanswered.
    Step errorAt = Step::None;
    int errorTimes = 0;
    Step silentAt = Step::None;
    Step dropAt = Step::None;
    int dropTimes = 0;
    bool refuseConnection = false;
    // The first-lines answer is reported for the number asked plus this.
    qint64 topNumberDelta = 0;
    // The connection's TLS state is the opposite of the one asked for.
    bool tlsMismatch = false;
    // Runs when a connection is asked for.
    std::function<void()> onConnect;
    // Runs when a TOP is asked, before the answer (e.g. to delete messages
    // as another client would).
    std::function<void(qint64)> beforeTop;
    // Runs when a DELE is asked, before the answer.
    std::function<void(qint64)> beforeDele;

    static QByteArray uidOf(const QByteArray &message)
    {
        return QCryptographicHash::hash(message, QCryptographicHash::Sha1).toHex().left(16);
    }
    int count(Step s) const { return counts_.value(int(s)); }
    int bump(Step s) { return ++counts_[int(s)]; }
    QHash<int, int> counts_;
};

class FakeClient final : public platform::Pop3Client {
public:
    explicit FakeClient(FakeMailbox &box) : resolve_([&box](const QString &) -> FakeMailbox & { return box; })
    {
        ++box.clientsMade;
    }
    // One mailbox per server name (the Address setting).
    explicit FakeClient(std::function<FakeMailbox &(const QString &)> resolve) : resolve_(std::move(resolve)) {}

    void Connect() override
    {
        note(QStringLiteral("Connect"));
        if (box().onConnect)
            box().onConnect();
        if (box().refuseConnection) {
            later([this] {
                Q_EMIT ServerError(platform::pop3error::socketErrorCode(QAbstractSocket::ConnectionRefusedError),
                                   QStringLiteral("Connection refused"), 0);
            });
            return;
        }
        if (connected_) {
            later([this] { Q_EMIT ServerError(platform::pop3error::NotReady, QStringLiteral("Not ready"), 0); });
            return;
        }
        const int gen = ++generation_;
        if (silent(Step::Connect)) {
            armSilence(gen);
            return;
        }
        later([this, gen] {
            if (gen != generation_)
                return;
            connected_ = true;
            quitAnswered_ = false;
            quitSent_ = false;
            marked_.clear();
            deleted_.clear();
            ++box().connections;
            box().bump(Step::Login);
            Q_EMIT ConnectionEstablished();
            if (drop(Step::Login)) {
                endConnection();
                return;
            }
            if (error(Step::Login)) {
                Q_EMIT ServerError(platform::pop3error::PassRejected, QStringLiteral("Authentication failed"), 0);
                return;
            }
            if (silent(Step::Login)) {
                mute_ = true;
                armSilence(gen);
                return;
            }
            loggedIn_ = true;
            Q_EMIT LoginSuccessful();
        });
    }

    void CountMessages() override
    {
        note(QStringLiteral("STAT"));
        answer(Step::Stat, 0, [this] { Q_EMIT MessageCount(visible().size()); }, platform::pop3error::StatRejected);
    }

    void RetrieveLines(qint64 number, int lines) override
    {
        note(QStringLiteral("TOP %1 %2").arg(number).arg(lines));
        if (box().beforeTop)
            box().beforeTop(number);
        answer(
            Step::Top, number,
            [this, number] {
                const int i = liveIndex(number, platform::pop3error::TopRejected);
                if (i < 0)
                    return;
                Q_EMIT TopLinesRetrieved(number + box().topNumberDelta,
                                         platform::MailMessage::parse(box().messages.at(i)));
            },
            platform::pop3error::TopRejected);
    }

    void RemoveMessageAt(qint64 number) override
    {
        note(QStringLiteral("DELE %1").arg(number));
        if (box().beforeDele)
            box().beforeDele(number);
        answer(
            Step::Dele, number,
            [this, number] {
                const int i = liveIndex(number, platform::pop3error::DeleRejected);
                if (i < 0)
                    return;
                marked_.insert(i);
                deleted_.append(number);
                Q_EMIT MessageDeleted(number);
            },
            platform::pop3error::DeleRejected);
    }

    void RetrieveUniqueIds() override
    {
        note(QStringLiteral("UIDL"));
        answer(
            Step::Uidl, 0,
            [this] {
                if (!box().uidl) {
                    Q_EMIT UniqueIdList(false, {});
                    return;
                }
                QHash<qint64, QByteArray> ids;
                const QList<int> v = visible();
                for (int n = 1; n <= v.size(); ++n)
                    ids.insert(n, FakeMailbox::uidOf(box().messages.at(v.at(n - 1))));
                Q_EMIT UniqueIdList(true, ids);
            },
            platform::pop3error::UidlRejected);
    }

    void RetrieveUniqueId(qint64 number) override
    {
        note(QStringLiteral("UIDL %1").arg(number));
        answer(
            Step::Uidl, number,
            [this, number] {
                if (!box().uidl) {
                    Q_EMIT ServerError(platform::pop3error::UidlRejected, QStringLiteral("unknown command"), number);
                    return;
                }
                const int i = liveIndex(number, platform::pop3error::UidlRejected);
                if (i >= 0)
                    Q_EMIT UniqueIdRetrieved(number, FakeMailbox::uidOf(box().messages.at(i)));
            },
            platform::pop3error::UidlRejected);
    }

    void DisconnectFromServer() override
    {
        note(QStringLiteral("QUIT"));
        if (!connected_ || quitAsked_)
            return;
        quitAsked_ = true;
        // On the wire QUIT waits behind a command left unanswered, and is
        // never written.
        if (mute_) {
            answer(Step::Quit, 0, [] {}, platform::pop3error::QuitRejected);
            return;
        }
        // Written once the answers asked before it are in: they are
        // delivered first.
        const int gen = generation_;
        later([this, gen] {
            if (gen != generation_ || !connected_)
                return;
            if (!mayWriteQuit(deleted_)) {
                note(QStringLiteral("QUIT withheld"));
                drop();
                return;
            }
            quitSent_ = true;
            answer(
                Step::Quit, 0,
                [this] {
                    // The deletions of the session become real.
                    QList<int> gone(marked_.begin(), marked_.end());
                    std::sort(gone.begin(), gone.end(), std::greater<int>());
                    for (int i : gone)
                        box().messages.removeAt(i);
                    marked_.clear();
                    quitAnswered_ = true;
                    endConnection();
                },
                platform::pop3error::QuitRejected);
        });
    }

    void Disconnect() override
    {
        note(QStringLiteral("Disconnect"));
        drop();
    }
    void Close() override
    {
        note(QStringLiteral("Close"));
        drop();
    }
    bool IsConnected() const override { return connected_; }
    bool SSLConnected() const override { return connected_ && (SSLEnabled != box().tlsMismatch); }
    bool quitAnswered() const override { return quitAnswered_; }
    bool quitSent() const override { return quitSent_; }

private:
    void note(const QString &call)
    {
        box().calls << call;
        box().callMs << std::chrono::duration_cast<std::chrono::milliseconds>(
                            platform::scheduler().monotonicNow().time_since_epoch())
                            .count();
    }

    // Message indexes in server order: the session sees every message of the
    // mailbox as it stood; marks only hide them from TOP and DELE.
    QList<int> visible() const
    {
        QList<int> v;
        for (int i = 0; i < box().messages.size(); ++i)
            v.append(i);
        return v;
    }
    // The mailbox index of message number; -1, after the error answer, when
    // the session has no such message or it is marked for deletion.
    int liveIndex(qint64 number, qint64 errorCode)
    {
        const QList<int> v = visible();
        if (number < 1 || number > v.size() || marked_.contains(v.at(number - 1))) {
            Q_EMIT ServerError(errorCode, QStringLiteral("no such message"), number);
            return -1;
        }
        return v.at(number - 1);
    }

    bool error(Step s)
    {
        if (box().errorAt != s)
            return false;
        return box().errorTimes == 0 || box().count(s) == box().errorTimes;
    }
    bool silent(Step s) const { return box().silentAt == s; }
    bool drop(Step s)
    {
        if (box().dropAt != s)
            return false;
        return box().dropTimes == 0 || box().count(s) == box().dropTimes;
    }

    template <class F>
    void answer(Step s, qint64 number, F reply, qint64 errorCode)
    {
        box().bump(s);
        if (!connected_) {
            later([this, number] { Q_EMIT ServerError(platform::pop3error::NotReady, QStringLiteral("Not ready"),
                                                      number); });
            return;
        }
        if (mute_)
            return;
        const int gen = generation_;
        if (drop(s)) {
            // As the real client: the server closing while an answer is
            // awaited fails the request, then the connection ends.
            later([this, gen, number] {
                if (gen != generation_ || !connected_)
                    return;
                mute_ = false;
                connected_ = false;
                loggedIn_ = false;
                quitAsked_ = false;
                ++generation_;
                Q_EMIT ServerError(platform::pop3error::socketErrorCode(QAbstractSocket::RemoteHostClosedError),
                                   QStringLiteral("The remote host closed the connection"), number);
                Q_EMIT Disconnected();
            });
            return;
        }
        if (error(s)) {
            later([this, gen, number, errorCode] {
                if (gen == generation_)
                    Q_EMIT ServerError(errorCode, QStringLiteral("Refused"), number);
            });
            return;
        }
        if (silent(s)) {
            mute_ = true;
            armSilence(gen);
            return;
        }
        later([this, gen, reply] {
            if (gen == generation_ && connected_)
                reply();
        });
    }

    // The real client gives up an answer after silenceTimeoutMs without a
    // byte, and drops the connection.
    void armSilence(int gen)
    {
        if (silenceTimeoutMs <= 0)
            return;
        silenceGen_ = gen;
        silence_ = platform::scheduler().after(silenceTimeoutMs, [this, gen] {
            if (gen != generation_ || silenceGen_ != gen)
                return;
            // As the real client: the connection is dropped, then the
            // failure and the disconnection are reported in that order.
            drop();
            Q_EMIT ServerError(platform::pop3error::Timeout, QString::fromLatin1(platform::pop3error::timeoutText), 0);
        });
    }

    void endConnection()
    {
        mute_ = false;
        connected_ = false;
        loggedIn_ = false;
        quitAsked_ = false;
        ++generation_;
        Q_EMIT Disconnected();
    }
    void drop()
    {
        silence_.cancel();
        mute_ = false;
        const bool was = connected_;
        connected_ = false;
        loggedIn_ = false;
        quitAsked_ = false;
        ++generation_;
        marked_.clear();
        deleted_.clear();
        if (was)
            later([this] { Q_EMIT Disconnected(); });
    }

    FakeMailbox &box() const { return resolve_(Address); }

    std::function<FakeMailbox &(const QString &)> resolve_;
    bool connected_ = false;
    bool loggedIn_ = false;
    bool quitAsked_ = false;
    bool quitAnswered_ = false;
    bool quitSent_ = false;
    // A step was left unanswered: nothing more is answered.
    bool mute_ = false;
    int generation_ = 0;
    int silenceGen_ = -1;
    QSet<int> marked_;
    // The numbers whose DELE was confirmed on this connection.
    QList<qint64> deleted_;
    platform::ScheduledCall silence_;
};

} // namespace enginetest
