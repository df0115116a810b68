// The record of deleted mail as the program keeps it: what a purge appends
// reaches the history file at once and whole, and only the quit trims it to
// its size limit, with the limit as it is then.
#include "history/History.h"
#include "mainwindow/WinMainFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString entries(int from, int count, int bodyBytes)
{
    QString text;
    for (int i = from; i < from + count; ++i)
        text += QStringLiteral("Objet : spam %1\n").arg(i) + QString(bodyBytes, u'x') + u'\n' + QString(89, u'*') + u'\n';
    return text;
}

QString readUtf8(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(HistoryRecord, APurgeWritesTheHistoryWholeAndOnlyTheQuitTrimsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const platform::FileItem savedFolder = Fncts::DossierPref;
    Fncts::DossierPref = platform::FileItem(dir.path());
    const platform::TextEncoding savedEncoding = Fncts::DefAppEncod;
    Fncts::DefAppEncod = platform::encodingUtf8();
    mainwindowtest::OwnState own;
    mainwindow::MainState &state = own.state;
    const QString file = dir.path() + QStringLiteral("/Historic Removed Mess.txt");

    // Two purges of 60 KB each, the limit lowered to 100 KB between them and
    // raised again before the quit: nothing is lost on the way.
    own.settings.HistMaxTaille = 200;
    // As the purge records them, ahead of its QUIT.
    const auto record = [&state](const QString &text) {
        return state.history.appendWritten(text, history::historyFile(), Fncts::DefAppEncod);
    };
    ASSERT_TRUE(record(entries(1, 60, 1000)));
    EXPECT_EQ(readUtf8(file), entries(1, 60, 1000)) << "on disk as soon as appended";
    own.settings.HistMaxTaille = 100;
    ASSERT_TRUE(record(entries(61, 60, 1000)));
    EXPECT_EQ(readUtf8(file), entries(1, 120, 1000));
    EXPECT_EQ(state.history.HistMessSupp, entries(1, 120, 1000));

    own.settings.HistMaxTaille = 200;
    state.HistSauver();
    const QString kept = readUtf8(file);
    EXPECT_EQ(kept, state.history.HistMessSupp);
    EXPECT_LE(kept.toUtf8().size(), 200000);
    EXPECT_TRUE(kept.endsWith(entries(120, 1, 1000)));
    EXPECT_TRUE(kept.startsWith(QStringLiteral("Objet : spam ")));

    Fncts::DefAppEncod = savedEncoding;
    Fncts::DossierPref = savedFolder;
}

} // namespace
