#pragma once
// What the job tests build the engine from, apart from its POP3 client: the
// program-wide flags (restored afterwards), the models, one fake of every
// window and the classifier, set as the application's opening leaves them.
#include "classify/Classifier.h"
#include "history/History.h"
#include "jobs/Engine.h"
#include "texts/Localisation.h"
#include "model/AppSettings.h"
#include "model/WinMainModel.h"
#include "pop3/EngineFixture.h"

namespace enginetest {

class EngineParts {
public:
    QStringList column(int col) const { return columnOf(wm.ListBoxMessages, col); }
    // The subjects of a history text's entries: "[viagra 2][viagra 4]".
    static QString subjectsOf(const QString &historyText)
    {
        QString subjects;
        for (const QString &line : historyText.split(u'\n')) {
            if (line.startsWith(Localisation::StText_Objet()))
                subjects += u'[' + line.mid(Localisation::StText_Objet().size()) + u']';
        }
        return subjects;
    }

    FlagsGuard flags;
    WinMainModel wm;
    AppSettings settings;
    FakeWindows win;
    engine::FetchWorkerLink link;
    classify::Classifier classifier{wm, settings, win.views, link};
    history::History history;
    // Each block the purge appended to the history, as the subjects of its
    // entries: "[viagra 2][viagra 4]".
    QStringList histText;
    // Whether the history could take a purge's entries (a full disk: no),
    // checked before the first deletion and when they are written ahead of
    // QUIT.
    bool historyTakes = true;
    bool historyWrites = true;

protected:
    // linesToFetch: the text of the first-lines field.
    explicit EngineParts(const QString &linesToFetch)
    {
        Fncts::DrapMenu = true;
        Fncts::AinitProg = true;
        wm.DicoBloquer = {QStringLiteral("viagra")};
        wm.EditFieldNbLignCharg = linesToFetch;
        win.watch(wm);
        QObject::connect(&history, &history::History::appended,
                         [this](const QString &block) { histText << subjectsOf(block); });
    }

    engine::EngineContext context()
    {
        return {wm,
                settings,
                env().app,
                platform::encodingUtf16(),
                classifier,
                link,
                win.views,
                win,
                win,
                history,
                [this](const QString &) { return historyTakes; },
                [this](const QString &entries) {
                    if (!historyWrites)
                        return false;
                    history.appendHistMessSupp(entries);
                    return true;
                }};
    }
    // The list reset the classifier asks for is the engine's.
    void resetListeBy(engine::Engine &e)
    {
        classifier.ResetListe = [&e](bool all) { e.ResetListe(all); };
    }
};

} // namespace enginetest
