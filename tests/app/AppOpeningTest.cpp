#include "app/ui/App.h"
#include "support/ErrorCapture.h"
#include "toolkit/Fncts.h"

#include <QLocale>
#include <gmock/gmock.h>

namespace {

// The opening with the real resources beside the test binary.
TEST(AppOpening, SetsTheDefaultsAndBuildsTheListsWithoutReporting)
{
    testsupport::ErrorCapture errors;
    Fncts::DefAppEncod = {};
    Fncts::AlocaleProg = QLocale::c();
    App app;
    app.DrapEventEnCours = true;

    app.Event_Opening();

    EXPECT_EQ(Fncts::DefAppEncod.internetName, "UTF-8");
    EXPECT_FALSE(Fncts::AlocaleProg.has_value());
    EXPECT_FALSE(app.DrapEventEnCours);
    EXPECT_EQ(app.DefMailEncod.internetName, "UTF-16");
    EXPECT_TRUE(app.settings.FichLog.isNull());

    // Cleaned: fewer than the 89 built, parallel to the labels, 25 = Latin-1.
    EXPECT_LT(app.EncodFich.size(), 89);
    ASSERT_EQ(app.EncodFich.size(), app.TampTab().size());
    for (qsizetype i = 0; i < app.EncodFich.size(); ++i)
        EXPECT_EQ(app.EncodFich.at(i).label, app.TampTab().at(i)) << i;
    ASSERT_GT(app.EncodFich.size(), 25);
    EXPECT_EQ(app.EncodFich.at(25).internetName, "ISO-8859-1");

    // The four code lists are read, one row per index.
    EXPECT_GT(app.Mime.size(), 8);
    EXPECT_EQ(app.Chtml.size(), app.Mime.size());
    EXPECT_EQ(app.Thtml.size(), app.Mime.size());
    EXPECT_EQ(app.Ascii.size(), app.Mime.size());

    EXPECT_THAT(errors.texts, testing::IsEmpty());
}

} // namespace
