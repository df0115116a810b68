/*
 * Builds one set of shared actions for the File, Edit, Window and Help menus and hands out menu
 * bars that hold them. Enabling is a pure function of MenuInputs, which joins the Fncts flags with
 * the target's MenuState; refresh applies it to the eleven owned items, and every handler applies
 * it again through guard before acting through MenuTarget. An application-wide event filter
 * refreshes on ShortcutOverride so that a disabled item's shortcut does not fire, and each bar's
 * menus refresh on aboutToShow. The Edit items never consult the enabling and act on whichever
 * widget has the focus.
 */
#include "app/ui/Menus.h"

#include "app/UpdateCheck.h"
#include "app/ui/WinInfos.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"
#include "toolkit/TextHelpers.h"
#include "toolkit/ui/MessageBox.h"
#include "toolkit/ui/Placement.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace menus {

namespace {

// Indexed by Item's value, so this order must match the enum; these strings become the actions'
// object names, which item(name) searches.
constexpr const char *kItemNames[kItemCount] = {
    "Fich_Relever", "Fich_Purger", "FichierStop", "ApplePrefs", "WinTteFenPplan", "WinFermer",
    "WinProgMenu",  "WinLogMenu",  "AideAide",    "AppleAPropos", "AppleVMaJ",
};

// The menus in their order on the bar.
struct MenuTitle {
    // Matched against the menu name stored with each entry of actions_ when a bar is built.
    const char *name;
    // Called each time createBar runs, so every bar gets the caption Localisation gives at that
    // moment.
    QString (*caption)();
};
// The bar's menu order; an action filed under a name not listed here never appears on any bar.
const MenuTitle kMenus[] = {
    {"FichMenu", &Localisation::Menu_Fichier},
    {"EditMenu", &Localisation::Menu_Edit},
    {"WinMenu", &Localisation::Menu_Window},
    {"AideMenu", &Localisation::Menu_Aide},
};

// The program's name, the same in every language.
const QString kProgramName = QStringLiteral("Quillamorant");
// Appended as text to the default web address to form the FAQ link.
const QString kFaqPath = QStringLiteral("/Zelq/PgAide/Quillamorant_FAQ.html");

QString caption(const QString &localised)
{
    return dialogs::plainCaption(localised);
}

} // namespace

QString itemName(Item item)
{
    // Item values must stay within 0 to kItemCount-1, since the cast indexes kItemNames directly.
    return QLatin1String(kItemNames[static_cast<int>(item)]);
}

// ---- Enabling ----------------------------------------------------------------------

MenuInputs MenuInputs::current(const MenuState &state)
{
    MenuInputs in;
    // A snapshot of the global flags at call time; a later flag change needs a new call to be
    // seen.
    in.DrapMenu = Fncts::DrapMenu;
    in.DrapDiagBox = Fncts::DrapDiagBox;
    in.AinitProg = Fncts::AinitProg;
    in.state = state;
    return in;
}

MenuEnabling menuEnabling(const MenuInputs &in)
{
    const MenuState &s = in.state;
    // Either job counts: the stop and the Window items stay usable while a fetch or purge runs,
    // although the interface is then not free.
    const bool job = s.fetchRunning || s.purgeRunning;
    // DrapMenu true means the interface is free; most items need that alone.
    const bool free = in.DrapMenu;
    const bool noDialog = !in.DrapDiagBox;

    MenuEnabling e;
    // Example: a fetch running (job true, free false) with no dialog open gives true; any open
    // dialog of the program gives false whatever else holds.
    e.windowCondition = (free || job) && noDialog;
    // Purge also needs at least one spam row; Close needs the interface free, or a job running
    // while closing only hides the main window, plus a visible main window or history toggle, and
    // no dialog.
    auto set = [&e](Item item, bool on) { e.enabled[static_cast<int>(item)] = on; };
    set(Item::Fich_Relever, free);
    set(Item::Fich_Purger, free && s.NbSpam > 0);
    set(Item::FichierStop, job && noDialog);
    set(Item::ApplePrefs, free);
    set(Item::WinTteFenPplan, e.windowCondition);
    set(Item::WinFermer, (free || (s.PasQuitQdClose && job)) && (s.mainWindowVisible || s.historyToggleOn)
                             && noDialog);
    set(Item::WinProgMenu, e.windowCondition);
    set(Item::WinLogMenu, e.windowCondition);
    set(Item::AideAide, free);
    set(Item::AppleAPropos, free);
    set(Item::AppleVMaJ, free);
    return e;
}

