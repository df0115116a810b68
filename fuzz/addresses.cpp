// The address checks, given lists as a user types them or a message gives
// them, one list per line. Properties: every address the check accepts is
// one a mail reader (GMime) parses back to itself (letter case aside), and
// the header of a message written to it is 7-bit ASCII whose To field reads
// back to it; a list the check accepts once the display names are set aside
// still holds the same addresses, in order, when the names are kept and
// quoted.
#include "FuzzSupport.h"

#include "platform/EmailMessage.h"
#include "platform/GMimeSupport.h"
#include "toolkit/AddressChecks.h"

#include <algorithm>

namespace {

using platform::gmime::GObjectPtr;

// The mailboxes' addresses GMime reads in text (a group's members
// included); an empty list when it finds none.
QStringList gmimeAddresses(const QByteArray &text)
{
    platform::gmime::ensureInit();
    GObjectPtr<InternetAddressList> list(internet_address_list_parse(nullptr, text.constData()));
    QStringList out;
    for (int i = 0; list && i < internet_address_list_length(list.get()); ++i) {
        InternetAddress *a = internet_address_list_get_address(list.get(), i);
        if (INTERNET_ADDRESS_IS_MAILBOX(a))
            out.append(QString::fromUtf8(internet_address_mailbox_get_idn_addr(INTERNET_ADDRESS_MAILBOX(a))));
        else
            out.append(QStringLiteral("(group)"));
    }
    return out;
}

// The header block of a message written to address.
QByteArray writtenHeaders(const QString &address)
{
    platform::EmailMessage m;
    m.setFromAddress(QStringLiteral("ann@example.org"));
    m.setSubject(QStringLiteral("x"));
    m.setBodyPlainText(QStringLiteral("x\n"));
    m.AddRecipient(address);
    if (!m.compose())
        return {};
    const QByteArrayView wire = m.wireBytes();
    return wire.first(wire.indexOf("\r\n\r\n") + 2).toByteArray();
}

// The addresses of the To field GMime reads in a header block.
QStringList toAddresses(const QByteArray &headers)
{
    const QByteArray message = headers + "\r\nx\r\n";
    GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(message.constData(), size_t(message.size())));
    GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GObjectPtr<GMimeMessage> parsed(g_mime_parser_construct_message(parser.get(), nullptr));
    QStringList out;
    InternetAddressList *to = parsed ? g_mime_message_get_to(parsed.get()) : nullptr;
    for (int i = 0; to && i < internet_address_list_length(to); ++i) {
        InternetAddress *a = internet_address_list_get_address(to, i);
        out.append(INTERNET_ADDRESS_IS_MAILBOX(a)
                       ? QString::fromUtf8(internet_address_mailbox_get_idn_addr(INTERNET_ADDRESS_MAILBOX(a)))
                       : QStringLiteral("(group)"));
    }
    return out;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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
                FUZZ_CHECK(read.size() == 1 && read[0].compare(address, Qt::CaseInsensitive) == 0,
                           QStringLiteral("%1 read as %2").arg(fuzz::shown(address), fuzz::shown(read.join(u'|'))));
                const QByteArray headers = writtenHeaders(address);
                const QStringList back = toAddresses(headers);
                FUZZ_CHECK(isAscii(headers) && back.size() == 1 && back[0].compare(address, Qt::CaseInsensitive) == 0,
                           QStringLiteral("%1 written as\n%2").arg(fuzz::shown(address), fuzz::shown(headers)));
            }
        }
        const QString bare = Fncts::VrifLabelEmail(list, true);
        if (Fncts::ValidEmails(bare, 0)) {
            const QString named = Fncts::VrifLabelEmail(list, false);
            const QStringList want = Fncts::SepEmailsVirg(bare, true, false).split(u',');
            const QStringList read = gmimeAddresses(named.toUtf8());
            FUZZ_CHECK(read.join(u',').compare(want.join(u','), Qt::CaseInsensitive) == 0,
                       QStringLiteral("%1 read as %2").arg(fuzz::shown(named), fuzz::shown(read.join(u'|'))));
        }
    }
    env.clear();
    return 0;
}
