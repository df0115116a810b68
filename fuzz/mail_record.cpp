// A fetched message (the answer of TOP) made into what the program keeps
// and shows of it: the parsed message (MIME), the per-message record, and
// the list's sender, subject and date cells (RFC 2047 words, dates).
// Properties: the message keeps the bytes as received, its header block
// being their beginning; attachment names hold no NUL and media types are
// lower case without parameters; every decoded text is well-formed UTF-16
// (no surrogate alone), which the list, the record and the history file
// rely on; the sender cell is one line; the date is a valid one. Packed as
// a list row keeps it, the message and its record read the same.
#include "FuzzSupport.h"

#include "mailtext/HeaderDecode.h"
#include "mailtext/MessageRecord.h"
#include "platform/MailMessage.h"

#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    fuzz::Environment &env = fuzz::environment();
    const QByteArrayView input = fuzz::bytesOf(bytes, size);
    const platform::MailMessage m = platform::MailMessage::parse(input);
    FUZZ_CHECK(m.rawSource() == input, QStringLiteral("the source is not the bytes received"));
    FUZZ_CHECK(input.startsWith(m.headerBlock()), fuzz::shown(m.headerBlock()));
    for (const platform::MailAttachment &a : m.attachments()) {
        FUZZ_CHECK(!a.name.contains('\0'), fuzz::shown(a.name));
        FUZZ_CHECK(a.mimeType == a.mimeType.toLower() && !a.mimeType.contains(';'), fuzz::shown(a.mimeType));
    }

    const QString from = CreerExped(m.header("From"), env.app, m.charset());
    const QString subject = CreerSujet(m.header("Subject"), env.app, m.charset());
    const EmailRecord r = CreerTabEmail(m, PlainTextIsBase64(m), 200, env.app, platform::encodingUtf16(), env.dates);
    const QString plain = r.EmailPText.text(), html = r.EmailTHtml.text();
    const std::pair<const char *, const QString &> texts[]
        = {{"sender", from},           {"subject", subject}, {"To", r.EmailDestA},
           {"Cc", r.EmailDestCC},      {"plain text", plain}, {"HTML text", html},
           {"attachments", r.EmailPJ}, {"size", r.EmailTaille}};
    for (const auto &[what, text] : texts)
        FUZZ_CHECK(fuzz::wellFormed(text), QLatin1String(what) + QLatin1String(": ") + fuzz::shown(text));
    FUZZ_CHECK(!from.contains(u'\n') && !from.contains(u'\r'), fuzz::shown(from));
    FUZZ_CHECK(r.EmailDate.isValid(), fuzz::shown(m.header("Date")));
    FUZZ_CHECK(fuzz::wellFormed(env.dates.Date_ft(r.EmailDate, false, true)), fuzz::shown(m.header("Date")));

    EmailRecord packed = r;
    packed.pack();
    const platform::MailMessage &p = packed.EmailNo;
    FUZZ_CHECK(p.rawSource() == m.rawSource() && p.headerBlock() == m.headerBlock()
                   && p.parseFailed() == m.parseFailed(),
               QStringLiteral("packing changed the bytes kept"));
    FUZZ_CHECK(p.source() == m.source(), fuzz::shown(p.source()));
    const QList<platform::MailHeader> before = m.headers(), after = p.headers();
    FUZZ_CHECK(after.size() == before.size() && p.charset() == m.charset(),
               QStringLiteral("packing changed the header fields"));
    for (qsizetype i = 0; i < before.size(); ++i)
        FUZZ_CHECK(after.at(i).name == before.at(i).name && after.at(i).rawValue == before.at(i).rawValue,
                   fuzz::shown(after.at(i).name));
    FUZZ_CHECK(packed.EmailPText == r.EmailPText && packed.EmailTHtml == r.EmailTHtml,
               QStringLiteral("packing changed the texts of the body"));
    env.clear();
    return 0;
}
