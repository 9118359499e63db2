#include "app/controls/numberbox.h"

#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace tunora;

// Where a font's glyphs fit its lines, the box draws its text exactly where QLineEdit does:
// centring on the line height moves nothing on such fonts, in the sizes the window uses.
TEST(NumberBox, DrawsItsTextWhereALineEditDoesForAFontWhoseGlyphsFitTheirLines)
{
    struct Case {
        int width;
        QString text;
        int pixelSize;
    };
    const Case cases[] = {{40, QStringLiteral("8888"), 12}, {24, QStringLiteral("0.2"), 12}, {16, QStringLiteral("3"), 12},
                          {40, QStringLiteral("12.5"), 9}, {40, QStringLiteral("7"), 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QWidget parent;
        QFont font = parent.font();
        font.setPixelSize(c.pixelSize);
        parent.setFont(font);
        QLineEdit plain(&parent);
        NumberBox box(&parent);
        for (QLineEdit *edit : {&plain, static_cast<QLineEdit *>(&box)}) {
            edit->setGeometry(0, 0, c.width, 24);
            edit->setText(c.text);
        }
        plain.setTextMargins(0, 0, 0, 0);
        const QImage drawn = box.grab().toImage();
        ASSERT_EQ(drawn, plain.grab().toImage());
        // And the text is there at all: some pixels of the box's inside differ from its base.
        const QRgb base = drawn.pixel(c.width / 2, 3);
        int ink = 0;
        for (int y = 3; y < drawn.height() - 3; ++y)
            for (int x = 3; x < drawn.width() - 3; ++x)
                ink += drawn.pixel(x, y) != base ? 1 : 0;
        EXPECT_GT(ink, 0);
    }
}
