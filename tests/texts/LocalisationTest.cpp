/*
 * Checks the localisation table as a whole and a few of its entries exactly. WholeTable walks
 * every name from Localisation::names(), fetches each text through byName() and tests the rules
 * every text must keep. ExactBytes compares chosen accessors with UTF-8 literals byte for byte and
 * confirms byName() gives the same text. ModifierGlyphsAndMark drives displayForm() with stored
 * texts and checks accessors whose texts pass through it.
 */
#include "texts/Localisation.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// The marker a text holds in place of each inserted value; its occurrences are counted per text
// against kMarkers.
const QString kMarker = QStringLiteral("¿%");

// Texts that hold value markers, with how many; every other text has none.
const QHash<QString, int> kMarkers = {
    {QStringLiteral("Txt_AideNonDispo"), 4},
    {QStringLiteral("Txt_DeplPrefConserve"), 3},
    {QStringLiteral("Txt_DeplPrefEchec"), 1},
    {QStringLiteral("Txt_DeplPrefIllisible"), 1},
    {QStringLiteral("Txt_DeplPrefImposs"), 1},
    {QStringLiteral("Txt_DossPrefNonModifiable"), 1},
    {QStringLiteral("Txt_EmailPasValide"), 1},
    {QStringLiteral("Txt_ErrorOnLoad"), 1},
    {QStringLiteral("Txt_Etes_vous_sur_supprimer_cpte"), 1},
    {QStringLiteral("Txt_LireCeci"), 1},
    {QStringLiteral("Txt_Message_erreur_serveur_sur_cpte"), 1},
    {QStringLiteral("Txt_Params_changes_Annul_modif"), 1},
    {QStringLiteral("Txt_Params_changes_Enreg_modif"), 1},
    {QStringLiteral("Txt_PJIllisible"), 1},
};

} // namespace

TEST(Localisation, WholeTable)
{
    const QStringList names = Localisation::names();
    ASSERT_FALSE(names.isEmpty());
    // Building a set drops duplicates, so a set smaller than the list means some name is listed
    // twice.
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), names.size()) << "a name appears twice";

    QStringList withCr, withLf;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString text = Localisation::byName(name);
        EXPECT_FALSE(text.isEmpty());
        // Texts from byName() must already be in their shown form, so neither the mark nor the
        // modifier glyphs tested here may remain.
        EXPECT_FALSE(text.contains(QChar(0x2021))) << "the default mark is shown";
        for (QChar glyph : {QChar(0x2318), QChar(0x2325), QChar(0x21E7)})
            EXPECT_FALSE(text.contains(glyph)) << "a Mac modifier glyph is shown";
        EXPECT_FALSE(text.contains(QLatin1Char('\\'))) << "an escape was transcribed as a backslash";
        // CR LF pairs are refused; each text breaks lines with a lone CR or a lone LF, both
        // counted below.
        EXPECT_FALSE(text.contains(QStringLiteral("\r\n")));
        // A name absent from kMarkers must hold no marker; value(name, 0) supplies that zero.
        EXPECT_EQ(text.count(kMarker), kMarkers.value(name, 0));
        if (text.contains(QLatin1Char('\r')))
            withCr.append(name);
        if (text.contains(QLatin1Char('\n')))
            withLf.append(name);
    }
    // Guards kMarkers itself: the loop above only looks names up, so a key that is no longer a
    // name would otherwise go unnoticed.
    for (auto it = kMarkers.cbegin(); it != kMarkers.cend(); ++it)
        EXPECT_TRUE(names.contains(it.key())) << it.key().toStdString();

    // Each text keeps the line break it was written with: seven break with CR,
    // six (the About text among them) with LF.
    EXPECT_EQ(withCr.size(), 7) << withCr.join(QLatin1Char(' ')).toStdString();
    // A text holding both CR and LF would count in both lists.
    EXPECT_EQ(withLf.size(), 6) << withLf.join(QLatin1Char(' ')).toStdString();
}

