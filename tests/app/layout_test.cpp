/*
 * Starts the main window through the shared window fixture and checks its fixed appearance: each
 * listed control's object name, parent, geometry and starting text, the song list's headers and
 * widths, the instruction box, and which characters each number box accepts. Each test calls
 * start() before it reads ui() or window().
 */
#include "support/windowfixture.h"

#include "marking/songlistmodel.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

using namespace tunora;
using namespace tunora::test;

// Adds nothing to the fixture; it only names the test group.
class Layout : public WindowFixture {};

TEST_F(Layout, EveryControlHasItsNameParentPlaceAndText)
{
    start();
    // A null text means the control's text is not compared, while an empty literal demands empty
    // text; the rectangle is the geometry relative to the parent named beside it.
    struct Control { const char16_t *name; const char16_t *parent; QRect rect; const char16_t *text; };
    const Control controls[] = {
        {u"播放器1", u"client", {8, 0, 464, 64}, nullptr},
        {u"组合框1", u"client", {472, 0, 168, 20}, nullptr},
        {u"列表框1", u"client", {472, 24, 168, 376}, nullptr},
        {u"图片框1", u"client", {496, 400, 107, 24}, nullptr},
        {u"分组框1", u"client", {8, 64, 464, 72}, u"歌曲信息"},
        {u"标签1", u"分组框1", {8, 16, 448, 24}, u"歌曲名："},
        {u"标签2", u"分组框1", {8, 40, 448, 24}, u"歌曲路径："},
        {u"分组框2", u"client", {8, 136, 464, 288}, u"剪切工具"},
        {u"按钮3", u"分组框2", {8, 16, 120, 24}, u"开始标记↓"},
        {u"调节器1", u"分组框2", {128, 16, 16, 24}, nullptr},
        {u"标签3", u"分组框2", {152, 16, 96, 24}, u"开始时间："},
        {u"标签9", u"分组框2", {256, 16, 32, 24}, u"定位："},
        {u"编辑框3", u"分组框2", {296, 16, 40, 24}, u""},
        {u"标签7", u"分组框2", {344, 16, 80, 24}, u"调整上下时间："},
        {u"编辑框2", u"分组框2", {432, 16, 24, 24}, u"0.2"},
        {u"按钮4", u"分组框2", {8, 48, 120, 24}, u"结束标记↑"},
        {u"调节器2", u"分组框2", {128, 48, 16, 24}, nullptr},
        {u"标签4", u"分组框2", {152, 48, 96, 24}, u"结束时间："},
        {u"标签10", u"分组框2", {256, 48, 32, 24}, u"定位："},
        {u"编辑框4", u"分组框2", {296, 48, 40, 24}, u""},
        {u"标签6", u"分组框2", {344, 48, 80, 24}, u"试听结束时间："},
        {u"编辑框5", u"分组框2", {432, 48, 16, 24}, u"3"},
        {u"按钮7", u"分组框2", {8, 80, 80, 24}, u"刷新列表"},
        {u"按钮5", u"分组框2", {96, 80, 80, 24}, u"单个剪切"},
        {u"按钮9", u"分组框2", {184, 80, 80, 24}, u"全部剪切"},
        {u"按钮1", u"分组框2", {272, 80, 80, 24}, u"合并全部"},
        {u"按钮6", u"分组框2", {360, 80, 96, 24}, u"试听结束时间"},
        {u"超级列表框1", u"分组框2", {8, 112, 448, 136}, nullptr},
        {u"编辑框1", u"分组框2", {8, 248, 448, 32}, nullptr},
    };
    for (const Control &c : controls) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        // Looked up by object name anywhere under the window, so names must be unique; a missing
        // control ends the whole test at the ASSERT_NE rather than dereferencing null below.
        auto *widget = window().findChild<QWidget *>(name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromUtf16(c.parent));
        EXPECT_EQ(widget->geometry(), c.rect);
        if (!c.text)
            continue;
        const QString text = QString::fromUtf16(c.text);
        // Text is read through the first type that matches, and a group box is compared by its
        // title; a control of none of these types that still has expected text fails the test.
        if (auto *l = qobject_cast<QLabel *>(widget))
            EXPECT_EQ(l->text(), text);
        else if (auto *b = qobject_cast<QAbstractButton *>(widget))
            EXPECT_EQ(b->text(), text);
        else if (auto *e = qobject_cast<QLineEdit *>(widget))
            EXPECT_EQ(e->text(), text);
        else if (auto *g = qobject_cast<QGroupBox *>(widget))
            EXPECT_EQ(g->title(), text);
        else
            ADD_FAILURE() << "no text to compare";
    }
    // These two are looked up as plain QObjects, so they need not be widgets and have no geometry
    // to check.
    EXPECT_NE(window().findChild<QObject *>(QStringLiteral(u"时钟1")), nullptr);
    EXPECT_NE(window().findChild<QObject *>(QStringLiteral(u"超级菜单1")), nullptr);
    EXPECT_EQ(window().windowTitle(), QStringLiteral(u"Tunora[原Clipvane] Ver 2.3 —Wenlo"));
    // The icon is given once the first frame is drawn.
    window().grab();
    // Events queued by the grab are handled before the icon's sizes are read.
    QCoreApplication::processEvents();
    const QList<QSize> iconSizes = window().windowIcon().availableSizes();
    // Each square size must be among the sizes the icon itself holds.
    for (int size : {256, 128, 48, 32, 24, 16})
        EXPECT_TRUE(iconSizes.contains(QSize(size, size))) << size;
    // The banner is drawn when the box is first painted.
    ui().bannerPicture->grab();
    // The drawn picture has the width and height of the box's geometry in the table above.
    EXPECT_EQ(ui().bannerPicture->pixmap().size(), QSize(107, 24));
    EXPECT_EQ(ui().bannerPicture->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(Layout, SongListHasFiveHeadedColumnsAndStartsEmpty)
{
    start();
    QTreeView *list = ui().songListView;
    const char16_t *headers[] = {u"歌曲名", u"开始时间", u"结束时间", u"剪切长度", u"歌曲长度"};
    const int widths[] = {200, 60, 60, 60, 60};
    // Asserted first because the loop indexes both arrays for all five columns.
    ASSERT_EQ(list->model()->columnCount(), 5);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal).toString(), QString::fromUtf16(headers[c]));
        EXPECT_EQ(list->columnWidth(c), widths[c]);
    }
    EXPECT_EQ(list->model()->rowCount(), 0);
}

