#pragma once
// What the jobs make of the answers the mailbox session hands them: the
// arrival of a fetched message, which becomes a classified list row
// (FetchArrival.cpp), and a spam's first lines and unique id asked for again
// before its deletion, which must prove it is still the message the list
// shows (PurgeCheck.cpp).
#include "platform/MailMessage.h"
#include "platform/TextEncoding.h"
#include "pop3/EnginePorts.h"
#include "pop3/EngineState.h"
#include "pop3/Session.h"

#include <QByteArray>

class AppText;
class WinMainModel;
struct AppSettings;
struct EmailRecord;

namespace classify {
class Classifier;
}

namespace engine {

struct AnswersContext {
    WinMainModel &wm;
    EngineState &st;
    const AppSettings &settings;
    const AppText &app;
    platform::TextEncoding DefMailEncod; // the mail encoding (UTF-16)
    classify::Classifier &classifier;
    ViewStates &views;
    DesktopPort &desktop;
};

class JobAnswers final : public SessionAnswers {
public:
    explicit JobAnswers(AnswersContext ctx) : ctx_(ctx) {}

    void messageArrived(qint64 number, const platform::MailMessage &message) override;
    void firstLinesAgain(qint64 number, const platform::MailMessage &message) override;
    void uniqueIdAgain(qint64 number, const QByteArray &id) override;

    // The unique id the fetch recorded for record index; empty when the
    // server gave none (or there is no such record).
    QByteArray recordedUid(int index) const;

private:
    AnswersContext ctx_;
};

// Whether fresh, a message's first lines asked for again, is still the
// message kept from the fetch: the same sender and subject (the program's
// text equality), the same Message-ID when both have one, and, when the
// server gave the fetch no unique id to compare, the very same answer (the
// same header block byte for byte, its body lines the first of those
// fetched).
bool sameMessageAgain(const EmailRecord &kept, const platform::MailMessage &fresh);

} // namespace engine
