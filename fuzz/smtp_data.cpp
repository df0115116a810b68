// The encoder of the DATA payload, given any message bytes in chunks of any
// size: every split gives the same payload, and so does a second message
// through the same encoder; the payload's lines all end with CR LF; and a
// server's reading of it (lines up to the first "." alone, one leading "."
// taken off the others) gives back the message with each of its line ends
// (CR LF, a CR or an LF alone) made CR LF and its last line closed.
#include "FuzzSupport.h"

#include "platform/SmtpProtocol.h"

namespace {

QByteArray payload(platform::SmtpDataEncoder &encoder, QByteArrayView message, int variant)
{
    QByteArray out;
    qsizetype at = 0;
    for (const qsizetype n : fuzz::pieceSizes(message.size(), variant, message)) {
        encoder.encode(message.sliced(at, n), out);
        at += n;
    }
    encoder.finish(out);
    return out;
}

// The message as the server must store it.
QByteArray withCrLfLines(QByteArrayView message)
{
    QByteArray out;
    for (qsizetype i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n')
            continue; // its LF makes the line end
        out += c == '\r' || c == '\n' ? QByteArrayView("\r\n") : QByteArrayView(&c, 1);
    }
    if (!out.isEmpty() && !out.endsWith("\r\n"))
        out += "\r\n";
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArrayView message = fuzz::bytesOf(bytes, size);
    platform::SmtpDataEncoder encoder;
    const QByteArray whole = payload(encoder, message, 0);
    for (const int variant : {0, 1, 2}) {
        const QByteArray again = payload(encoder, message, variant);
        FUZZ_CHECK(again == whole, QStringLiteral("split %1: \"%2\"").arg(variant).arg(fuzz::shown(again)));
    }

    // The server's side: CR LF lines, the first "." alone ends the message.
    QByteArray stored;
    qsizetype at = 0;
    bool ended = false;
    while (at < whole.size()) {
        const qsizetype end = whole.indexOf("\r\n", at);
        FUZZ_CHECK(end >= 0, QStringLiteral("a last line without CR LF: \"%1\"").arg(fuzz::shown(whole.sliced(at))));
        const QByteArrayView line = QByteArrayView(whole).sliced(at, end - at);
        FUZZ_CHECK(!line.contains('\r') && !line.contains('\n'), fuzz::shown(line));
        at = end + 2;
        if (line == ".") {
            ended = true;
            break;
        }
        stored += (line.startsWith('.') ? line.sliced(1) : line).toByteArray() + "\r\n";
    }
    FUZZ_CHECK(ended && at == whole.size(),
               QStringLiteral("the payload goes on past its end: \"%1\"").arg(fuzz::shown(whole)));
    const QByteArray expected = withCrLfLines(message);
    FUZZ_CHECK(stored == expected,
               QStringLiteral("stored \"%1\"\n     wanted \"%2\"").arg(fuzz::shown(stored), fuzz::shown(expected)));
    return 0;
}