std::optional<FrontWindow> checkedWindow(const MenuInputs &in)
{
    // Before start-up finishes or once the quit begins there is no answer, and CheckWinMenu then
    // leaves both marks as they are.
    if (!in.AinitProg)
        return std::nullopt;
    const MenuState &s = in.state;
    // The history window wins only when its toggle is on and it is named in front; with the name
    // "WinLog" and the toggle off, neither test passes and None results.
    if (s.historyToggleOn && s.NomFenetrFront == QLatin1String("WinLog"))
        return FrontWindow::History;
    if (s.NomFenetrFront == QLatin1String("WinMain") && s.mainWindowVisible)
        return FrontWindow::Main;
    // None clears both marks, as when a satellite is in front (empty name) or the main window is
    // hidden.
    return FrontWindow::None;
}

// ---- The target's defaults ---------------------------------------------------------------

Qt::KeyboardModifiers MenuTarget::keyboardState() const
{
    // Queries the window system now rather than the modifiers of the last event, so an item chosen
    // with the mouse still sees keys held at that moment.
    return QGuiApplication::queryKeyboardModifiers();
}

void MenuTarget::bringAllToFront()
{
    Fncts::TteFenPplan();
}

void MenuTarget::showAbout()
{
    WinInfos::ShowModal();
}

void MenuTarget::openUrl(const QUrl &url)
{
    Fncts::desktop().openUrl(url);
}

// ---- The bar -----------------------------------------------------------------------------

MenuBar1::MenuBar1(MenuTarget &target, QObject *parent)
    : QObject(parent), target_(target)
{
    // The actions exist before any bar is built; createBar only collects them.
    createActions();
    // A shortcut acts only on an enabled action: the states are brought up
    // to date when a key press is about to be matched against the shortcuts.
    if (qApp)
        qApp->installEventFilter(this);
}

MenuBar1::~MenuBar1() = default;

QAction *MenuBar1::addAction(const char *menu, const QString &name, const QString &text,
                             const QKeySequence &shortcut)
{
    // Parented to this object, not to any QMenu, so every bar built later shows this same action.
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    a->setVisible(true);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        // The bar serves the whole program, as one bar shared by its windows.
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    // Stored with its menu's name; createBar filters on that name, and this order becomes the
    // order inside each menu.
    actions_.append({QLatin1String(menu), a});
    return a;
}

void MenuBar1::addSeparator(const char *menu, const QString &name)
{
    // Separators are named too, so item(name) finds them, but they never enter items_ and refresh
    // never touches them.
    auto *a = new QAction(this);
    a->setObjectName(name);
    a->setSeparator(true);
    actions_.append({QLatin1String(menu), a});
}

