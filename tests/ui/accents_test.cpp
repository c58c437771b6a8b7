// The accent colours a style sheet defines: read from its accent lines, and written over the
// default's colours when another is chosen.

#include "platform/ui/accents.h"

#include <gtest/gtest.h>

namespace clicksmith::test {
namespace {

const QString kSheet = QStringLiteral("/* @accent orange #ff6a13 #ff8233 #e85a08 #3a2314 #2a1c13\n"
                                      " * @accent blue #2f8fff #5aa6ff #1a74e0 #142a40 #111d2b\n"
                                      " * @accent broken #123456\n"
                                      " */\n"
                                      "QPushButton { background: #FF6A13; color: #15110d; }\n"
                                      "QPushButton:hover { background: #ff8233; }\n"
                                      "QListWidget::item:selected { background: #3a2314; }\n");

TEST(Accents, TheSheetListsItsAccentsTheFirstBeingTheDefault) {
    const Accents accents(kSheet);
    ASSERT_EQ(accents.list().size(), 2); // the broken line is skipped
    EXPECT_EQ(accents.defaultName(), "orange");
    EXPECT_EQ(accents.list()[1].name, "blue");
    EXPECT_EQ(accents.list()[1].colour(), QColor("#2f8fff"));
    EXPECT_FALSE(accents.contains("broken"));
    EXPECT_TRUE(Accents().list().isEmpty());
}

TEST(Accents, ChoosingOneWritesItsColoursInPlaceOfTheDefaults) {
    const Accents accents(kSheet);
    const QString blue = accents.sheetFor("blue");
    EXPECT_TRUE(blue.contains("QPushButton { background: #2f8fff; color: #15110d; }"));
    EXPECT_TRUE(blue.contains("QPushButton:hover { background: #5aa6ff; }"));
    EXPECT_TRUE(blue.contains("selected { background: #142a40; }"));
    // The accent lines stay as written, so the sheet can be read again.
    EXPECT_EQ(Accents(blue).list().size(), 2);
    EXPECT_EQ(Accents(blue).list()[0].colours[0], "#ff6a13");
    EXPECT_EQ(accents.sheetFor("orange"), kSheet);
    EXPECT_EQ(accents.sheetFor("unknown"), kSheet);
}

} // namespace
} // namespace clicksmith::test