TEST(Localisation, MessageListColumnTitles)
{
    const QStringList expected = {
        QStringLiteral("•"), QStringLiteral("No"), QStringLiteral("ID"), QStringLiteral("Cpte"),
        QStringLiteral("De"), QStringLiteral("Objet"), QStringLiteral("Date"), QStringLiteral("Taille"),
        QStringLiteral("Ԏ"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
        QStringLiteral("12")};
    // Splitting on tabs must give thirteen titles in this order, the last four of them numbers.
    EXPECT_EQ(Localisation::Messages_Liste_TitreCol().split(QLatin1Char('\t')), expected);
}

TEST(Localisation, ExactBytes)
{
    // Expected texts as UTF-8 byte escapes, so that a wrong quote, blank,
    // ellipsis or line break in the table cannot pass as a look-alike.
    const struct {
        // Kept as a Latin-1 C string so the same name can also be passed to byName().
        const char *name;
        QString actual;
        QByteArray bytes;
    } cases[] = {
        {"Txt_EmailPasValide", Localisation::Txt_EmailPasValide(),
         "L'adresse email \xE2\x80\x9C\xC2\xBF%\xE2\x80\x9D n'est pas valide."},
        {"Messages_Liste_TitreCol", Localisation::Messages_Liste_TitreCol(),
         "\xE2\x80\xA2\tNo\tID\tCpte\tDe\tObjet\tDate\tTaille\t\xD4\x8E\t9\t10\t11\t12"},
        {"Txt_LireCeci", Localisation::Txt_LireCeci(),
         "ATTENTION !\r \rVeuillez bien noter que si vous cliquez le bouton Purger, \r \r\xC2\xBF%.\r \r"
         "Il en sera de m\xC3\xAAme si la purge automatique est activ\xC3\xA9" "e."},
        {"SliderHistMaxTaille_HT", Localisation::SliderHistMaxTaille_HT(),
         " ko (\xE2\x89\x88 caract\xC3\xA8res)\rTaille maximum de l'historique"},
        {"Txt_Connexion_a", Localisation::Txt_Connexion_a(), "Connexion\xE2\x80\xA6 \xC3\xA0 "},
        {"Txt_sur", Localisation::Txt_sur(), " sur "},
        {"Txt_Attente", Localisation::Txt_Attente(), "\xE2\x80\xA6"},
        {"ChBoxPasSupp", Localisation::ChBoxPasSupp(), "Ne pas supprimer message si ID \xE2\x89\xA0"},
        {"Txt_AppPassWpasBon", Localisation::Txt_AppPassWpasBon(),
         "Ce n'est pas le bon mot de passe, veuillez r\xC3\xA9" "essayer.\rAu 3\xC3\xA8me essai, tous les mots "
         "de passe seront effac\xC3\xA9s.\rProchain essai n\xC2\xB0 "},
        {"StText_PJ", Localisation::StText_PJ(), "\xD4\x8E :"},
        {"Txt_AideNonDispo", Localisation::Txt_AideNonDispo(),
         "L'aide n'est pas disponible pour \xC2\xBF%.\nVeuillez lire \xE2\x80\x9C\xC2\xBF%\xE2\x80\x9D.\n \n"
         "Cette version a \xC3\xA9t\xC3\xA9 compil\xC3\xA9" "e pour \xC2\xBF% le \xC2\xBF%."},
    };
    // Literals are split after an escape where a letter follows, because a hex escape would
    // otherwise absorb the next hex digit such as e.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual.toUtf8(), c.bytes);
        // byName() with the bare name must give exactly the text the accessor returns.
        EXPECT_EQ(Localisation::byName(QString::fromLatin1(c.name)), c.actual);
    }
    // An unknown name and a qualified name both give a null string, which is stricter than merely
    // empty.
    EXPECT_TRUE(Localisation::byName(QStringLiteral("Btn_Inconnu")).isNull());
    EXPECT_TRUE(Localisation::byName(QStringLiteral("Localisation.Btn_Relever")).isNull());
}

TEST(Localisation, ModifierGlyphsAndMark)
{
    const struct {
        // stored is the form kept in the table; shown is what displayForm() must return for it.
        QString stored;
        QString shown;
    } cases[] = {
        {QStringLiteral("‡Relever"), QStringLiteral("Relever")},
        {QStringLiteral("Relever"), QStringLiteral("Relever")},
        {QStringLiteral("a‡b"), QStringLiteral("a‡b")},
        {QStringLiteral("‡‡x"), QStringLiteral("‡x")},
        {QStringLiteral("(⇧ pour tous)"), QStringLiteral("(Maj pour tous)")},
        {QStringLiteral("⌘ et ⌥ clic"), QStringLiteral("Ctrl et Alt/Super clic")},
        {QStringLiteral("‡⌥⌥"), QStringLiteral("Alt/SuperAlt/Super")},
        {QStringLiteral("⌃ reste"), QStringLiteral("⌃ reste")},
    };
    // The cases trace the rules: a leading mark is dropped once, so the fourth case keeps one of
    // its two, a mark elsewhere stays, each of the three glyphs is replaced wherever it stands,
    // even twice in a row, and the glyph of the last case is left as it is.
    for (const auto &c : cases)
        EXPECT_EQ(Localisation::displayForm(c.stored), c.shown) << c.stored.toStdString();

    // These accessors must return display forms, so their stored glyphs come out already replaced.
    EXPECT_EQ(Localisation::BevBtn_Touch_HT(), QStringLiteral("(Maj pour tous)"));
    EXPECT_EQ(Localisation::BevButtPassBloqPlus_HT(),
              QStringLiteral("Cliquez tout en appuyant sur les touches Ctrl et Alt/Super pour trier la liste"));
    EXPECT_EQ(Localisation::Btn_Bloquer_Inc_HT(),
              QStringLiteral("Sélectionner un message dans la liste et presser Maj - B"));
}