void MenuBar1::createActions()
{
    using L = QLatin1String;
    // Registers an item the program enables: its action goes into items_ at the Item's index, and
    // triggering it calls the handler, whose bool result is ignored here.
    auto own = [this](Item item, const char *menu, const QString &text, const QKeySequence &shortcut,
                      bool (MenuBar1::*handler)()) {
        QAction *a = addAction(menu, itemName(item), text, shortcut);
        items_[static_cast<int>(item)] = a;
        connect(a, &QAction::triggered, this, [this, a, handler] {
            // Choosing a checkable item must not flip its mark: only the
            // program sets it.
            if (a->isCheckable()) {
                // Qt flips a checkable action's mark before emitting triggered, so flipping it
                // back undoes the user's click; blocking signals keeps that restore from emitting
                // toggled.
                const QSignalBlocker block(a);
                a->setChecked(!a->isChecked());
            }
            (this->*handler)();
        });
        return a;
    };
    // Edit actions stay out of items_, so refresh never disables them.
    auto edit = [this](const char *name, const QString &text, const QKeySequence &shortcut) {
        QAction *a = addAction("EditMenu", L(name), text, shortcut);
        // The keys stay the focused control's own (a text field, a list):
        // the menu shows them and acts only while it is open.
        a->setShortcutContext(Qt::WidgetShortcut);
        // The object name selects the command inside editCommand.
        connect(a, &QAction::triggered, this, [this, a] { editCommand(a->objectName()); });
    };

    // File
    own(Item::Fich_Relever, "FichMenu", caption(Localisation::Btn_Relever()), QKeySequence(QStringLiteral("Ctrl+N")),
        &MenuBar1::_Fich_Relever_Action);
    own(Item::Fich_Purger, "FichMenu", caption(Localisation::Btn_Purger()), QKeySequence(QStringLiteral("Ctrl+K")),
        &MenuBar1::_Fich_Purger_Action);
    own(Item::FichierStop, "FichMenu", caption(Localisation::Btn_Arreter()), QKeySequence(QStringLiteral("Ctrl+.")),
        &MenuBar1::_FichierStop_Action);
    addSeparator("FichMenu", QStringLiteral("UntitledSeparator2"));
    // The quit has no guard: it reaches the target whatever the interface flags are.
    QAction *quit = addAction("FichMenu", QStringLiteral("FichierQuitter"), QStringLiteral("E&xit"));
    // The role lets the platform move the item into its application menu where it has one; the
    // Preferences and About roles below do the same.
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [this] { target_.quitApplication(); });

    // Edit: the standard editing of the focused field, never disabled here.
    edit("EditUndo", QStringLiteral("&Undo"), QKeySequence(QStringLiteral("Ctrl+Z")));
    addSeparator("EditMenu", QStringLiteral("UntitledSeparator3"));
    edit("EditCut", caption(Localisation::Menu_EditCut()), QKeySequence(QStringLiteral("Ctrl+X")));
    edit("EditCopy", caption(Localisation::Menu_EditCopy()), QKeySequence(QStringLiteral("Ctrl+C")));
    edit("EditPaste", caption(Localisation::Menu_EditPaste()), QKeySequence(QStringLiteral("Ctrl+V")));
    // No key: Clear is always carried out directly by editCommand, never by forwarding a key.
    edit("EditClear", caption(Localisation::Menu_EditClear()), QKeySequence());
    edit("EditSelectAll", caption(Localisation::Menu_EditSelectAll()), QKeySequence(QStringLiteral("Ctrl+A")));
    addSeparator("EditMenu", QStringLiteral("UntitledSeparator1"));
    own(Item::ApplePrefs, "EditMenu", caption(Localisation::Menu_Preferences_ItemText()),
        QKeySequence(QStringLiteral("Ctrl+,")), &MenuBar1::_ApplePrefs_Action)
        ->setMenuRole(QAction::PreferencesRole);

    // Window
    own(Item::WinTteFenPplan, "WinMenu", caption(Localisation::Menu_WinTteFenPplan()), QKeySequence(),
        &MenuBar1::_WinTteFenPplan_Action);
    own(Item::WinFermer, "WinMenu", caption(Localisation::Menu_Close()), QKeySequence(QStringLiteral("Ctrl+W")),
        &MenuBar1::_WinFermer_Action);
    addSeparator("WinMenu", QStringLiteral("UntitledSeparator5"));
    own(Item::WinProgMenu, "WinMenu", caption(kProgramName), QKeySequence(), &MenuBar1::_WinProgMenu_Action);
    own(Item::WinLogMenu, "WinMenu", caption(Localisation::Menu_WinLog()), QKeySequence(),
        &MenuBar1::_WinLogMenu_Action);
    // Made checkable after registration; the triggered handler checks isCheckable at each trigger,
    // so the mark restore applies to these two items.
    item(Item::WinProgMenu)->setCheckable(true);
    item(Item::WinLogMenu)->setCheckable(true);

    // Help
    own(Item::AideAide, "AideMenu", caption(Localisation::Menu_AideAide()), QKeySequence(QStringLiteral("Ctrl+?")),
        &MenuBar1::_AideAide_Action);
    addSeparator("AideMenu", QStringLiteral("UntitledSeparator4"));
    own(Item::AppleAPropos, "AideMenu", caption(Localisation::Menu_AppleApropos()), QKeySequence(),
        &MenuBar1::_AppleAPropos_Action)
        ->setMenuRole(QAction::AboutRole);
    addSeparator("AideMenu", QStringLiteral("UntitledSeparator"));
    own(Item::AppleVMaJ, "AideMenu", caption(Localisation::Menu_AppleVMaJ()), QKeySequence(),
        &MenuBar1::_AppleVMaJ_Action)
        ->setMenuRole(QAction::ApplicationSpecificRole);
}

