#pragma once
// A relay between POP3 clients and a server, both on loopback, that notes on
// a thread of its own when each command passes and when its answer has
// passed whole: what the server sees of a client's pace, measured outside
// the client. Every byte is forwarded as soon as it is read, unless the
// relay is told to hold a server's answers back (a slow server, as the
// client sees it, behind a server that has already acted).
//
// A command's time is taken when the relay has read its line from the
// client; the end of its answer when the relay has written the answer's
// last byte to the client (the status line, or the closing "." line of a
// positive multi-line answer). The server's greeting counts as the answer
// to a command "(greeting)" sent when the client connected.
#include <QByteArray>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

class Pop3Relay {
public:
    using Clock = std::chrono::steady_clock;

    struct Command {
        int connection = 0;    // 1 for the first client, in the order they came
        QByteArray verb;       // "TOP", "DELE"... in capitals
        Clock::time_point sent{};
        Clock::time_point answered{}; // the epoch when no whole answer came
    };

    Pop3Relay() = default;
    Pop3Relay(const Pop3Relay &) = delete;
    Pop3Relay &operator=(const Pop3Relay &) = delete;
    ~Pop3Relay() { stop(); }

    // Listens on a free loopback port, to relay to serverPort.
    bool start(quint16 serverPort)
    {
        serverPort_ = serverPort;
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listen_ < 0)
            return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listen_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(listen_, 8) != 0
            || ::getsockname(listen_, reinterpret_cast<sockaddr *>(&a), &len) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0)
            return false;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
        return true;
    }

    quint16 port() const { return port_; }

    // From now on, on a connection that has sent DELE: once the client's
    // QUIT has been forwarded, what the server sends is held back for ms
    // before it is forwarded (its end of the connection included).
    void holdQuitAnswersAfterDeletions(int ms)
    {
        std::lock_guard lock(mutex_);
        holdQuitMs_ = ms;
    }

    void stop()
    {
        if (thread_.joinable()) {
            const char c = 0;
            [[maybe_unused]] const ssize_t n = ::write(wake_[1], &c, 1);
            thread_.join();
        }
        for (int fd : {listen_, wake_[0], wake_[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
        listen_ = wake_[0] = wake_[1] = -1;
        pairs_.clear();
    }

    // The commands of every connection so far, in the order they were sent.
    std::vector<Command> commands() const
    {
        std::lock_guard lock(mutex_);
        return commands_;
    }

    // The time from the end of each answer to a command verb to the next
    // command of the same connection, when that is verb too (the pace of a
    // loop of verb commands), in ms.
    static std::vector<double> gapsBetween(const std::vector<Command> &all, int connection, const QByteArray &verb)
    {
        std::vector<double> gaps;
        const Command *previous = nullptr;
        for (const Command &c : all) {
            if (c.connection != connection)
                continue;
            if (previous && previous->verb == verb && c.verb == verb && previous->answered != Clock::time_point{})
                gaps.push_back(std::chrono::duration<double, std::milli>(c.sent - previous->answered).count());
            previous = &c;
        }
        return gaps;
    }

    // The time the server took over a connection's commands (only those of
    // verb, when one is given): from each command (the connection, for the
    // greeting) to the end of its answer, in ms.
    static double serverMs(const std::vector<Command> &all, int connection, const QByteArray &verb = {})
    {
        double ms = 0;
        for (const Command &c : all) {
            if (!verb.isEmpty() && c.verb != verb)
                continue;
            if (c.connection == connection && c.answered != Clock::time_point{})
                ms += std::chrono::duration<double, std::milli>(c.answered - c.sent).count();
        }
        return ms;
    }

    // The connections that sent verb at least once, in order.
    static std::vector<int> connectionsWith(const std::vector<Command> &all, const QByteArray &verb)
    {
        std::vector<int> found;
        for (const Command &c : all) {
            if (c.verb == verb && (found.empty() || found.back() != c.connection))
                found.push_back(c.connection);
        }
        return found;
    }

private:
    // One client and its connection to the server.
    struct Pair {
        int id = 0;
        int client = -1;
        int server = -1;
        QByteArray fromClient; // the line being read
        QByteArray fromServer;
        // Answers still to come, the oldest first: index into commands_;
        // whether a positive answer has lines.
        struct Awaited {
            qsizetype command;
            bool multiLine;
        };
        std::deque<Awaited> awaited;
        bool inLines = false; // inside the lines of a positive multi-line answer
        bool deleted = false; // the client sent DELE
        Clock::time_point holdUntil{}; // the server's bytes wait until then
        ~Pair()
        {
            for (int fd : {client, server}) {
                if (fd >= 0)
                    ::close(fd);
            }
        }
    };

    static bool multiLine(const QByteArray &verb, bool hasArgument)
    {
        return verb == "TOP" || verb == "RETR" || verb == "CAPA" || ((verb == "UIDL" || verb == "LIST") && !hasArgument);
    }

    static void noDelay(int fd)
    {
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }

    void accept()
    {
        const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        const Clock::time_point at = Clock::now();
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(serverPort_);
        if (server < 0 || ::connect(server, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            ::close(client);
            if (server >= 0)
                ::close(server);
            return;
        }
        noDelay(client);
        noDelay(server);
        auto p = std::make_unique<Pair>();
        p->id = ++lastId_;
        p->client = client;
        p->server = server;
        {
            std::lock_guard lock(mutex_);
            commands_.push_back({p->id, QByteArrayLiteral("(greeting)"), at, {}});
            p->awaited.push_back({qsizetype(commands_.size()) - 1, false});
        }
        pairs_.push_back(std::move(p));
    }

    static bool writeAll(int fd, const char *data, ssize_t n)
    {
        while (n > 0) {
            const ssize_t w = ::write(fd, data, size_t(n));
            if (w <= 0)
                return false;
            data += w;
            n -= w;
        }
        return true;
    }

    // Bytes from the client: forwarded, and each whole command line noted.
    bool fromClient(Pair &p)
    {
        char buf[4096];
        const ssize_t n = ::read(p.client, buf, sizeof buf);
        if (n <= 0)
            return false;
        const Clock::time_point at = Clock::now();
        p.fromClient.append(buf, n);
        for (qsizetype end; (end = p.fromClient.indexOf('\n')) >= 0;) {
            const QByteArray line = p.fromClient.left(end).trimmed();
            p.fromClient.remove(0, end + 1);
            const qsizetype blank = line.indexOf(' ');
            const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
            std::lock_guard lock(mutex_);
            commands_.push_back({p.id, verb, at, {}});
            p.awaited.push_back({qsizetype(commands_.size()) - 1, multiLine(verb, blank >= 0)});
            p.deleted = p.deleted || verb == "DELE";
            if (verb == "QUIT" && p.deleted && holdQuitMs_ > 0)
                p.holdUntil = at + std::chrono::milliseconds(holdQuitMs_);
        }
        return writeAll(p.server, buf, n);
    }

    // Bytes from the server: forwarded, then the answers they end noted.
    bool fromServer(Pair &p)
    {
        char buf[65536];
        const ssize_t n = ::read(p.server, buf, sizeof buf);
        if (n <= 0 || !writeAll(p.client, buf, n))
            return false;
        const Clock::time_point at = Clock::now();
        p.fromServer.append(buf, n);
        qsizetype start = 0;
        for (qsizetype end; (end = p.fromServer.indexOf('\n', start)) >= 0; start = end + 1) {
            if (p.awaited.empty())
                continue; // nothing asked: not ours to judge
            const QByteArrayView line = QByteArrayView(p.fromServer).sliced(start, end + 1 - start);
            const Pair::Awaited &a = p.awaited.front();
            bool done = false;
            if (p.inLines)
                done = line == ".\r\n" || line == ".\n";
            else if (a.multiLine && line.startsWith("+OK"))
                p.inLines = true;
            else
                done = true;
            if (done) {
                p.inLines = false;
                {
                    std::lock_guard lock(mutex_);
                    commands_[size_t(a.command)].answered = at;
                }
                p.awaited.pop_front();
            }
        }
        p.fromServer.remove(0, start);
        return true;
    }

    void run()
    {
        for (;;) {
            // A connection whose server side is held is not read from until
            // its time comes.
            const Clock::time_point now = Clock::now();
            int timeoutMs = -1;
            std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
            for (const auto &p : pairs_) {
                const bool held = p->holdUntil > now;
                if (held) {
                    const auto left = std::chrono::ceil<std::chrono::milliseconds>(p->holdUntil - now).count();
                    timeoutMs = timeoutMs < 0 ? int(left) : std::min(timeoutMs, int(left));
                }
                fds.push_back({p->client, POLLIN, 0});
                fds.push_back({held ? -1 : p->server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), timeoutMs) < 0)
                continue;
            if (fds[0].revents)
                return;
            if (fds[1].revents & POLLIN)
                accept();
            // The pairs as they were polled (accept() may have added one).
            const size_t polled = (fds.size() - 2) / 2;
            std::vector<Pair *> closed;
            for (size_t i = 0; i < polled; ++i) {
                Pair &p = *pairs_[i];
                const short c = fds[2 + 2 * i].revents;
                const short s = fds[3 + 2 * i].revents;
                bool open = true;
                if (s & (POLLIN | POLLHUP | POLLERR))
                    open = fromServer(p);
                if (open && (c & (POLLIN | POLLHUP | POLLERR)))
                    open = fromClient(p);
                if (!open)
                    closed.push_back(&p);
            }
            for (Pair *gone : closed)
                std::erase_if(pairs_, [gone](const std::unique_ptr<Pair> &p) { return p.get() == gone; });
        }
    }

    quint16 serverPort_ = 0;
    quint16 port_ = 0;
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    int lastId_ = 0;
    std::thread thread_;
    std::vector<std::unique_ptr<Pair>> pairs_;
    mutable std::mutex mutex_;
    std::vector<Command> commands_;
    int holdQuitMs_ = 0;
};

} // namespace testsupport