TEST_F(Layout, InstructionsAreExactReadOnlyAndRed)
{
    start();
    EXPECT_EQ(ui().instructionsBox->toPlainText(),
              QStringLiteral(u"使用说明： 双击歌曲，即可试听歌曲！选中歌曲右键可对列表进行编辑！生成歌曲从下到上排序（包括全部合并）！选择歌曲才能（单个剪切）或试（听结束时间）！"));
    EXPECT_TRUE(ui().instructionsBox->isReadOnly());
    EXPECT_EQ(ui().instructionsBox->palette().color(QPalette::Text), QColor(255, 0, 0));
}

TEST_F(Layout, NumberBoxesTakeOnlyDecimalsUpToTheirLength)
{
    start();
    // Each case types into one box and states what the box's validator and length limit leave
    // behind.
    struct Case { QLineEdit *box; QString typed; QString expected; };
    const Case cases[] = {
        {ui().stepBox, QStringLiteral("0.2a"), QStringLiteral("0.2")},   // a letter is refused
        {ui().stepBox, QStringLiteral("1.25"), QStringLiteral("1.2")},   // a fourth character is refused
        {ui().startEntryBox, QStringLiteral("12.347x9"), QStringLiteral("12.347")},
        {ui().endEntryBox, QStringLiteral("1.2.3"), QStringLiteral("1.23")},
        {ui().previewLeadBox, QStringLiteral("345"), QStringLiteral("34")},
        {ui().previewLeadBox, QStringLiteral("-1"), QStringLiteral("1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " " + c.typed.toStdString());
        // Cleared first, since stepBox already holds its starting text and earlier cases leave
        // theirs.
        c.box->clear();
        // keyClicks sends each character separately, so a refused character is dropped and typing
        // goes on: in 12.347x9 the x is refused and the 9 then exceeds six characters, and in
        // 1.2.3 only the second dot is refused.
        QTest::keyClicks(c.box, c.typed);
        EXPECT_EQ(c.box->text(), c.expected);
    }
}
