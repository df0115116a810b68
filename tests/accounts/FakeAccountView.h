#pragma once
// The account block's view in tests: records what the block shows and
// answers its sheets from queues.
#include "accounts/AccountBlock.h"

#include <QList>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace accountstest {

struct FakeAccountView : accounts::AccountView {
    // As the window lays them out.
    std::array<QString, accounts::kFieldCount> fields{QString(), QString(), QString(), QString(), QStringLiteral("110"),
                                                      QStringLiteral("1")};
    std::array<bool, accounts::kBoxCount> boxes{};
    bool typeEnabled = false;
    QStringList rows;
    int row = -1;
    int focusCount = 0;
    // The name sheet: what each showing was opened with, and the answers.
    QStringList nameSheetTexts;
    QStringList okCaptions;
    QStringList nameAnswers;
    // The reorder sheet: the names it listed, and its answer.
    QStringList orderShown;
    std::optional<QStringList> orderAnswer;
    // The SMTP sheet: what it does to the working copy.
    std::function<void(accounts::SmtpCopy &)> smtpEdit;
    QStringList smtpPopFields;
    Qt::KeyboardModifiers keys;

    void showField(accounts::Field f, const QString &text) override { fields[size_t(f)] = text; }
    void showBox(accounts::Box b, bool on) override { boxes[size_t(b)] = on; }
    void enableTypeField(bool on) override { typeEnabled = on; }
    void showPopupRows(const QStringList &r) override
    {
        rows = r;
        row = -1;
    }
    void showPopupRow(int r) override { row = r; }
    void focusCanvas() override { ++focusCount; }
    QString askAccountName(const QString &initial, const QString &okCaption) override
    {
        nameSheetTexts << initial;
        okCaptions << okCaption;
        return nameAnswers.isEmpty() ? QString() : nameAnswers.takeFirst();
    }
    std::optional<QStringList> askAccountOrder(const QStringList &names) override
    {
        orderShown = names;
        return orderAnswer;
    }
    void editSmtp(accounts::SmtpCopy &copy, const QString &userNameIn, const QString &userPassIn) override
    {
        smtpPopFields = {userNameIn, userPassIn};
        if (smtpEdit)
            smtpEdit(copy);
    }
    Qt::KeyboardModifiers keyboardState() const override { return keys; }
};

// A complete, valid account: its own name, user, password and addresses.
inline ParamCpte account(const QString &name, const QString &user, const QString &server = QStringLiteral("pop.example.com"))
{
    ParamCpte a;
    a.UserCpte = name;
    a.UserNameIn = user;
    a.UserPassIn = QStringLiteral("pw-") + user;
    a.ServerPOP = server;
    a.UserEmail = user + QStringLiteral("@example.com");
    a.UserNameOut = user;
    a.UserPassOut = QStringLiteral("smtp-") + user;
    a.ServerSMTP = QStringLiteral("smtp.example.com");
    return a;
}

// Accounts "A", "B", ... with users "a", "b", ...
inline AccountTable accounts(int n)
{
    AccountTable t;
    for (int i = 0; i < n; ++i)
        t.append(account(QString(QChar(u'A' + i)), QString(QChar(u'a' + i))));
    return t;
}

} // namespace accountstest