QMenuBar *MenuBar1::createBar(QWidget *window)
{
    // Each call makes a new bar parented to window; the menus belong to that bar, but the actions
    // stay with this object, so destroying one bar leaves the others intact.
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MenuBar1"));
    for (const MenuTitle &m : kMenus) {
        auto *menu = new QMenu(m.caption(), bar);
        menu->setObjectName(QLatin1String(m.name));
        menu->menuAction()->setObjectName(QLatin1String(m.name));
        for (const auto &[menuName, action] : std::as_const(actions_)) {
            if (menuName == QLatin1String(m.name))
                menu->addAction(action);
        }
        // The menu-bar-selected event: before any menu of the bar opens.
        connect(menu, &QMenu::aboutToShow, this, &MenuBar1::Event_MenuBarSelected);
        bar->addMenu(menu);
    }
    return bar;
}

QAction *MenuBar1::item(const QString &name) const
{
    // Linear search over items and separators by object name; the first match wins, and Edit
    // actions are found the same way.
    for (const auto &entry : actions_) {
        if (entry.second->objectName() == name)
            return entry.second;
    }
    return nullptr;
}

QAction *MenuBar1::item(Item i) const
{
    return items_[static_cast<int>(i)];
}

QMenu *MenuBar1::menu(const QMenuBar *bar, const QString &name)
{
    // A null bar gives nullptr.
    if (!bar)
        return nullptr;
    for (QAction *a : bar->actions()) {
        // Only entries that carry a submenu are compared, so plain actions placed on a bar are
        // skipped.
        if (a->menu() && a->menu()->objectName() == name)
            return a->menu();
    }
    return nullptr;
}

MenuInputs MenuBar1::inputsNow() const
{
    return MenuInputs::current(target_.menuState());
}

void MenuBar1::refresh()
{
    // Only the eleven owned items change; Edit actions and separators keep their state.
    const MenuEnabling e = menuEnabling(inputsNow());
    for (int i = 0; i < kItemCount; ++i)
        items_[i]->setEnabled(e.enabled[i]);
}

void MenuBar1::Event_MenuBarSelected()
{
    // Enabling first, so the menu opens showing current states.
    refresh();
    // The marks are recomputed only when the Window items are usable; otherwise they keep their
    // last state.
    if (menuEnabling(inputsNow()).windowCondition)
        CheckWinMenu();
}

void MenuBar1::CheckWinMenu()
{
    const std::optional<FrontWindow> front = checkedWindow(inputsNow());
    // No value (start-up unfinished or quit begun): both marks stay as they are.
    if (!front)
        return;
    // setChecked emits toggled but not triggered, so no handler runs; with None, both marks are
    // cleared.
    item(Item::WinProgMenu)->setChecked(*front == FrontWindow::Main);
    item(Item::WinLogMenu)->setChecked(*front == FrontWindow::History);
}

