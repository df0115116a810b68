// The address checks, given lists as a user types them or a message gives
// them, one list per line. Properties: a mail reader (GMime) finds exactly
// one mailbox in every address the check accepts; every address a message
// goes to once the composer's check lets it go is one GMime reads back to
// itself (letter case aside), and the header written for it is 7-bit ASCII
// whose To field reads back to it; and a list read with its display names
// kept and quoted gives the same addresses as without them.
#include "FuzzSupport.h"
#include "GMimeReading.h"

#include "platform/GMimeSupport.h"
#include "reply/Fields.h"
#include "reply/Outgoing.h"
#include "toolkit/AddressChecks.h"


namespace {

using platform::gmime::GObjectPtr;

// The mailboxes' addresses GMime reads in text (a group's members
// included); an empty list when it finds none.
QStringList gmimeAddresses(const QByteArray &text)
{
    platform::gmime::ensureInit();
    GObjectPtr<InternetAddressList> list(internet_address_list_parse(nullptr, text.constData()));
    return fuzz::addressesOf(list.get());
}

// The header block of a message written to address, as the composer writes
// one.
QByteArray writtenHeaders(const QString &address)
{
    reply::OutgoingFields fields;
    fields.from = QStringLiteral("ann@example.org");
    fields.to = address;
    fields.subject = QStringLiteral("x");
    fields.body = QStringLiteral("x");
    platform::EmailMessage m = reply::buildMessage(fields);
    if (!m.compose())
        return {};
    const QByteArrayView wire = m.wireBytes();
    return wire.first(wire.indexOf("\r\n\r\n") + 2).toByteArray();
}

// The addresses of the To field GMime reads in a header block.
QStringList toAddresses(const QByteArray &headers)
{
    const auto parsed = fuzz::gmimeMessage(headers + "\r\nx\r\n");
    return fuzz::addressesOf(parsed ? g_mime_message_get_to(parsed.get()) : nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    fuzz::Environment &env = fuzz::environment();
    for (const QByteArrayView line : fuzz::linesOf(fuzz::bytesOf(bytes, size))) {
        const QString list = QString::fromUtf8(line);
        if (Fncts::ValidEmails(list, 0)) {
            for (const QString &address : Fncts::SepEmailsVirg(list, true, false).split(u',')) {
                const QStringList read = gmimeAddresses(address.toUtf8());
                FUZZ_CHECK(read.size() == 1 && read[0] != QLatin1String("(group)"),
                           QStringLiteral("%1 read as %2").arg(fuzz::shown(address), fuzz::shown(read.join(u'|'))));
            }
        }

        // The list as the To field of a message the composer lets go.
        const reply::FieldCheck check = reply::checkFields(QStringLiteral("ann@example.org"),
                                                           reply::cleanAddressField(list), {}, {}, QStringLiteral("x"));
        if (check.refusal == reply::FieldCheck::Refusal::None) {
            for (const QString &address : Fncts::SepEmailsVirg(check.to, true, false).split(u',')) {
                const QStringList read = gmimeAddresses(address.toUtf8());
                FUZZ_CHECK(read.size() == 1 && read[0].compare(address, Qt::CaseInsensitive) == 0,
                           QStringLiteral("%1 read as %2").arg(fuzz::shown(address), fuzz::shown(read.join(u'|'))));
                const QByteArray headers = writtenHeaders(address);
                const QStringList back = toAddresses(headers);
                FUZZ_CHECK(fuzz::isAscii(headers) && back.size() == 1 && back[0].compare(address, Qt::CaseInsensitive) == 0,
                           QStringLiteral("%1 written as\n%2").arg(fuzz::shown(address), fuzz::shown(headers)));
            }
        }

        // Names kept and quoted change nothing of the addresses read.
        const QString bare = Fncts::VrifLabelEmail(list, true);
        if (Fncts::ValidEmails(bare, 0)) {
            const QString named = Fncts::VrifLabelEmail(list, false);
            QStringList want;
            for (const QString &address : Fncts::SepEmailsVirg(bare, true, false).split(u','))
                want += gmimeAddresses(address.toUtf8());
            const QStringList read = gmimeAddresses(named.toUtf8());
            FUZZ_CHECK(read == want,
                       QStringLiteral("%1 read as %2").arg(fuzz::shown(named), fuzz::shown(read.join(u'|'))));
        }
    }
    env.clear();
    return 0;
}
