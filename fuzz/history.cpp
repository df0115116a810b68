// The deleted-mail history: its file as a damaged disk or an editor may
// leave it, or (an input that opens with the UTF-16 byte-order mark FF FE)
// its text as held in memory, code units as they come, surrogates alone
// included. Properties:
//  - trimmed to any limit, the text fits the limit and keeps whole entries
//    only (what is dropped ends with a separator line and its line end, or
//    nothing is kept), and a well-formed text stays well-formed;
//  - written in UTF-8, the bytes are valid UTF-8, as many as the trimming
//    counted, and read back to the text (a surrogate alone written "?");
//  - written in any encoding of the list (the export), each character comes
//    back as itself or as "?";
//  - the file written at the quit reads back to the trimmed text.
#include "FuzzSupport.h"

#include "history/History.h"
#include "platform/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kSeparator(history::kHistorySeparatorLength, u'*');

// The text as it reads back from its UTF-8 bytes.
QString asWritten(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text.sliced(i, 2);
            ++i;
        } else {
            out += c.isSurrogate() ? QChar(u'?') : c;
        }
    }
    return out;
}

// textBytes: the size of text in UTF-8.
void checkTrimmed(const QString &text, qint64 textBytes, int limit)
{
    const QString kept = history::History::trimmed(text, limit);
    const qsizetype cut = text.size() - kept.size();
    FUZZ_CHECK(cut >= 0 && QStringView(text).sliced(cut) == kept,
               QStringLiteral("not a tail: %1").arg(fuzz::shown(kept)));
    const bool over = textBytes > qint64(limit) * 1000;
    FUZZ_CHECK(over ? history::utf8Size(kept) <= qint64(limit) * 1000 && cut > 0 : cut == 0,
               QStringLiteral("limit %1: %2 bytes kept of %3")
                   .arg(limit)
                   .arg(history::utf8Size(kept))
                   .arg(textBytes));
    if (cut > 0 && !kept.isEmpty()) {
        QStringView dropped = QStringView(text).first(cut);
        FUZZ_CHECK(!(dropped.endsWith(u'\r') && kept.startsWith(u'\n')), QStringLiteral("a CR LF cut in two"));
        if (dropped.endsWith(u'\n'))
            dropped.chop(1);
        if (dropped.endsWith(u'\r'))
            dropped.chop(1);
        const qsizetype starsAt = dropped.size() - kSeparator.size();
        FUZZ_CHECK(
            dropped.endsWith(kSeparator) && cut != dropped.size()
                && (starsAt == 0 || dropped[starsAt - 1] == u'\n' || dropped[starsAt - 1] == u'\r'),
            QStringLiteral("limit %1: cut inside an entry before \"%2\"").arg(limit).arg(fuzz::shown(kept.left(120))));
    }
    if (fuzz::wellFormed(text))
        FUZZ_CHECK(fuzz::wellFormed(kept), fuzz::shown(kept.left(120)));
}

void checkWritten(const QString &text, const platform::TextEncoding &encoding)
{
    const QByteArray bytes = history::encodeOrQuestionMark(encoding, text);
    const QString back = encoding.decode(bytes);
    const QList<uint> want = text.toUcs4();
    const QList<uint> got = back.toUcs4();
    bool same = want.size() == got.size();
    for (qsizetype i = 0; same && i < want.size(); ++i)
        same = got[i] == want[i] || got[i] == u'?';
    FUZZ_CHECK(
        same, QStringLiteral("%1: \"%2\" written as \"%3\"").arg(encoding.label, fuzz::shown(text), fuzz::shown(back)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    fuzz::Environment &env = fuzz::environment();
    static QTemporaryDir folder;
    const platform::FileItem file(QDir(folder.path()).filePath(QString::fromUtf16(history::kHistoryFileName)));
    const platform::TextEncoding utf8 = platform::encodingUtf8();
    const QByteArrayView input = fuzz::bytesOf(bytes, size);

    history::History h;
    if (input.startsWith("\xff\xfe")) {
        h.HistMessSupp
            = QString::fromUtf16(reinterpret_cast<const char16_t *>(input.data() + 2), (input.size() - 2) / 2);
    } else {
        QFile f(file.path());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fuzz::fail(__FILE__, __LINE__, "open", file.path());
        f.write(input.toByteArray());
        f.close();
        h.HistCharger(file, utf8);
        FUZZ_CHECK(fuzz::wellFormed(h.HistMessSupp), fuzz::shown(h.HistMessSupp));
    }
    const QString text = h.HistMessSupp;
    const qint64 textBytes = history::utf8Size(text);

    for (int limit = 0; qint64(limit) * 1000 <= textBytes + 1000; ++limit)
        checkTrimmed(text, textBytes, limit);

    const QByteArray written = history::encodeOrQuestionMark(utf8, text);
    FUZZ_CHECK(platform::isValidUtf8(written), fuzz::shown(written));
    FUZZ_CHECK(
        written.size() == textBytes,
        QStringLiteral("%1 bytes written, %2 counted: %3").arg(written.size()).arg(textBytes).arg(fuzz::shown(text)));
    // The export: each UTF encoding of the list, and one other chosen by the
    // input.
    const QList<platform::TextEncoding> &encodings = env.app.EncodFich;
    for (const platform::TextEncoding &e : encodings) {
        if (e.converterName.startsWith("UTF-"))
            checkWritten(text, e);
    }
    if (!encodings.isEmpty())
        checkWritten(text, encodings[qHash(input) % encodings.size()]);

    // The quit: trimmed to half, written, and read at the next start.
    const int half = int(textBytes / 2000);
    FUZZ_CHECK(h.HistSauver(file, utf8, half), env.internalErrors.join(u'\n'));
    const QString saved = h.HistMessSupp;
    history::History next;
    next.HistCharger(file, utf8);
    QString want = asWritten(saved);
    if (want.startsWith(QChar(0xFEFF)))
        want.remove(0, 1); // read as the byte-order mark
    FUZZ_CHECK(next.HistMessSupp == want,
               QStringLiteral("saved \"%1\"\n     read \"%2\"")
                   .arg(fuzz::shown(want.left(200)), fuzz::shown(next.HistMessSupp.left(200))));
    env.clear();
    return 0;
}