void MenuBar1::uncheck(Item i)
{
    // Items that are not checkable are skipped, so asking this of an ordinary item does nothing.
    if (QAction *a = item(i); a && a->isCheckable())
        a->setChecked(false);
}

bool MenuBar1::guard(Item i)
{
    // Recomputes from fresh inputs rather than trusting the action's stored state, since a flag
    // may have changed after the last refresh.
    refresh();
    return item(i)->isEnabled();
}

bool MenuBar1::eventFilter(QObject *watched, QEvent *event)
{
    // ShortcutOverride is delivered before a key press is matched against shortcuts, so Qt sees
    // current enabled states when it decides whether a shortcut fires; every such event in the
    // application triggers a refresh.
    if (event->type() == QEvent::ShortcutOverride)
        refresh();
    // The event is never consumed here; it continues to its target.
    return QObject::eventFilter(watched, event);
}

// ---- Handlers ------------------------------------------------------------------------------

bool MenuBar1::_Fich_Relever_Action()
{
    // Tag 0: the included accounts, started by hand. The item is enabled
    // only while no job runs, so this always starts a fetch.
    if (guard(Item::Fich_Relever))
        target_.BevBtnRelAct(0, false);
    return true;
}

bool MenuBar1::_Fich_Purger_Action()
{
    // Through the enabling this also requires at least one spam row.
    if (guard(Item::Fich_Purger))
        target_.BevBtnPurgAct(false);
    return true;
}

bool MenuBar1::_FichierStop_Action()
{
    if (guard(Item::FichierStop))
        target_.TraitArretUrg();
    return true;
}

bool MenuBar1::_ApplePrefs_Action()
{
    if (!guard(Item::ApplePrefs))
        return true;
    // Read when the item is handled: with Shift and Alt held as the item is chosen, the data
    // folder opens instead of the preferences.
    const Qt::KeyboardModifiers keys = target_.keyboardState();
    if (keys.testFlag(Qt::ShiftModifier) && Fncts::AltKey(keys)) {
        // Shift and the alternate key (Alt or Super): the data folder in the
        // file manager instead.
        if (Fncts::PasNil_Existe_Alias(Fncts::DossierPref, true))
            target_.openUrl(Fncts::DossierPref.url());
        else
            Fncts::BeepNbT(1);
        return true;
    }
    target_.showPreferences();
    return true;
}

bool MenuBar1::_WinTteFenPplan_Action()
{
    if (guard(Item::WinTteFenPplan))
        target_.bringAllToFront();
    return true;
}

bool MenuBar1::_WinFermer_Action()
{
    if (!guard(Item::WinFermer))
        return true;
    const MenuState s = target_.menuState();
    // No window of ours is known to be in front (a satellite is), or the
    // quit is already under way: nothing to close.
    if (s.NomFenetrFront.isEmpty() || s.DrapOkQuit) {
        Fncts::BeepNbT(1);
        return true;
    }
    // false asks the target to close, not show, the window named in front.
    target_.MngFenetr(s.NomFenetrFront, false);
    return true;
}

bool MenuBar1::_WinProgMenu_Action()
{
    if (guard(Item::WinProgMenu))
        target_.showMainWindow();
    return true;
}

bool MenuBar1::_WinLogMenu_Action()
{
    if (guard(Item::WinLogMenu))
        target_.showHistoryWindow();
    return true;
}

bool MenuBar1::_AideAide_Action()
{
    if (!guard(Item::AideAide))
        return true;
    const QString text = Localisation::Txt_AideNonDispo();
    Fncts::DialogBoxRequest box;
    // The localised text is taken in pieces 1 to 5 through FracTexte, with the program name, the
    // About caption, the build type and the build date inserted between consecutive pieces.
    box.message = Fncts::FracTexte(text, 1) + kProgramName + Fncts::FracTexte(text, 2)
        + Localisation::Menu_AppleApropos() + Fncts::FracTexte(text, 3) + Fncts::TypeCompil()
        + Fncts::FracTexte(text, 4) + AppBuild::BuildDate() + Fncts::FracTexte(text, 5);
    box.actionCaption = Localisation::Btn_LireAbout();
    box.cancelCaption = Localisation::Btn_Fermer();
    box.alternateCaption = Localisation::Btn_FAQ();
    box.iconKind = Fncts::DialogIcon::Information;
    // Answer 1 shows the About window and 3 opens the FAQ page; any other answer, including the
    // cancel, does nothing more.
    switch (Fncts::AskDialogBox(box)) {
    case 1:
        target_.showAbout();
        break;
    case 3:
        target_.openUrl(faqUrl());
        break;
    default:
        break;
    }
    return true;
}

bool MenuBar1::_AppleAPropos_Action()
{
    if (guard(Item::AppleAPropos))
        target_.showAbout();
    return true;
}

bool MenuBar1::_AppleVMaJ_Action()
{
    // The request is made in whatever mode Fncts::AlertVerAjour holds.
    if (guard(Item::AppleVMaJ))
        target_.sendUpdateRequest();
    return true;
}

QUrl MenuBar1::faqUrl()
{
    return QUrl(WinInfos::defaultAddresses().web + kFaqPath);
}

// ---- Edit ----------------------------------------------------------------------------------

void MenuBar1::editCommand(const QString &name)
{
    // With no focused widget every Edit command does nothing.
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    // The commands that alter text; Copy and Select All still act on read-only fields.
    const bool change = name == QLatin1String("EditUndo") || name == QLatin1String("EditCut")
        || name == QLatin1String("EditPaste") || name == QLatin1String("EditClear");
    if (change) {
        // A read-only field of any of the three text types refuses a change; every other widget
        // goes on.
        if (auto *f = qobject_cast<QLineEdit *>(focus); f && f->isReadOnly())
            return;
        if (auto *t = qobject_cast<QTextEdit *>(focus); t && t->isReadOnly())
            return;
        if (auto *t = qobject_cast<QPlainTextEdit *>(focus); t && t->isReadOnly())
            return;
    }
    // Clear is handled here for the three text types only and does nothing on other widgets.
    if (name == QLatin1String("EditClear")) {
        // Removes the selection (not the whole text).
        if (auto *f = qobject_cast<QLineEdit *>(focus)) {
            if (f->hasSelectedText())
                f->del();
        } else if (auto *t = qobject_cast<QTextEdit *>(focus)) {
            // textCursor returns a cursor on the same document, so removing through it edits the
            // shown text.
            t->textCursor().removeSelectedText();
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(focus)) {
            p->textCursor().removeSelectedText();
        }
        return;
    }
    // Each command's slot signature as the meta-object lists it.
    static const QPair<const char *, const char *> kCommands[] = {
        {"EditUndo", "undo()"}, {"EditCut", "cut()"}, {"EditCopy", "copy()"},
        {"EditPaste", "paste()"}, {"EditSelectAll", "selectAll()"},
    };
    for (const auto &[item, slot] : kCommands) {
        if (name != QLatin1String(item))
            continue;
        // The control's own command, when it has one (text fields);
        // otherwise the control gets the command's key, as it would without
        // the menu (a list copies its current row, selects all rows).
        if (focus->metaObject()->indexOfMethod(slot) >= 0) {
            QByteArray method(slot);
            method.chop(2);
            QMetaObject::invokeMethod(focus, method.constData());
        } else if (const QAction *a = this->item(name); a && !a->shortcut().isEmpty() && !sendingKey_) {
            // Only the first chord is sent: Ctrl+C gives the key C with the Control modifier.
            const QKeyCombination key = a->shortcut()[0];
            QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
            sendingKey_ = true;
            QCoreApplication::sendEvent(focus, &press);
            sendingKey_ = false;
        }
        // A name matching no table entry leaves the loop with nothing done.
        return;
    }
}

} // namespace menus
